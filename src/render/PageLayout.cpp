// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/PageLayout.h"

#include "render/UiText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace trovell {

// Turns paper and margins into a logical page, lays it over a device, and supplies fonts and pens
// in page units. The default paper gives 100 × 2100 − 100 = 209900 units across. MapPage must run
// before PagePen, which reads the painter's mapping.
LogicalPage ComputeLogicalPage(const Paper &paper, const PageMargins &m)
{
    const int across = paper.landscape ? paper.lengthTenths : paper.widthTenths;
    const int down = paper.landscape ? paper.widthTenths : paper.lengthTenths;
    LogicalPage page;
    page.width = 100 * across - m.right - m.left;
    page.height = 100 * down - m.bottom - m.top;
    return page;
}

QRect DeviceRect(const PageMargins &m, int printableWidth, int printableHeight)
{
    return QRect(m.left / 10, m.top / 10, printableWidth - m.left / 10 - m.right / 10,
                 printableHeight - m.top / 10 - m.bottom / 10);
}

void MapPage(QPainter &painter, const LogicalPage &page, const QRect &device)
{
    painter.setWindow(0, 0, page.width, page.height);
    painter.setViewport(device);
}

// The reference stays valid while later sizes are added, because map nodes never move.
const QFont &PageFonts::Get(int height, int width)
{
    // The inner casts keep a negative width from spilling into the height's half.
    const uint64_t key = (uint64_t(uint32_t(height)) << 32) | uint32_t(width);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.emplace(key, ui::GothicFont(height, width, 200)).first;
    return it->second;
}

QPen PagePen(const QPainter &painter, const QColor &colour, int width)
{
    const QTransform t = painter.combinedTransform();
    // x and y may scale differently, so the smaller scale decides.
    const double scale = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    // Width 5 at scale 0.1 is half a pixel, so the one-pixel cosmetic pen is used.
    if (width * scale < 1.0) {
        QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        return pen;
    }
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace trovell
