#include "model/SeatMapGeometry.h"

#include <cmath>

namespace trovell {

int RoundMapped(double value)
{
    double t = std::trunc(value);
    if (value - t >= 0.5)
        return static_cast<int>(std::trunc(value + 0.5));
    return static_cast<int>(t);
}

WorldRect SeatMapGeometry::ExtentFromBounds(bool anySeat, int minX, int minY, int maxX, int maxY)
{
    if (!anySeat)
        return {};
    WorldRect r;
    r.left = minX - 10;
    r.top = minY;
    r.right = maxX + 22;
    r.bottom = maxY + 12;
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
    bool accepted = zoom > kMinZoom && zoom < kMaxZoom;
    if (accepted)
        m_zoom = zoom;

    int vw = static_cast<int>(m_extent.Width() / m_zoom + 0.5);
    int vh = static_cast<int>(m_extent.Height() / m_zoom + 0.5);

    WorldPoint c;
    if (centre)
        c = *centre;
    else if (m_viewport.IsEmpty())
        c = {clientWidth / 2, clientHeight / 2};
    else
        c = m_viewport.Centre();

    int left = c.x - vw / 2;
    if (left + vw > m_extent.right)
        left = m_extent.right - vw;
    if (left < m_extent.left)
        left = m_extent.left;
    int top = c.y - vh / 2;
    if (top + vh > m_extent.bottom)
        top = m_extent.bottom - vh;
    if (top < m_extent.top)
        top = m_extent.top;

    m_viewport = {left, top, left + vw, top + vh};
    if (centre)
        *centre = m_viewport.Centre();
    return accepted;
}

void SeatMapGeometry::Pan(int dx, int dy, const WorldRect &extent, int clientWidth,
                          int clientHeight)
{
    WorldPoint c = m_viewport.Centre();
    c.x += dx;
    c.y += dy;
    SetZoom(m_zoom, extent, clientWidth, clientHeight, &c);
}

ScreenPoint SeatMapGeometry::WorldToScreen(int wx, int wy, int clientWidth, int clientHeight) const
{
    int vw = m_viewport.Width();
    int vh = m_viewport.Height();
    if (vw == 0 || vh == 0)
        return {0, 0};
    double x =
        static_cast<double>(wx - m_viewport.left) * clientWidth / vw + (clientWidth / vw) / 2;
    double y =
        static_cast<double>(wy - m_viewport.top) * clientHeight / vh + (clientHeight / vh) / 2;
    return {RoundMapped(x), RoundMapped(y)};
}

WorldPoint SeatMapGeometry::ScreenToWorld(int sx, int sy, int clientWidth, int clientHeight) const
{
    // A window without a client area shows nothing; every point is the corner.
    if (clientWidth == 0 || clientHeight == 0)
        return {m_viewport.left, m_viewport.top};
    long long vw = m_viewport.Width();
    long long vh = m_viewport.Height();
    return {m_viewport.left + static_cast<int>(sx * vw / clientWidth),
            m_viewport.top + static_cast<int>(sy * vh / clientHeight)};
}

SeatMapGeometry::ScrollBars SeatMapGeometry::ComputeScrollBars() const
{
    ScrollBars bars;
    if (m_extent.IsEmpty() || m_viewport.IsEmpty())
        return bars;
    bars.valid = true;
    bars.horizontal.range = m_extent.Width();
    bars.horizontal.page = m_viewport.Width();
    bars.horizontal.pos = m_viewport.left - m_extent.left;
    bars.horizontal.visible = m_extent.Width() > m_viewport.Width();
    bars.vertical.range = m_extent.Height();
    bars.vertical.page = m_viewport.Height();
    bars.vertical.pos = m_viewport.top - m_extent.top;
    bars.vertical.visible = m_extent.Height() > m_viewport.Height();
    return bars;
}

} // namespace trovell
