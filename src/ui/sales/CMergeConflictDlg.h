// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The questions of a save that meets another window's save of the same hall or
// performance: the conflict dialog, which lists every seat (or other item) both
// windows changed differently with what each holds and lets the user keep one
// version per seat or for all, and the questions about a changed seat layout.

#include "doc/MergeDialogs.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace trovell {

class CMergeConflictDlg : public QDialog
{
    Q_OBJECT
public:
    // Columns of the list.
    enum Column {
        ItemColumn,
        FloorColumn,
        RowColumn,
        SeatColumn,
        TheirsColumn,
        MineColumn,
        KeepColumn,
        ColumnCount
    };
    // Entries of each row's choice.
    enum Keep { KeepMine = 0, KeepTheirs = 1 };

    // explanation: the text above the list; empty for the seats' text.
    explicit CMergeConflictDlg(const std::vector<MergeConflictRow> &rows, QWidget *parent = nullptr,
                               const QString &explanation = {});

    // true for each row that keeps the other window's version.
    std::vector<bool> TakeTheirs() const;
    void SetAll(Keep keep);

    QTableWidget *List() const { return m_list; }
    QComboBox *Choice(int row) const { return m_choices[std::size_t(row)]; }
    QString Explanation() const;

private:
    QLabel *m_text = nullptr;
    QLabel *m_soldTwice = nullptr;
    QTableWidget *m_list = nullptr;
    std::vector<QComboBox *> m_choices;
};

// Asks for the name to save this window's version under.
class CNewNameDlg : public QDialog
{
    Q_OBJECT
public:
    CNewNameDlg(bool hall, const QString &current, QWidget *parent = nullptr);
    QString Name() const;
    QLineEdit *Edit() const { return m_edit; }

private:
    QLineEdit *m_edit = nullptr;
};

// The program's answers to the document's merge questions.
MergeDialogs &ProgramMergeDialogs();

} // namespace trovell
