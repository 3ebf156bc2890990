// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic of the seat map: which part of the world (the viewport) is
// shown, how world units map to client pixels and back, the zoom with its
// limits, panning and the scroll-bar figures. Plain values, no widgets.
//
// World units: a seat at (X, Y) covers X .. X + 10 and Y .. Y + 8; Y grows
// downwards. Rectangles are half open: right and bottom are outside.
//
// Seat positions are any int32 (they come from files), so the extent with its
// margins, its width and every figure derived from it can leave the int32
// range: world figures here are 64-bit, and what goes to the screen saturates.

#include <cstdint>

namespace trovell {

struct WorldPoint
{
    int64_t x = 0;
    int64_t y = 0;
    friend bool operator==(const WorldPoint &, const WorldPoint &) = default;
};

struct WorldRect
{
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Halves of a negative sum are truncated toward zero, as for ints.
    WorldPoint Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    friend bool operator==(const WorldRect &, const WorldRect &) = default;
};

// One scroll bar: positions run from 0 to range, page is the part shown. Each
// position stands for unit world units: 1, unless the extent is too wide for a
// scroll bar's int.
struct ScrollBarState
{
    int range = 99;
    int page = 100;
    int pos = 0;
    bool visible = false;
    int64_t unit = 1;
};

struct ScreenPoint
{
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

class SeatMapGeometry
{
public:
    // Zooms are accepted strictly between these.
    static constexpr double kMinZoom = 0.4;
    static constexpr double kMaxZoom = 20.0;

    // The extent of a set of seats from their bounds: 10 units left of the
    // leftmost seat, none above the top one, 12 right of the rightmost seat's
    // edge, 4 below the lowest seat's edge, at least 100 × 100. Empty when
    // there is no seat.
    static WorldRect ExtentFromBounds(bool anySeat, int64_t minX, int64_t minY, int64_t maxX,
                                      int64_t maxY);

    // Sets the zoom (kept when out of limits) and centres the viewport on
    // *centre, or on the viewport's centre (the client's centre while the
    // viewport is empty), kept inside the extent. *centre receives the centre
    // used. True when the zoom was accepted.
    bool SetZoom(double zoom, const WorldRect &extent, int clientWidth, int clientHeight,
                 WorldPoint *centre = nullptr);
    // Moves the viewport centre by (dx, dy) world units, within the extent.
    void Pan(int64_t dx, int64_t dy, const WorldRect &extent, int clientWidth, int clientHeight);

    // Screen coordinates saturate at +-kScreenLimit: far outside any window,
    // yet differences of two of them still fit an int.
    static constexpr int kScreenLimit = 1 << 29;
    ScreenPoint WorldToScreen(int64_t wx, int64_t wy, int clientWidth, int clientHeight) const;
    WorldPoint ScreenToWorld(int sx, int sy, int clientWidth, int clientHeight) const;

    // Scroll bars for the current extent and viewport. valid is false while
    // either is empty: the bars are then left as they are.
    struct ScrollBars
    {
        bool valid = false;
        ScrollBarState horizontal;
        ScrollBarState vertical;
    };
    ScrollBars ComputeScrollBars() const;

    double Zoom() const { return m_zoom; }
    const WorldRect &Viewport() const { return m_viewport; }
    const WorldRect &Extent() const { return m_extent; }

private:
    WorldRect m_extent;
    WorldRect m_viewport;
    double m_zoom = 1.0;
};

// Rounds like the map's mapping does: halves go up for non-negative values,
// negative values are truncated toward zero. Saturates at
// +-SeatMapGeometry::kScreenLimit. Inline: the map calls it several times for
// every seat it draws.
inline int RoundMapped(double value)
{
    constexpr double limit = SeatMapGeometry::kScreenLimit;
    if (!(value > -limit)) // NaN too
        return -SeatMapGeometry::kScreenLimit;
    if (value > limit)
        return SeatMapGeometry::kScreenLimit;
    const int t = static_cast<int>(value); // toward zero
    if (value - t >= 0.5)
        return static_cast<int>(value + 0.5);
    return t;
}

// A 64-bit figure saturated into an int32.
int32_t SaturateToInt(int64_t value);

} // namespace trovell
