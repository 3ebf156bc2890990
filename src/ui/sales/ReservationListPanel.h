#pragma once

// The reservation list (dialog 186): one grid row per seat of the performance
// with its sales, and three editors laid over a cell while it is edited (a date
// picker, a drop-down list and an edit box). A committed edit is written into
// the seat at once, as one undo step.

#include "model/ReservationRows.h"
#include "view/ModePanel.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>

class QComboBox;
class QLabel;
class QDateEdit;
class QLineEdit;

namespace trovell {

class CMSFlexGrid;
class SeatMapWnd;

class ReservationListPanel : public ModePanel
{
    Q_OBJECT
public:
    ReservationListPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);
    ~ReservationListPanel() override;

    void ShowSeat(int index) override;
    void Reload() override { FillList(); }
    void SeatsChanged(const ChangedSeats &seats, SeatChanges what) override;
    // The grid's title row and seat rows, as the printed list takes them.
    std::unique_ptr<ListPrintSource> ListRowsForPrinting() const override;

    // Rebuilds the grid from all seats; a performance without seats hides it.
    void FillList();
    // Writes one row from one seat.
    void FillRow(int row, int seatIndex);
    // Writes a cell's new text into the seat of its row: that field and what
    // the list's rules tie to it.
    void WriteCell(int row, int col, const QString &text);
    // The clear command: 0 cleared, 1 already empty, -1 a column that cannot be
    // cleared (each with its message).
    int ClearCurrentCell() override;
    // The seat of the current row, -1 above the seat rows. An open editor
    // commits first.
    int CurrentSeatIndex() override;
    // Sets up the columns and makes n + 1 rows.
    void SetupGrid(int n);

    // The extraction (command 32816): runs the extraction dialog and, on "抽出",
    // refills the grid with the seats that meet its conditions. The seats and
    // the map are not touched; the next FillList shows every seat again.
    void ExtractSeats() override;
    // Refills the grid with these seats (in table order), one new row each at
    // the end, and shows how many there are.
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

    CMSFlexGrid *Grid() const { return m_grid; }
    QWidget *MainPane() const override;
    QDateEdit *DatePicker() const { return m_date; }
    QComboBox *DropList() const { return m_list; }
    QLineEdit *EditBox() const { return m_edit; }
    // The cell an editor is open on, (-1, -1) when none is.
    int EditRow() const { return m_editRow; }
    int EditCol() const { return m_editCol; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Editor { None, Date, List, Edit };

    int margin() const { return width() / 100; }
    void placeGrid();
    // The current cell, made current again after writes.
    void rememberCell(int row, int col);
    void restoreCell();
    // The selection rule for a cell the user reached.
    void selectCell(int row, int col);
    void openEditor();
    // The editor's place over the cell it edits, cut short of the grid's
    // right edge (the drop-down list opens its own pop-up below).
    QRect editorRect() const;
    void placeOpenEditor();
    void commitDate();
    void commitList();
    void commitEdit();
    void closeEditor();
    void limitEdit(const QString &text);
    CalendarDate today() const;
    int seatOfRow(int row) const;
    // A cell's text for the grid.
    QString cellText(const std::string &sjis);

    void placePassed();

    CMSFlexGrid *m_grid = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_passed = nullptr; // how many seats an extraction kept
    QDateEdit *m_date = nullptr;
    QComboBox *m_list = nullptr;
    QLineEdit *m_edit = nullptr;
    SeatMapWnd *m_menuMap = nullptr;
    Editor m_open = Editor::None;
    int m_editRow = -1;
    int m_editCol = -1;
    int m_row = 2;
    int m_col = 4;
    int m_shownSeat = -1;
    bool m_committing = false;
    // Set while the closed drop-down list steps through its items by key or
    // wheel: that is browsing, not choosing.
    bool m_listBrowsing = false;
    int m_editMaxBytes = 0;
    QString m_editLast;
    std::optional<CalendarDate> m_today;
    std::unordered_map<std::string, QString> m_cellTexts;
};

} // namespace trovell
