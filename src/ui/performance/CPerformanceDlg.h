// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 144 "公演の新規作成": the name, date, start time, hall and seating type of
// a performance. In new mode the user picks the hall; in edit mode (the
// performance panel's "変更") the dialog is filled from the performance's header
// and the hall stays as it is.

#include "model/SeatRecord.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTime>

#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

namespace trovell {

class CPerformanceDlg : public QDialog
{
    Q_OBJECT
public:
    // dataFolder: UTF-8, ending with "/"; the halls are listed from its hall folder.
    explicit CPerformanceDlg(const std::string &dataFolder, QWidget *parent = nullptr);

    // Edit mode: fills the dialog from a performance's header and locks the hall.
    void FillFromHeader(const HallHeader &header);
    void SetHallListEnabled(bool enabled);
    // Lists these halls (Shift-JIS names, as a database holds them) instead
    // of the hall folder's; GetHallStem() is then the chosen Shift-JIS name.
    void SetHalls(const std::vector<std::string> &sjisNames);

    // Results.
    QString GetName() const;
    QString GetHall() const;
    // The chosen hall's file name on disk without ".HAL"; "" for a hall that
    // is not in the list's folder.
    std::string GetHallStem() const;
    QString GetDate() const;    // "%04d%02d%02d"
    QString GetTime() const;    // "%02d%02d"
    int GetSeatingKind() const; // 0 reserved seating, 1 free seating

    // Setters for the same values (used when the dialog is driven by a script).
    void SetName(const QString &name);
    void SetDate(const QDate &date);
    void SetTime(const QTime &time);
    void SetSeatingKind(int kind);
    bool SelectHall(const QString &hall);
    QStringList Halls() const;

    // The problem with the input in Japanese, or an empty text when the input
    // can be taken. A name must be able to become part of the performance's
    // folder name "<name>_<date><time>".
    static QString CheckInput(const QString &name, const QString &hall);
    static QString CheckName(const QString &name);

    void accept() override;

private:
    QLineEdit *m_name;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QComboBox *m_halls;
    QRadioButton *m_reserved;
    QRadioButton *m_free;
    QButtonGroup *m_kind;
};

} // namespace trovell
