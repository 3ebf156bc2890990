// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatMapGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trovell {

int32_t SaturateToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The bounds are those of the seats' X and Y, not of their far edges, so the right and bottom
// offsets include the seat's own 10 × 8 units.
WorldRect SeatMapGeometry::ExtentFromBounds(bool anySeat, int64_t minX, int64_t minY, int64_t maxX,
                                            int64_t maxY)
{
    if (!anySeat)
        return {};
    WorldRect r;
    r.left = minX - 10;
    r.top = minY;
    r.right = maxX + 22;
    r.bottom = maxY + 12;
    // The padding goes right and down only, leaving the left and top edges where they are. A lone
    // seat at (0, 0) gives -10 .. 22 by 0 .. 12, which becomes -10 .. 90 by 0 .. 100.
    if (r.Width() < 100)
        r.right = r.left + 100;
    if (r.Height() < 100)
        r.bottom = r.top + 100;
    return r;
}

bool SeatMapGeometry::SetZoom(double zoom, const WorldRect &extent, int clientWidth,
                              int clientHeight, WorldPoint *centre)
{
    m_extent = extent;
    // NaN fails both comparisons and is refused too. After a refusal the viewport is still worked
    // out again, with the old zoom and the new extent.
    bool accepted = zoom > kMinZoom && zoom < kMaxZoom;
    if (accepted)
        m_zoom = zoom;

    // The viewport's size comes from the extent and the zoom alone: an extent 100 wide shows 50
    // units at zoom 2 and 200 at zoom 0.5. An empty extent of width 0 gives 0.
    const int64_t vw = static_cast<int64_t>(static_cast<double>(m_extent.Width()) / m_zoom + 0.5);
    const int64_t vh = static_cast<int64_t>(static_cast<double>(m_extent.Height()) / m_zoom + 0.5);

    WorldPoint c;
    if (centre)
        c = *centre;
    else if (m_viewport.IsEmpty())
        c = {clientWidth / 2, clientHeight / 2};
    else
        c = m_viewport.Centre();

    // The left edge is tested last so that it wins when the viewport is wider than the extent:
    // with extent 0 .. 100 and vw 200, the right test gives -100 and the left test brings it back
    // to 0.
    int64_t left = c.x - vw / 2;
    if (left + vw > m_extent.right)
        left = m_extent.right - vw;
    if (left < m_extent.left)
        left = m_extent.left;
    int64_t top = c.y - vh / 2;
    if (top + vh > m_extent.bottom)
        top = m_extent.bottom - vh;
    if (top < m_extent.top)
        top = m_extent.top;

    m_viewport = {left, top, left + vw, top + vh};
    if (centre)
        *centre = m_viewport.Centre();
    return accepted;
}

void SeatMapGeometry::Pan(int64_t dx, int64_t dy, const WorldRect &extent, int clientWidth,
                          int clientHeight)
{
    // The stored zoom is the initial 1.0 or one accepted earlier, so SetZoom takes it again and
    // only moves the viewport, holding it to the extent.
    WorldPoint c = m_viewport.Centre();
    c.x += dx;
    c.y += dy;
    SetZoom(m_zoom, extent, clientWidth, clientHeight, &c);
}

ScreenPoint SeatMapGeometry::WorldToScreen(int64_t wx, int64_t wy, int clientWidth,
                                           int clientHeight) const
{
    const int64_t vw = m_viewport.Width();
    const int64_t vh = m_viewport.Height();
    // Both sizes are divisors below, in integer division as well, so an empty viewport has to
    // leave here.
    if (vw == 0 || vh == 0)
        return {0, 0};
    // The added term is half the whole pixels per unit, which aims at the middle of the unit: 800
    // pixels over 200 units put the unit at left + 2 on 2 * 4 + 2 = 10. It is 0 when a unit has
    // less than two pixels.
    const double x = static_cast<double>(wx - m_viewport.left) * clientWidth / vw +
                     static_cast<double>((clientWidth / vw) / 2);
    const double y = static_cast<double>(wy - m_viewport.top) * clientHeight / vh +
                     static_cast<double>((clientHeight / vh) / 2);
    return {RoundMapped(x), RoundMapped(y)};
}

WorldPoint SeatMapGeometry::ScreenToWorld(int sx, int sy, int clientWidth, int clientHeight) const
{
    // A window without a client area shows nothing; every point is the corner.
    if (clientWidth == 0 || clientHeight == 0)
        return {m_viewport.left, m_viewport.top};
    // sx * vw stays far inside 64 bits: vw is below 2^34 and sx a pixel.
    const int64_t vw = m_viewport.Width();
    const int64_t vh = m_viewport.Height();
    return {m_viewport.left + int64_t(sx) * vw / clientWidth,
            m_viewport.top + int64_t(sy) * vh / clientHeight};
}

SeatMapGeometry::ScrollBars SeatMapGeometry::ComputeScrollBars() const
{
    ScrollBars bars;
    if (m_extent.IsEmpty() || m_viewport.IsEmpty())
        return bars;
    bars.valid = true;
    // A scroll bar counts in ints: an extent wider than that is counted in
    // steps of several world units.
    auto bar = [](int64_t range, int64_t page, int64_t pos) {
        ScrollBarState s;
        constexpr int64_t kMaxRange = std::numeric_limits<int>::max() / 2;
        // Rounding the unit up keeps range / unit within kMaxRange: an extent of 3,000,000,000
        // gets unit 3 and range 1,000,000,000.
        s.unit = range > kMaxRange ? (range + kMaxRange - 1) / kMaxRange : 1;
        s.range = static_cast<int>(range / s.unit);
        s.page = static_cast<int>(page / s.unit);
        s.pos = static_cast<int>(pos / s.unit);
        // Compared in world units, before the division by unit can make two different sizes look
        // equal.
        s.visible = range > page;
        return s;
    };
    bars.horizontal = bar(m_extent.Width(), m_viewport.Width(), m_viewport.left - m_extent.left);
    bars.vertical = bar(m_extent.Height(), m_viewport.Height(), m_viewport.top - m_extent.top);
    return bars;
}

} // namespace trovell
