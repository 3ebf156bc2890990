// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/ListPages.h"

#include "model/SeatRecord.h"
#include "model/SeatTable.h"
#include "render/UiText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace trovell {

namespace {

constexpr int kFirstColumn = 1;
constexpr int kMemoColumn = 14;

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;

// Draws centred on one line; when record is given, also notes the text, its box and the font's
// pixel size, so the font must be set before the call.
void Draw(QPainter &painter, const QRect &box, const QString &text, std::vector<DrawnText> *record)
{
    painter.drawText(box, kCentred, text);
    if (record) {
        const QFont f = painter.font();
        record->push_back({text, box, f.pixelSize(), 0});
    }
}

// The smallest text height of the list in logical units: 5 points on the
// device. A printer or PDF page says how large a point is through its
// resolution and the page mapping; on any other device (an image) a logical
// unit is taken as the micrometre it stands for on paper.
int SmallestTextHeight(const QPainter &painter)
{
    constexpr double kPoints = 5;
    const QPaintDevice *device = painter.device();
    const double scale = std::abs(painter.combinedTransform().m22());
    if (device && device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap &&
        scale > 0 && device->logicalDpiY() > 0)
        return static_cast<int>(std::ceil(kPoints * device->logicalDpiY() / 72.0 / scale));
    return static_cast<int>(std::ceil(kPoints * 25400.0 / 72.0 * 1.02));
}

// Where a text too long for one line is broken in two: near the middle of its
// bytes, after "、" or before an opening bracket when one lies close by.
int BreakIndex(const QString &text)
{
    const int total = ListTextBytes(text);
    int best = 1;
    int bestScore = INT_MAX;
    int bytes = 0;
    for (int i = 0; i + 1 < static_cast<int>(text.size()); ++i) {
        bytes += ListTextBytes(text.mid(i, 1));
        if (text[i].isHighSurrogate())
            continue;
        const QChar next = text[i + 1];
        const bool natural = text[i] == QChar(0x3001) || text[i] == QLatin1Char(' ') ||
                             next == QLatin1Char('(') || next == QChar(0xFF08);
        const int score = std::abs(2 * bytes - total) - (natural ? 6 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = i + 1;
        }
    }
    return best;
}

// Cuts text too wide for the box with an ellipsis, measured in the current font; the record
// receives the shortened text.
void DrawElided(QPainter &painter, const QRect &box, const QString &text,
                std::vector<DrawnText> *record)
{
    const QString shown =
        painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, box.width()));
    Draw(painter, box, shown, record);
}

} // namespace

// Row 0 is the title row and seat rows count from 1, hence the row - 1. A position outside the
// table gives an empty string.
QString ListRowsSource::Cell(int row, int column) const
{
    if (column < 0 || column >= kListColumnCount || row < 0 || row > SeatRowCount())
        return QString();
    const ListRow &cells = row == 0 ? m_titles : m_rows[static_cast<std::size_t>(row - 1)];
    return ui::FromSjis(cells[static_cast<std::size_t>(column)]);
}

SeatListSource::SeatListSource(const SeatTable &seats, const SeatTypeTable &seatTypes,
                               const PlayGuideTable &playGuides)
    : ListRowsSource(ListTitleRow(), m_seatRows)
{
    m_seatRows.reserve(static_cast<std::size_t>(seats.GetCount()));
    for (int i = 0; i < seats.GetCount(); ++i)
        m_seatRows.push_back(MakeListRow(i, seats.SeatAt(i), seatTypes, playGuides));
}

// The page height is shared out as 75 rows in portrait: two for the title, one for the hall line,
// one for the column titles, 70 for seats and one for the footer. Landscape takes the same five
// off what fits: 7500 by 5000 gives a row height of 100 and 50 - 5 = 45 seat rows.
ListMeasures MeasureListPage(const LogicalPage &page)
{
    ListMeasures m;
    if (page.IsPortrait()) {
        m.unit = page.width / 100;
        m.rowHeight = page.height / 75;
        m.rowsPerPage = 70;
    } else {
        m.unit = page.height / 100;
        m.rowHeight = page.width / 75;
        m.rowsPerPage = m.rowHeight > 0 ? page.height / m.rowHeight - 5 : 0;
    }
    // A page too small to hold a row still takes one, so that the count ends.
    m.rowsPerPage = std::max(1, m.rowsPerPage);
    return m;
}

// Rounds up: 141 seats in portrait make 141 / 70 = 2 full pages and a third for the last seat. An
// empty list still has one page. The portrait argument must agree with page.IsPortrait(), which
// MeasureListPage goes by.
int CountListPages(int seatRows, const LogicalPage &page, bool portrait)
{
    int perPage = 70;
    if (!portrait) {
        const int r = page.width / 75;
        perPage = r > 0 ? page.height / r - 5 : 0;
    }
    perPage = std::max(1, perPage);
    if (seatRows <= perPage)
        return 1;
    return seatRows / perPage + (seatRows % perPage != 0 ? 1 : 0);
}

// Left edges in units of ListMeasures::unit. Column c lies between edges[c - 1] and edges[c]; the
// memo column starts at 89 and runs to the page's right edge.
const std::vector<int> &ListColumnEdges()
{
    static const std::vector<int> edges = {0, 4, 8, 12, 18, 26, 32, 42, 50, 60, 65, 73, 81, 89};
    return edges;
}

