// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The performance's details as the performance and the reservation panel show
// them: name, hall, date, start time and seating kind, each read-only. The
// panels differ only in the numbers of the date and time fields, in whether the
// seating kind is a label or a field, and in a button of their own.

#include <QGroupBox>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace trovell {

struct HallHeader;

namespace ui {

class PerformanceDetails : public QGroupBox
{
    Q_OBJECT
public:
    enum class SeatingLook { Label, Field };
    struct Ids
    {
        int date;
        int time;
    };

    PerformanceDetails(const QString &caption, Ids ids, SeatingLook seating, QWidget *parent);

    // Fills the fields from the header. A date or time too short to be one
    // leaves what its field showed; closed (no performance open) empties them.
    void Show(const HallHeader &header, bool closed);
    // A panel's own button, at the right of the start time.
    void AddButton(QWidget *button);

    QLineEdit *NameField() const { return m_name; }
    QLineEdit *HallField() const { return m_hall; }
    QLineEdit *DateField() const { return m_date; }
    QLineEdit *TimeField() const { return m_time; }
    // The seating kind: a label (static 1211) or a read-only field (edit 1211),
    // as the panel asked; the other is null.
    QLabel *SeatingLabel() const { return m_seatingLabel; }
    QLineEdit *SeatingField() const { return m_seatingField; }

private:
    QGridLayout *m_grid = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_hall = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_time = nullptr;
    QLabel *m_seatingLabel = nullptr;
    QLineEdit *m_seatingField = nullptr;
};

} // namespace ui
} // namespace trovell
