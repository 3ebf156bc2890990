// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed reservation list: a title block with the performance, hall, date
// and start time, the list's title row and its seat rows as a ruled table, and
// a page number at the foot of each page. It prints the cell texts exactly as
// the list shows them (after an extraction, only the seats it kept); it does
// not look at the seats.

#include "model/ReservationRows.h"
#include "render/PageLayout.h"

#include <QString>

#include <string>
#include <vector>

class QPainter;

namespace trovell {

struct HallHeader;
class SeatTable;
class SeatTypeTable;
class PlayGuideTable;

// The cells the list shows. Row 0 is the title row, rows 1 to SeatRowCount()
// the seat rows in the list's order. Column 0 (the seat index) is not printed;
// columns 1 to 14 are.
class ListPrintSource
{
public:
    virtual ~ListPrintSource() = default;
    virtual int SeatRowCount() const = 0;
    virtual QString Cell(int row, int column) const = 0;
};

// The same over rows of the list's Shift-JIS cell texts held by the caller.
class ListRowsSource : public ListPrintSource
{
public:
    ListRowsSource(const ListRow &titles, const std::vector<ListRow> &rows)
        : m_titles(titles), m_rows(rows)
    {
    }
    int SeatRowCount() const override { return static_cast<int>(m_rows.size()); }
    QString Cell(int row, int column) const override;

private:
    const ListRow &m_titles;
    const std::vector<ListRow> &m_rows;
};

// The rows of every seat of a performance as the list shows them before any
// extraction, with the list's titles.
class SeatListSource : public ListRowsSource
{
public:
    SeatListSource(const SeatTable &seats, const SeatTypeTable &seatTypes,
                   const PlayGuideTable &playGuides);

private:
    std::vector<ListRow> m_seatRows;
};

// Measures of a list page, all in logical units.
struct ListMeasures
{
    int unit = 0;        // u: a hundredth of the page's short side
    int rowHeight = 0;   // r: a 75th of its long side
    int rowsPerPage = 0; // R: seat rows on a full page
};

// Portrait (W < H): u = W / 100, r = H / 75, R = 70; landscape: u = H / 100,
// r = W / 75, R = H / r - 5.
ListMeasures MeasureListPage(const LogicalPage &page);

// Pages for n seat rows. portrait is the printer's orientation setting.
int CountListPages(int seatRows, const LogicalPage &page, bool portrait);

// Left edges of the printed columns 1 to 14 in units u, and the right edge of
// column 13 (the memo runs from there to the page's right edge).
const std::vector<int> &ListColumnEdges();

// The number of Shift-JIS bytes a text of the list takes (a full-width
// character counts 2, a half-width one 1).
int ListTextBytes(const QString &text);

// The header's second line: the hall, then the date and the start time when
// the performance has them.
QString ListSecondLine(const HallHeader &header);

// Draws page p of P. When record is given, every text drawn is added to it.
void DrawListPage(QPainter &painter, const LogicalPage &page, const HallHeader &header,
                  const ListPrintSource &rows, int p, int P,
                  std::vector<DrawnText> *record = nullptr);

} // namespace trovell
