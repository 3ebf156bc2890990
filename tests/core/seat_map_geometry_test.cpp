// SPDX-License-Identifier: GPL-3.0-or-later
// The seat map's viewport arithmetic on its own: extent, zoom limits,
// centring, mapping both ways and the scroll-bar figures.

#include "model/SeatMapGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace trovell;

namespace {

// The extent of a generated 100 × 100 floor: seats from (0, 10) to (990, 1000).
const WorldRect kHall = SeatMapGeometry::ExtentFromBounds(true, 0, 10, 990, 1000);

// The left edge is the smallest x less 10 and the top is the smallest y itself. The far edges
// would be 72 and 32 here (largest x plus 22, largest y plus 12), which is too small, so both
// sides are stretched to 100, growing right and down from (40, 20).
TEST(SeatMapGeometry, ExtentOfOneSeatIsAHundredSquareFromTenLeftOfIt)
{
    EXPECT_EQ(SeatMapGeometry::ExtentFromBounds(true, 50, 20, 50, 20),
              (WorldRect{40, 20, 140, 120}));
}

TEST(SeatMapGeometry, ExtentHasMarginsAndIsEmptyWithoutSeats)
{
    // 0 - 10, 10, 990 + 22 and 1000 + 12 make a rectangle 1022 wide and 1002 high. The viewport
    // figures of the tests below are worked out from these two sizes.
    EXPECT_EQ(kHall, (WorldRect{-10, 10, 1012, 1012}));
    // The flag has to say that there are no seats, because four zeros are also the proper bounds
    // of one seat at the origin.
    EXPECT_TRUE(SeatMapGeometry::ExtentFromBounds(false, 0, 0, 0, 0).IsEmpty());
    // Seats moved to negative places stay inside the extent.
    EXPECT_EQ(SeatMapGeometry::ExtentFromBounds(true, -300, -40, -200, -30),
              (WorldRect{-310, -40, -178, 60}));
}

TEST(SeatMapGeometry, ZoomOneShowsTheExtentAndZoomTwoHalfOfIt)
{
    SeatMapGeometry g;
    g.SetZoom(1.0, kHall, 583, 400);
    EXPECT_EQ(g.Viewport(), kHall);
    SeatMapGeometry::ScrollBars bars = g.ComputeScrollBars();
    ASSERT_TRUE(bars.valid);
    EXPECT_FALSE(bars.horizontal.visible);
    EXPECT_FALSE(bars.vertical.visible);

    g.SetZoom(2.0, kHall, 583, 400);
    // 1022 / 2 + 0.5 is 511.5 and 1002 / 2 + 0.5 is 501.5, both cut to whole units.
    EXPECT_EQ(g.Viewport().Width(), 511);
    EXPECT_EQ(g.Viewport().Height(), 501);
    // Centred on the old centre (501, 511).
    EXPECT_EQ(g.Viewport().left, 501 - 511 / 2);
    EXPECT_EQ(g.Viewport().top, 511 - 501 / 2);
    bars = g.ComputeScrollBars();
    EXPECT_TRUE(bars.horizontal.visible);
    EXPECT_TRUE(bars.vertical.visible);
    EXPECT_EQ(bars.horizontal.range, 1022);
    EXPECT_EQ(bars.horizontal.page, 511);
    // The position counts from the extent's edge, not from world zero: a viewport starting at 246
    // in an extent starting at -10 gives 256.
    EXPECT_EQ(bars.horizontal.pos, g.Viewport().left - kHall.left);
    EXPECT_EQ(bars.vertical.range, 1002);
    EXPECT_EQ(bars.vertical.page, 501);
    EXPECT_EQ(bars.vertical.pos, g.Viewport().top - kHall.top);
}

TEST(SeatMapGeometry, ViewportRoundsHalfUnits)
{
    SeatMapGeometry g;
    WorldRect odd{0, 0, 101, 103};
    g.SetZoom(2.0, odd, 100, 100);
    EXPECT_EQ(g.Viewport().Width(), 51); // 50.5 + 0.5 truncated
    EXPECT_EQ(g.Viewport().Height(), 52);
}

// Below zoom 1.0 the viewport is larger than the extent and cannot be held inside it, so it is
// pinned to the extent's top left and the surplus lies to the right and below: 1022 / 0.5 gives
// 2044 units.
TEST(SeatMapGeometry, ZoomOutKeepsTheTopLeftCorner)
{
    SeatMapGeometry g;
    g.SetZoom(0.5, kHall, 583, 400);
    EXPECT_EQ(g.Viewport().left, kHall.left);
    EXPECT_EQ(g.Viewport().top, kHall.top);
    EXPECT_EQ(g.Viewport().Width(), 2044);
}

// A request must lie strictly between 0.4 and 20. A refused one returns false and leaves the zoom
// that was set before, which need not be 1.0: 0.25 asked at 0.5 stays at 0.5.
TEST(SeatMapGeometry, ZoomLimitsAreExclusive)
{
    struct Case
    {
        double from;
        double request;
        double expected;
    };
    const Case cases[] = {
        {1.0, 0.4, 1.0},  {1.0, 20.0, 1.0},   {1.0, 0.41, 0.41}, {1.0, 19.9, 19.9},
        {0.5, 0.25, 0.5}, {16.0, 32.0, 16.0}, {1.0, 0.0, 1.0},   {1.0, -2.0, 1.0},
    };
    for (const Case &c : cases) {
        SeatMapGeometry g;
        // The starting zoom goes through the same check, so each `from` must itself be within the
        // limits or the case would start at another zoom.
        g.SetZoom(c.from, kHall, 583, 400);
        bool accepted = g.SetZoom(c.request, kHall, 583, 400);
        EXPECT_EQ(g.Zoom(), c.expected) << c.from << " -> " << c.request;
        EXPECT_EQ(accepted, c.expected == c.request) << c.request;
    }
}

// A false result speaks only of the zoom factor. The viewport has still been recomputed around the
// given centre, so a caller must not take false to mean that nothing changed.
TEST(SeatMapGeometry, RefusedZoomStillRecentresWithTheOldZoom)
{
    SeatMapGeometry g;
    g.SetZoom(4.0, kHall, 583, 400);
    WorldPoint centre{300, 400};
    EXPECT_FALSE(g.SetZoom(32.0, kHall, 583, 400, &centre));
    EXPECT_EQ(g.Zoom(), 4.0);
    EXPECT_EQ(g.Viewport().Width(), 256); // 1022 / 4 + 0.5
    EXPECT_EQ(g.Viewport().left, 300 - 128);
    EXPECT_EQ(centre, g.Viewport().Centre());
}

// The centre is passed by pointer and written back. Here the viewport is pushed against the right
// and top edges, and the caller gets the centre that was really used, about (756, 260), in place
// of (5000, -5000).
TEST(SeatMapGeometry, CentreIsClampedIntoTheExtentAndReported)
{
    SeatMapGeometry g;
    g.SetZoom(2.0, kHall, 583, 400);
    WorldPoint far{5000, -5000};
    g.SetZoom(2.0, kHall, 583, 400, &far);
    EXPECT_EQ(g.Viewport().right, kHall.right);
    EXPECT_EQ(g.Viewport().top, kHall.top);
    EXPECT_EQ(far, g.Viewport().Centre());
}

// With no viewport yet and no centre given, half the client size is taken as a world position:
// (800 / 2, 600 / 2). The 500-unit viewport around it fits inside the extent, so clamping does not
// hide the choice.
TEST(SeatMapGeometry, FirstZoomCentresOnTheClientCentre)
{
    SeatMapGeometry g;
    WorldRect wide{0, 0, 2000, 2000};
    g.SetZoom(4.0, wide, 800, 600);
    EXPECT_EQ(g.Viewport().Centre(), (WorldPoint{400, 300}));
}

TEST(SeatMapGeometry, PanMovesTheCentreWithinTheExtent)
{
    SeatMapGeometry g;
    // Zoom 1.0 comes first so that the next zoom starts from the middle of the extent. Going
    // straight to 2.0 would centre on (291, 200), which clamps the top to the extent's edge and
    // leaves no room to pan up.
    g.SetZoom(1.0, kHall, 583, 400);
    g.SetZoom(2.0, kHall, 583, 400);
    WorldRect before = g.Viewport();
    g.Pan(10, -10, kHall, 583, 400);
    EXPECT_EQ(g.Viewport().left, before.left + 10);
    EXPECT_EQ(g.Viewport().top, before.top - 10);
    // A step far past the edge stops at it instead of being refused.
    g.Pan(-100000, 0, kHall, 583, 400);
    EXPECT_EQ(g.Viewport().left, kHall.left);
    // At zoom 1.0 there is nowhere to go.
    g.SetZoom(1.0, kHall, 583, 400);
    g.Pan(50, 50, kHall, 583, 400);
    EXPECT_EQ(g.Viewport(), kHall);
}

TEST(SeatMapGeometry, WorldToScreenAddsHalfAPixelStepAndRoundsHalvesUp)
{
    SeatMapGeometry g;
    g.SetZoom(1.0, WorldRect{0, 0, 100, 100}, 583, 400);
    // x = wx × 5.83 + (5 / 2); y = wy × 4 + (4 / 2).
    EXPECT_EQ(g.WorldToScreen(0, 0, 583, 400), (ScreenPoint{2, 2}));
    EXPECT_EQ(g.WorldToScreen(10, 10, 583, 400), (ScreenPoint{60, 42}));   // 60.3
    EXPECT_EQ(g.WorldToScreen(50, 25, 583, 400), (ScreenPoint{294, 102})); // 293.5
    // A half is added and the result is cut toward zero, so -3.83 becomes -3.33 and then -3, where
    // rounding down would give -4.
    EXPECT_EQ(g.WorldToScreen(-1, -1, 583, 400), (ScreenPoint{-3, -2}));   // -3.83, -2
    EXPECT_EQ(g.WorldToScreen(100, 100, 583, 400), (ScreenPoint{585, 402}));
}

// No half step is taken off here, so this is not an exact inverse of WorldToScreen. Pixel 100 is
// 100 × 1022 / 583 = 175.3 units across and 100 × 1002 / 400 = 250.5 down, both cut before the
// corner is added.
TEST(SeatMapGeometry, ScreenToWorldTruncates)
{
    SeatMapGeometry g;
    g.SetZoom(1.0, kHall, 583, 400);
    EXPECT_EQ(g.ScreenToWorld(0, 0, 583, 400), (WorldPoint{-10, 10}));
    EXPECT_EQ(g.ScreenToWorld(100, 100, 583, 400), (WorldPoint{-10 + 175, 10 + 250}));
    EXPECT_EQ(g.ScreenToWorld(583, 400, 583, 400), (WorldPoint{1012, 1012}));
    // A window without a client area gives the viewport's corner, not a crash.
    EXPECT_EQ(g.ScreenToWorld(5, 5, 0, 0), (WorldPoint{-10, 10}));
}

// Both ways to an empty viewport are covered: a new object that was never zoomed, and a zoom over
// an empty extent. Neither may divide by the zero width.
TEST(SeatMapGeometry, EmptyViewportMapsEverythingToTheOrigin)
{
    SeatMapGeometry g;
    EXPECT_EQ(g.WorldToScreen(123, 45, 583, 400), (ScreenPoint{0, 0}));
    g.SetZoom(1.0, WorldRect{}, 583, 400);
    EXPECT_TRUE(g.Viewport().IsEmpty());
    EXPECT_EQ(g.WorldToScreen(123, 45, 583, 400), (ScreenPoint{0, 0}));
    EXPECT_FALSE(g.ComputeScrollBars().valid);
}

TEST(SeatMapGeometry, RoundingOfMappedValues)
{
    EXPECT_EQ(RoundMapped(2.5), 3);
    EXPECT_EQ(RoundMapped(2.49), 2);
    EXPECT_EQ(RoundMapped(-2.5), -2);
    // Adding a half gives -2.2, and the cut toward zero makes it -2.
    EXPECT_EQ(RoundMapped(-2.7), -2);
}

// Seat positions are any int32: the extent, the viewport, the scroll bars and
// the mapping stay exact or saturate, at every zoom, however far apart the
// seats are.
TEST(SeatMapGeometry, ExtremePositionsKeepEveryFigureSound)
{
    struct Case
    {
        const char *what;
        int minX, minY, maxX, maxY;
        WorldRect extent;
    };
    // The far edges pass INT_MAX because the margins are added in 64 bits. In "far apart" no
    // single position is extreme, but the width of 2200000032 no longer fits an int.
    const Case cases[] = {
        {"corners",
         INT_MIN,
         INT_MIN,
         INT_MAX,
         INT_MAX,
         {int64_t(INT_MIN) - 10, INT_MIN, int64_t(INT_MAX) + 22, int64_t(INT_MAX) + 12}},
        {"far apart", -1100000000, 0, 1100000000, 0, {-1100000010, 0, 1100000022, 100}},
        {"at the top end",
         INT_MAX,
         INT_MAX,
         INT_MAX,
         INT_MAX,
         {int64_t(INT_MAX) - 10, INT_MAX, int64_t(INT_MAX) + 90, int64_t(INT_MAX) + 100}},
        {"at the bottom end",
         INT_MIN,
         INT_MIN,
         INT_MIN,
         INT_MIN,
         {int64_t(INT_MIN) - 10, INT_MIN, int64_t(INT_MIN) + 90, int64_t(INT_MIN) + 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WorldRect extent =
            SeatMapGeometry::ExtentFromBounds(true, c.minX, c.minY, c.maxX, c.maxY);
        EXPECT_EQ(extent, c.extent);
        for (double zoom : {1.0, 0.5, 16.0}) {
            SCOPED_TRACE(zoom);
            SeatMapGeometry g;
            g.SetZoom(1.0, extent, 583, 400);
            // The seat is made anew for each zoom because SetZoom overwrites it with the clamped
            // centre. The largest corner is used so that the viewport is pushed to the far end,
            // where the sums are biggest.
            WorldPoint seat{c.maxX, c.maxY};
            g.SetZoom(zoom, extent, 583, 400, &seat);
            const WorldRect &vp = g.Viewport();
            EXPECT_FALSE(vp.IsEmpty());
            // At 0.5 the viewport is twice the extent and cannot lie inside it.
            if (zoom >= 1.0) {
                EXPECT_GE(vp.left, extent.left);
                EXPECT_LE(vp.right, extent.right);
                EXPECT_GE(vp.top, extent.top);
                EXPECT_LE(vp.bottom, extent.bottom);
            }
            // The viewport's corners map to the client's corners, about.
            const ScreenPoint tl = g.WorldToScreen(vp.left, vp.top, 583, 400);
            const ScreenPoint br = g.WorldToScreen(vp.right, vp.bottom, 583, 400);
            // The slack covers the half step that WorldToScreen adds. A 100-unit extent at zoom 16
            // shows 6 units, about 97 pixels each, so the corner lands near 48 rather than 0.
            EXPECT_LE(std::abs(tl.x), 300);
            EXPECT_NEAR(br.x - tl.x, 583, 300);
            const WorldPoint back = g.ScreenToWorld(583, 400, 583, 400);
            EXPECT_EQ(back, (WorldPoint{vp.right, vp.bottom}));
            // The bars count in steps large enough for an int, and they add up.
            const SeatMapGeometry::ScrollBars bars = g.ComputeScrollBars();
            ASSERT_TRUE(bars.valid);
            for (const ScrollBarState *bar : {&bars.horizontal, &bars.vertical}) {
                EXPECT_GE(bar->unit, 1);
                EXPECT_GE(bar->range, 0);
                EXPECT_GE(bar->page, 0);
                EXPECT_GE(bar->pos, 0);
            }
            // The range is counted in whole units, so multiplying back may miss the width by up to
            // one unit.
            EXPECT_NEAR(double(bars.horizontal.range) * double(bars.horizontal.unit),
                        double(extent.Width()), double(bars.horizontal.unit));
            EXPECT_EQ(bars.horizontal.pos, (vp.left - extent.left) / bars.horizontal.unit);
            g.Pan(INT64_C(1) << 40, -(INT64_C(1) << 40), extent, 583, 400);
            EXPECT_FALSE(g.Viewport().IsEmpty());
        }
    }
    // A point far outside the viewport saturates on the screen.
    SeatMapGeometry g;
    // This first zoom would centre near (291, 200), but clamping puts the viewport close to
    // INT_MAX, so INT_MIN lies about 2^32 units away at some 97 pixels each.
    g.SetZoom(16.0, cases[2].extent, 583, 400);
    EXPECT_EQ(g.WorldToScreen(INT_MIN, INT_MIN, 583, 400),
              (ScreenPoint{-SeatMapGeometry::kScreenLimit, -SeatMapGeometry::kScreenLimit}));
    g.SetZoom(16.0, cases[3].extent, 583, 400);
    EXPECT_EQ(g.WorldToScreen(INT_MAX, INT_MAX, 583, 400),
              (ScreenPoint{SeatMapGeometry::kScreenLimit, SeatMapGeometry::kScreenLimit}));
    EXPECT_EQ(RoundMapped(1e300), SeatMapGeometry::kScreenLimit);
    EXPECT_EQ(RoundMapped(-1e300), -SeatMapGeometry::kScreenLimit);
}

} // namespace
