// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 146 "新規作成ウィザード": what to do next — create or open a hall,
// create or open a performance, or work on a performance's reservations. Shown
// for the New command and right after start-up.

#include <QDialog>

class QAbstractButton;

namespace trovell::ui {

class CImageButton;

class CNewFileDlg : public QDialog
{
    Q_OBJECT

public:
    enum ControlId : int {
        kNewHall = 1133,
        kOpenHall = 1134,
        kNewPerformance = 1135,
        kOpenPerformance = 1136,
        kEditReservations = 1137,
        kCancel = 2,
    };

    explicit CNewFileDlg(QWidget *parent = nullptr);

    // The choice after the dialog closed with Accepted: an EditMode value and
    // whether a new file is to be created. Both 0 until a button is chosen.
    int Mode() const { return m_mode; }
    bool NewFile() const { return m_newFile; }

    // The picture button 1133 to 1137, or the cancel button 2; nullptr otherwise.
    QAbstractButton *Button(int id) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CImageButton *addChoice(int id, const QString &caption, int bitmap, int mode, bool newFile);

    int m_mode = 0;
    bool m_newFile = false;
};

} // namespace trovell::ui
