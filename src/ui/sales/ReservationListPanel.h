// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reservation list (dialog 186): one row per seat of the performance with
// its sales, over a model of the document's seats, and three editors laid over
// a cell while it is edited (a date picker, a drop-down list and an edit box).
// A committed edit writes that cell's field into the seat at once, as one undo
// step, through the document; the rows follow the document's changes of seats.
// It edits like a spreadsheet: typing on a cell starts its editor with that
// character, Delete or BackSpace clears the cell, Enter commits and moves
// down, Tab moves right.
// An edit of a field that another window changed meanwhile asks which to keep.

#include "model/ReservationRows.h"
#include "model/SeatExtract.h"
#include "view/ModePanel.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QDateEdit;
class QLineEdit;

namespace trovell {

class ReservationListModel;
class ReservationListView;
class SeatMapWnd;

class ReservationListPanel : public ModePanel
{
    Q_OBJECT
public:
    ReservationListPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);
    ~ReservationListPanel() override;

    void ShowSeat(int index) override;
    void Reload() override { FillList(); }
    // Rows of changed seats show their seats anew; an extraction stays, the
    // changed seats tested against its conditions again; an open editor stays
    // open with what was typed.
    void SeatsChanged(const ChangedSeats &seats, SeatChanges what) override;
    // The title row and the rows shown, as the printed list takes them.
    std::unique_ptr<ListPrintSource> ListRowsForPrinting() const override;

    // Shows every seat; a performance without seats hides the list.
    void FillList();
    // Writes a cell's new text into the seat of its row (model row): that field
    // and what the list's rules tie to it.
    void WriteCell(int row, int col, const QString &text);
    // The clear command: 0 cleared, 1 already empty, -1 a column that cannot be
    // cleared (each with its message).
    int ClearCurrentCell() override;
    // The seat of the current row, -1 when no seat row is current. An open
    // editor commits first.
    int CurrentSeatIndex() override;

    // The extraction (command 32816): runs the extraction dialog and, on "抽出",
    // shows the seats that meet its conditions. The seats and the map are not
    // touched; the next FillList shows every seat again.
    void ExtractSeats() override;
    // F6 goes between the list and the seat search above it.
    QWidget *MainPane() const override;
    // Shows the seats that meet the conditions, and keeps them as the
    // extraction that the seats changed later are tested against.
    void Extract(const ExtractConditions &conditions);
    // Shows these seats (ascending table indexes) and how many there are.
    void FillExtracted(const std::vector<int> &seatIndexes);
    // The count of seats after an extraction ("" while every seat is listed).
    QString PassedText() const;

    // Makes the row of a seat current (column 4), scrolls it into view and
    // selects it; false when no row holds the seat.
    bool ShowSeatRow(int seatIndex);
    // The row that holds a seat, or -1.
    int RowOfSeat(int seatIndex) const;

    // "座席検索": finds the seat the text names and shows its row selected. A
    // text that names no seat of the hall, or a seat the list does not show
    // (after an extraction), is reported in the status bar and changes
    // nothing. True when found.
    bool SearchSeat(const QString &text);
    bool HasSeatSearch() const override { return true; }
    void FocusSeatSearch() override;
    QLineEdit *SearchField() const { return m_search; }

    // Commits whichever editor is open (date picker, drop-down list, edit box).
    void CommitEditors();
    // Hides the open editor without writing.
    void CancelEditors();

    // The date that "today" means for the filled-in dates (tests set it).
    void SetToday(const CalendarDate &today) { m_today = today; }

    ReservationListModel *Model() const { return m_model; }
    ReservationListView *List() const { return m_list; }
    QDateEdit *DatePicker() const { return m_date; }
    QComboBox *DropList() const { return m_dropList; }
    QLineEdit *EditBox() const { return m_edit; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Editor { None, Date, List, Edit };

    int margin() const { return width() / 100; }
    void placeList();
    // The selection rule for a cell the user reached (row -1: the title row).
    void selectCell(int row, int col);
    void openEditor();
    // The editor's place over the cell it edits, cut short of the list's
    // right edge (the drop-down list opens its own pop-up below).
    QRect editorRect() const;
    void placeOpenEditor();
    // Opens the current cell's editor with a key typed on the cell.
    void startEditorWith(const QString &text, int key, Qt::KeyboardModifiers modifiers);
    // After Enter in an editor: the cell below the edited row's.
    void moveDown(int row);
    // Tab: the next visible column of the current row (Shift: the one before).
    void moveAcross(bool backwards);
    QWidget *openWidget() const;
    void commitDate();
    void commitList();
    void commitEdit();
    // Commits the open editor's value through the document, which asks when
    // another window changed the same field meanwhile; false when that
    // question was cancelled (the editor stays open with its value).
    bool commitCell(const QString &text);
    void closeEditor();
    void limitEdit(const QString &text);
    // Writes a cell of a seat; the list's own writes are not news from elsewhere.
    void writeSeatCell(int seat, int col, const QString &text);
    CalendarDate today() const;
    // Tests the changed seats against the extraction's conditions again.
    void retest(const ChangedSeats &seats);
    void showPassed();
    void placePassed();

    ReservationListModel *m_model = nullptr;
    ReservationListView *m_list = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_passed = nullptr; // how many seats an extraction kept
    QDateEdit *m_date = nullptr;
    QComboBox *m_dropList = nullptr;
    QLineEdit *m_edit = nullptr;
    SeatMapWnd *m_menuMap = nullptr;
    Editor m_open = Editor::None;
    int m_editSeat = -1;
    int m_editCol = -1;
    QDate m_dateShown;            // the date the picker opened with
    SeatRecord m_editOpened{};    // the seat as the editor found it
    bool m_toldElsewhere = false; // the status bar says another window changed it
    int m_shownSeat = -1;
    bool m_committing = false;
    bool m_writing = false; // the list's own write is being told
    // Set while the closed drop-down list steps through its items by key or
    // wheel: that is browsing, not choosing.
    bool m_listBrowsing = false;
    int m_editMaxBytes = 0;
    int m_editMaxChars = -1;
    QString m_editLast;
    std::optional<CalendarDate> m_today;
    std::optional<ExtractConditions> m_extraction;
    // What the extraction dialog was last closed with ("抽出"); kept while the
    // program runs, also after the list shows every seat again.
    std::optional<ExtractConditions> m_lastConditions;
};

} // namespace trovell
