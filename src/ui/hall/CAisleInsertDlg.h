// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 149 "通路挿入": how to insert an aisle at the current seat — below it,
// or to its right on all floors, on its floor or between the aisles above and
// below it — with a sample picture of each choice.

#include <QDialog>

class QButtonGroup;
class QWidget;

namespace trovell {

// The choices of the dialog; -1 when nothing was chosen.
enum AisleChoice : int {
    AisleChoiceNone = -1,
    AisleChoiceBelow = 0,
    AisleChoiceRightAll = 1,
    AisleChoiceRightFloor = 2,
    AisleChoiceRightBlock = 3,
};

class CAisleInsertDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAisleInsertDlg(QWidget *parent = nullptr);

    int Choice() const { return m_choice; }
    void SetChoice(int choice);

    // The command the panel sends for a choice (0 for none).
    static int CommandFor(int choice);

    // The sample area (static 1197): the picture of the current choice is drawn
    // 4 pixels in from its top-left corner.
    QWidget *SampleArea() const { return m_sample; }

private:
    int m_choice = AisleChoiceNone;
    QButtonGroup *m_choices = nullptr;
    QWidget *m_sample = nullptr;
};

} // namespace trovell
