// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed page in the printout's own units: the logical page of W × H units
// worked out from the paper, its orientation and the page margins, and how that
// page is laid over a device. The chart, the list, the printer, the preview and
// the command-line tool all go through these.

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QString>

#include <cstdint>
#include <map>

class QPainter;

namespace trovell {

// A text a printout drew, for tests and checks: its box (a zero-size box at
// the top-left point for texts placed by their corner) and font size.
struct DrawnText
{
    QString text;
    QRect box;
    int height = 0;
    int width = 0;
};

// Page margins in hundredths of a millimetre, as the page setup gives them.
struct PageMargins
{
    int left = 50;
    int top = 50;
    int right = 50;
    int bottom = 50;
    friend bool operator==(const PageMargins &, const PageMargins &) = default;
};

// The logical page: (0, 0) top left, x to the right, y downwards.
struct LogicalPage
{
    int width = 0;
    int height = 0;
    bool IsPortrait() const { return width < height; }
};

// The paper in tenths of a millimetre (width and length of the sheet as it is
// fed, whatever the orientation).
struct Paper
{
    int widthTenths = 2100;
    int lengthTenths = 2970;
    bool landscape = false;
};

// W = 100 × paper width − left and right margins, H likewise from the length;
// width and length change places in landscape.
LogicalPage ComputeLogicalPage(const Paper &paper, const PageMargins &margins);

// The device rectangle the logical page is stretched over: from
// (left / 10, top / 10) device pixels, over the printable area less a tenth of
// the margins on each side.
QRect DeviceRect(const PageMargins &margins, int printableWidth, int printableHeight);

// Maps the logical page over the device rectangle, independently in x and y.
void MapPage(QPainter &painter, const LogicalPage &page, const QRect &device);

// The fonts of one printed page, made once per size: the program's gothic
// font at a height and a character width in logical units.
class PageFonts
{
public:
    const QFont &Get(int height, int width);

private:
    std::map<uint64_t, QFont> m_fonts;
};

// A solid pen of a width in logical units that is never thinner than one
// device pixel, as a printer draws its thinnest lines.
QPen PagePen(const QPainter &painter, const QColor &colour, int width);

} // namespace trovell