int ListTextBytes(const QString &text)
{
    // Every text of the list comes from Shift-JIS, so each character has its
    // two-byte or one-byte form there: ASCII and the half-width katakana take
    // one byte; a character Shift-JIS lacks would be written as "?".
    int bytes = 0;
    for (int i = 0, n = static_cast<int>(text.size()); i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Skips the second half of the pair, so that the pair counts as a single "?".
            ++i;
            bytes += 1;
        } else if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == 0xFFFD) {
            bytes += 1;
        } else {
            bytes += 2;
        }
    }
    return bytes;
}

// Date and time are cut by position, so "1830" becomes 18:30; an empty one is left out together
// with its label.
QString ListSecondLine(const HallHeader &header)
{
    QString line = QStringLiteral("会場：") + ui::FromField(header.hallName);
    const QString date = ui::FromField(header.performanceDate);
    const QString time = ui::FromField(header.startTime);
    if (!date.isEmpty())
        line += QStringLiteral("　  公演日：") + date.left(4) + QLatin1Char('/') + date.mid(4, 2) +
                QLatin1Char('/') + date.right(2);
    if (!time.isEmpty())
        line += QStringLiteral("　 　開演時間：") + time.left(2) + QLatin1Char(':') + time.right(2);
    return line;
}

void DrawListPage(QPainter &painter, const LogicalPage &page, const HallHeader &header,
                  const ListPrintSource &rows, int p, int P, std::vector<DrawnText> *record)
{
    const ListMeasures m = MeasureListPage(page);
    const int u = m.unit;
    const int r = m.rowHeight;
    const int R = m.rowsPerPage;
    const int W = page.width;
    const int H = page.height;
    const int n = rows.SeatRowCount();
    const int first = (p - 1) * R; // 0-based seat row
    const int count = std::clamp(p == P ? n - (P - 1) * R : R, 0, std::max(0, n - first));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    PageFonts fonts;
    // Body text u high, but never below the smallest height a page may carry.
    const int smallest = SmallestTextHeight(painter);
    const int normalHeight = std::max(u, smallest);
    const QFont &normal = fonts.Get(normalHeight, normalHeight - normalHeight / 3);

    // Title block.
    painter.setFont(fonts.Get(2 * u, 2 * u - u / 3));
    Draw(painter, QRect(0, 0, W, 2 * r),
         QStringLiteral("公演名：") + ui::FromField(header.performanceName), record);
    painter.setFont(normal);
    Draw(painter, QRect(0, 2 * r, W, r), ListSecondLine(header), record);

    // The title row: a heavier frame, white inside.
    painter.setPen(PagePen(painter, Qt::black, 10));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 3 * r, W, r));
    painter.setBrush(Qt::NoBrush);
    const QPen rule = PagePen(painter, Qt::black, 5);

    const std::vector<int> &edges = ListColumnEdges();
    const int normalWidth = normalHeight - normalHeight / 3;
    painter.setPen(Qt::black);
    // The title row fills its frame; the k-th seat row of the page runs from
    // (4 + k) r to (5 + k) r.
    for (int k = -1; k < count; ++k) {
        const int row = k < 0 ? 0 : first + k + 1;
        const int top = (4 + k) * r;
        for (int c = kFirstColumn; c < kMemoColumn; ++c) {
            const QString text = rows.Cell(row, c);
            if (text.isEmpty())
                continue;
            const int left = edges[c - 1] * u;
            const int width = (edges[c] - edges[c - 1]) * u;
            const int bytes = ListTextBytes(text);
            if (bytes * normalWidth <= width) {
                painter.setFont(normal);
                Draw(painter, QRect(left, top, width, r), text, record);
                continue;
            }
            // Too wide: smaller, but never below the smallest height; below it,
            // two lines, each cut short if even that is not enough.
            const int K = width / bytes;
            if (K >= smallest) {
                painter.setFont(fonts.Get(K, K - K / 4));
                Draw(painter, QRect(left, top, width, r), text, record);
                continue;
            }
            const int at = BreakIndex(text);
            const QString lines[2] = {text.left(at), text.mid(at)};
            const int longer = std::max(ListTextBytes(lines[0]), ListTextBytes(lines[1]));
            // As high as half the row allows, and as narrow as the lines need
            // (down to a third of the height a byte).
            const int h = std::max(smallest, std::min(r / 2, normalHeight));
            const int room = width - u / 5;
            const int w = std::clamp(room / std::max(1, longer), std::max(1, h / 3), h - h / 3);
            painter.setFont(fonts.Get(h, w));
            const int half = r / 2;
            DrawElided(painter, QRect(left, top, width, half), lines[0], record);
            DrawElided(painter, QRect(left, top + half, width, r - half), lines[1], record);
        }
        const QString memo = rows.Cell(row, kMemoColumn);
        if (!memo.isEmpty()) {
            painter.setFont(normal);
            const int left = edges[kMemoColumn - 1] * u;
            DrawElided(painter, QRect(left, top, W - left, r), memo, record);
        }
    }

    // Rules.
    painter.setPen(rule);
    const int yB = (count + 4) * r;
    for (int e : edges)
        painter.drawLine(e * u, 3 * r, e * u, yB);
    painter.drawLine(W, 3 * r, W, yB);
    for (int y = 4 * r; y <= yB; y += r)
        painter.drawLine(0, y, W, y);

    // Footer.
    painter.setPen(Qt::black);
    painter.setFont(normal);
    DrawElided(painter, QRect(0, H - r, W, r), QStringLiteral("- %1 / %2 -").arg(p).arg(P), record);
    painter.restore();
}

} // namespace trovell
