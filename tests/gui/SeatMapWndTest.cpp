// SPDX-License-Identifier: GPL-3.0-or-later
// The seat-map window under the mouse: hit tests, clicks, Ctrl+clicks, the
// rubber band, the move tool, pop-up menus, tooltips, wheel and scroll bars.

#include "doc/SeatEdits.h"
#include "GuiTestSupport.h"
#include "SeatMapTestSupport.h"

#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "platform/ScriptedDialogs.h"
#include "view/SeatMapWnd.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <limits>
#include <memory>

using namespace trovell;
using namespace trovell::test;

namespace {

// Drives a shown SeatMapWnd with synthetic mouse, key and wheel events and checks what comes out:
// the seat table, the signals, the menus and the pixels. The fixture owns the seat table, its
// edits object and the colour tables; the window gets pointers to them and lambdas that read the
// mode and the display switches, so a test changes what the map shows by assigning a field. Tests
// fill the table, call SetZoom so the map takes up the new seats, and then turn world points into
// client points. A derived fixture further down also records paint events, to compare what was
// repainted with what had changed.
class SeatMapWndTest : public GuiTest
{
protected:
    // The command table is one shared instance, so it is emptied here and again in TearDown. Tests
    // register lambdas that capture their own locals or the fixture, and such a handler must not
    // outlive the test that made it.
    void SetUp() override
    {
        GuiTest::SetUp();
        CommandTable::Instance().Reset();
        m_dialogs = std::make_unique<ui::ScriptedDialogs>();
        map = std::make_unique<SeatMapWnd>(nullptr);
        SeatMapContext ctx;
        ctx.seats = &table;
        ctx.edits = &edits;
        ctx.seatTypes = &types;
        ctx.playGuides = &guides;
        // These lambdas are asked again each time the map needs the value. A test can therefore
        // assign mode or a switch halfway through, as the tooltip test does between two TipText
        // calls, without calling SetContext again.
        ctx.mode = [this] { return mode; };
        ctx.showSeatNumbers = [this] { return seatNumbers; };
        ctx.showPlayGuides = [this] { return playGuidesShown; };
        ctx.showSeatTypes = [this] { return seatTypesShown; };
        map->SetContext(ctx);
        map->resize(400, 400);
        // A hidden widget gets no paint events, and the update tests read the window's pixels, so
        // the map has to be on show before a test body runs.
        map->show();
    }
    // The window is destroyed while the tables and the dialogs still exist, because its context
    // holds pointers to the tables. The command table is emptied last, when no window is left to
    // run a command.
    void TearDown() override
    {
        map.reset();
        m_dialogs.reset();
        CommandTable::Instance().Reset();
    }

    // Returns the index of the new seat, taking it to be the last one of the table. Tests use
    // these indices as the seats' identity, so the order of the Add calls matters.
    int Add(int x, int y, int floor = 1, const char *row = "A", const char *seat = "1")
    {
        SeatRecord s = MakeSeat(x, y, floor, row, seat);
        table.AddSeat(&s);
        return table.GetCount() - 1;
    }
    // A row of seats from (100, 100), 10 units apart; the extent is 100 × 100,
    // so a world unit is four pixels.
    void Row(int count)
    {
        // Labels count from 1 while indices count from 0: the seat at index 1 stands at X 110 and
        // carries the label "2".
        for (int i = 0; i < count; ++i)
            Add(100 + 10 * i, 100, 1, "A", std::to_string(i + 1).c_str());
    }
    // A client point that maps to exactly this world point.
    QPoint At(int wx, int wy)
    {
        // Going to a pixel and back can land on a neighbouring world unit through rounding, so the
        // round trip is tested before the point is used. The answer holds for the present geometry
        // alone; after a change of zoom or extent it must be asked for again.
        QPoint p = map->WorldToScreen(wx, wy);
        if (map->ScreenToWorld(p) == WorldPoint{wx, wy})
            return p;
        // Tries the 81 pixels up to four away in each direction, row by row from the upper left,
        // and takes the first that maps back exactly. When a world unit is smaller than a pixel
        // there may be none, so tests at such zooms use WorldToScreen instead.
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                QPoint q(p.x() + dx, p.y() + dy);
                WorldPoint w = map->ScreenToWorld(q);
                if (w.x == wx && w.y == wy)
                    return q;
            }
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // recorded and the nearest point returned; the test goes on but is marked as failed.
        ADD_FAILURE() << "no pixel for " << wx << "," << wy;
        return p;
    }
    // The event goes straight to the viewport and is handled before this returns, so a test can
    // check the state between press, move and release. In Qt, button is the one that caused the
    // event and buttons are those held after it; the helpers below keep to that.
    void Send(QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
              Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(pos), map->viewport()->mapToGlobal(QPointF(pos)), button,
                      buttons, mods);
        QCoreApplication::sendEvent(map->viewport(), &e);
    }
    void Press(const QPoint &p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void Drag(const QPoint &p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A move is caused by no button, so a drag differs from plain hovering just in the held
        // buttons. The tooltip test sends the same event with none held.
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
    }
    void Release(const QPoint &p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The released button is no longer among the held ones, hence NoButton as the second
        // value.
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    void Click(const QPoint &p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(map->viewport(), Qt::LeftButton, mods, p);
    }
    void RightClick(const QPoint &p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(map->viewport(), Qt::RightButton, mods, p);
    }
    // The indices come out in ascending order, whatever order the seats were selected in, so
    // expected lists must be written in ascending order too.
    std::vector<int> Selected() const
    {
        std::vector<int> s;
        for (int i = 0; i < table.GetCount(); ++i)
            if (table.IsSelected(i) == 1)
                s.push_back(i);
        return s;
    }
    // Pending events run first, then grab draws the viewport anew. This shows what the map would
    // draw now, not what is on the screen; ShownPixels is the helper that reads the window itself.
    QImage Grab()
    {
        QApplication::processEvents();
        return map->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    SeatTable table;
    // Initialised from table, so it has to be declared after it.
    TableSeatEdits edits{table};
    SeatTypeTable types;
    PlayGuideTable guides;
    int mode = SeatCreation;
    bool seatNumbers = true;
    bool playGuidesShown = true;
    bool seatTypesShown = true;
    std::unique_ptr<ui::ScriptedDialogs> m_dialogs;
    // Declared last, so that it would also be destroyed first, before the tables and switches it
    // refers to, if TearDown did not get to it.
    std::unique_ptr<SeatMapWnd> map;
};

TEST_F(SeatMapWndTest, HitTestTakesTheFirstSeatAndLeavesOutTheCellsBottomRow)
{
    Add(100, 100);
    Add(105, 100); // overlaps the first
    map->SetZoom(1.0);
    // The hit area runs from the seat's position to X + 10 and Y + 7. The seats cover X from 100
    // and from 105, so 107 lies in both and goes to the lower index, while 112 is past the first
    // seat's end at 110 and goes to the second.
    EXPECT_EQ(map->HitTest(107, 103), 0);
    EXPECT_EQ(map->HitTest(112, 103), 1);
    EXPECT_EQ(map->HitTest(100, 107), 0); // both ends of the hit area count
    EXPECT_EQ(map->HitTest(110, 100), 0);
    EXPECT_EQ(map->HitTest(104, 108), -1); // drawn, but not a hit
    EXPECT_EQ(map->HitTest(99, 103), -1);
    EXPECT_EQ(map->HitTest(116, 103), -1);
}

TEST_F(SeatMapWndTest, ClickOnEmptySpaceClearsCurrentAndSelectionWithoutPicking)
{
    Row(3);
    map->SetZoom(1.0);
    // One seat is current and another selected, because the two states are separate: a click that
    // cleared just one of them would fail here.
    table.SetCurrent(1);
    table.SetSelected(2, 1);
    QSignalSpy picked(map.get(), &SeatMapWnd::seatPicked);
    Click(At(150, 150));
    EXPECT_EQ(table.GetCurrent(), -1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(SeatMapWndTest, PlainClickMakesTheSeatCurrentAndOnItsPointAlsoSelected)
{
    Row(3);
    map->SetZoom(1.0);
    QSignalSpy picked(map.get(), &SeatMapWnd::seatPicked);
    // Seat 1 covers X 110 to 120 and its point is (113, 103). The click at (116, 105) is inside
    // the seat but off that point, so the seat becomes current without being selected. This agrees
    // with the band's rule, a click being a band whose two corners coincide.
    Click(At(116, 105));
    EXPECT_EQ(table.GetCurrent(), 1);
    EXPECT_TRUE(Selected().empty());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);

    Click(At(123, 103)); // seat 2's point (X + 3, Y + 3)
    EXPECT_EQ(table.GetCurrent(), 2);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    // The map shows it at once: the current seat's interior in the selection colour.
    const QRect cell = SeatMapPainter::CellRect(map->Geometry(), map->ClientSize(), 120, 100);
    // Two pixels in from the corner is clear of the one-pixel frame. The mask drops the alpha
    // byte, which is 0xFF in an RGB32 image and need not match that of the colour constant.
    EXPECT_EQ(Grab().pixel(cell.left() + 2, cell.bottom() - 2) & 0xFFFFFF,
              SeatMapColors().select & 0xFFFFFF);
}

TEST_F(SeatMapWndTest, CtrlClickTogglesTheSeatAndOnEmptySpaceClearsAll)
{
    Row(3);
    map->SetZoom(1.0);
    table.SetSelected(0, 1);
    table.SetSelected(2, 1);
    // The click at (106, 105) is off seat 0's point (103, 103), so with Ctrl the whole hit area
    // toggles. Seat 0 starts selected and is taken out, leaving 2; the second click puts it back.
    // It is current both times, even while it is not selected.
    Click(At(106, 105), Qt::ControlModifier);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(table.GetCurrent(), 0);
    Click(At(106, 105), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(table.GetCurrent(), 0);
    EXPECT_FALSE(map->HasAnchor());
    Click(At(150, 150), Qt::ControlModifier);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(table.GetCurrent(), -1);
}

TEST_F(SeatMapWndTest, BandSelectsSeatsWhosePointLiesInsideAndIsErasedAtRelease)
{
    Row(5); // points (103 + 10i, 103)
    map->SetZoom(1.0);
    const QPoint from = At(112, 101);
    const QPoint to = At(133, 112); // below the seats, over the background
    // The press falls on seat 1, which covers X 110 to 120: a band may start on a seat as well as
    // on the background.
    Press(from);
    EXPECT_TRUE(map->HasAnchor());
    Drag(At(125, 104));
    Drag(to);
    // The band keeps the pixels of press and pointer as its corners, both included, and normalised
    // so that dragging up or left gives a proper rectangle too.
    const QRect band = map->ShownBand();
    EXPECT_EQ(band, QRect(from, to).normalized());
    QImage during = Grab();
    // The outline inverts the background under it.
    EXPECT_EQ(during.pixel(band.left() + 2, band.bottom()) & 0xFFFFFF, 0x050505u);
    Release(to);
    EXPECT_TRUE(map->ShownBand().isNull());
    EXPECT_FALSE(map->HasAnchor());
    // The band spans X 112 to 133. The points at 113, 123 and 133 are in it, the last exactly on
    // the edge, which counts; those of seat 0 at 103 and seat 4 at 143 are outside.
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    // The same pixel is 0xFAFAFA without the band, and 0xFF - 0xFA = 0x05 for each channel gives
    // the 0x050505 seen above while it was drawn.
    EXPECT_EQ(Grab().pixel(band.left() + 2, band.bottom()) & 0xFFFFFF, 0xFAFAFAu);
    EXPECT_EQ(map->LastRelease(), (WorldPoint{133, 112}));
}

// The band takes the seats whose point (X + 3, Y + 3) lies between the world
// points of its press and release, wherever the seats lie: across many buckets
// of the position index and at the ends of 32-bit positions.
TEST_F(SeatMapWndTest, BandSelectsTheSeatsWhosePointItHoldsWhereverTheyLie)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<int, int>> seats;
        std::size_t inWholeBand; // at least, in a band over the whole window
    };
    std::vector<std::pair<int, int>> grid;
    // 30 rows of 60 make 1800 seats. X is shifted by 0, 1 or 2 from row to row, so the points do
    // not all line up in columns and a band's edge cuts the rows differently.
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 60; ++c)
            grid.emplace_back(10 * c + (r % 3), 12 * r);
    // Seats at both limits stretch the extent over the full 32-bit range, where a sum such as X +
    // 3 or a width no longer fits into 32 bits.
    const int most = std::numeric_limits<int32_t>::max();
    const int least = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {"a wide hall", grid, 1500},
        {"the ends of 32 bits",
         {{most - 10, most - 8},
          {least, least},
          {0, 0},
          {most - 2000, most - 100},
          {least + 5, 7},
          {most, least},
          {1000, -1000},
          {-50000000, 3000}},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Indices start from 0 again for each case; the SetZoom below then fits the view to the
        // new seats.
        table.RemoveAllSeats();
        for (const auto &[x, y] : c.seats)
            Add(x, y);
        map->SetZoom(1.0);
        const QSize size = map->ClientSize();
        // Nearly the whole client, a block in the middle, and an upright strip. QRect takes both
        // corners as included, so the strip from width / 2 to width / 2 + 3 is four pixels wide.
        const QRect bands[] = {QRect(QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)),
                               QRect(QPoint(size.width() / 4, size.height() / 3),
                                     QPoint(size.width() * 3 / 4, size.height() / 2)),
                               QRect(QPoint(size.width() / 2, 2),
                                     QPoint(size.width() / 2 + 3, size.height() - 3))};
        for (const QRect &band : bands) {
            table.ClearSelection();
            // The world corners are worked out through the same ScreenToWorld as the map offers,
            // before the press. With 32-bit extents a pixel stands for millions of units, so
            // corners calculated here in some other way might round differently.
            const WorldPoint from = map->ScreenToWorld(band.topLeft());
            const WorldPoint to = map->ScreenToWorld(band.bottomRight());
            Press(band.topLeft());
            Drag(band.bottomRight());
            Release(band.bottomRight());
            // The expected seats come from a plain walk over the table, independent of the
            // position index, and in the ascending order that Selected gives.
            std::vector<int> expected;
            for (int i = 0; i < table.GetCount(); ++i) {
                // Widened before the addition: for the seat at the largest 32-bit X, adding 3
                // would overflow an int.
                const int64_t x = int64_t(table.SeatAt(i).x) + 3;
                const int64_t y = int64_t(table.SeatAt(i).y) + 3;
                if (x >= std::min(from.x, to.x) && x <= std::max(from.x, to.x) &&
                    y >= std::min(from.y, to.y) && y <= std::max(from.y, to.y))
                    expected.push_back(i);
            }
            EXPECT_EQ(Selected(), expected);
            // Guards against a comparison of two empty lists. The loop variable is a reference, so
            // comparing addresses tells whether this is the first band, the one over the whole
            // window, which must hold at least 1500 grid seats or three of the far-flung ones.
            if (&band == &bands[0]) {
                EXPECT_GE(expected.size(), c.inWholeBand);
            }
        }
    }
}

TEST_F(SeatMapWndTest, BandIsNotDrawnWithCtrlOrShiftAndNeedsAPlainPress)
{
    Row(5);
    map->SetZoom(1.0);
    // A Ctrl press (on empty space) sets no anchor: nothing is selected at release.
    Press(At(145, 112), Qt::ControlModifier);
    Drag(At(112, 101), Qt::ControlModifier);
    EXPECT_TRUE(map->ShownBand().isNull());
    Release(At(112, 101), Qt::ControlModifier);
    EXPECT_TRUE(Selected().empty());
    // A plain press with Shift held while dragging: no band, but the release
    // still selects what the band covers.
    Press(At(145, 112));
    Drag(At(112, 101), Qt::ShiftModifier);
    EXPECT_TRUE(map->ShownBand().isNull());
    Release(At(112, 101), Qt::ShiftModifier);
    // The band runs from X 145 back to 112 and holds the points at 113, 123, 133 and 143. Seat 0's
    // point at 103 lies outside. Shift hides the outline but does not alter the rule.
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SeatMapWndTest, BandOnFloorTwoSelectsOnlyFloorTwoSeats)
{
    Add(100, 100, 1);
    Add(110, 100, 1);
    Add(100, 100, 2);
    Add(110, 100, 2);
    map->SetFloor(2);
    map->SetZoom(1.0);
    Press(At(100, 100));
    Drag(At(120, 106));
    Release(At(120, 106));
    // Seats 0 and 1 lie at the very same places on floor 1, so they would be in the list if the
    // band did not look at the floor.
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
}

TEST_F(SeatMapWndTest, ClickOnAShownSeatIsNotHiddenByAnotherFloorsSeat)
{
    Add(100, 100, 1);
    Add(100, 100, 2);
    map->SetFloor(2);
    map->SetZoom(1.0);
    // Both seats cover this point, and by index alone the first would win. The shown floor is
    // taken into account before the first seat is chosen, for clicks and tips alike.
    Click(At(105, 105));
    EXPECT_EQ(table.GetCurrent(), 1);
    EXPECT_EQ(map->TipText(At(105, 105)), QStringLiteral("2階 A列 1番"));
}

TEST_F(SeatMapWndTest, AShownTipFollowsTheMouseFromSeatToSeat)
{
    Row(3);
    map->SetZoom(1.0);
    Send(QEvent::MouseMove, At(105, 104), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(QToolTip::isVisible()); // a move alone brings no tip

    const QPoint first = At(105, 104);
    // Qt sends this event when the pointer has rested for a while. Sending it by hand avoids the
    // wait.
    QHelpEvent help(QEvent::ToolTip, first, map->viewport()->mapToGlobal(first));
    QCoreApplication::sendEvent(map->viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("A列 1番")));

    // No second help event is sent, so the new text can come just from the handling of the move
    // while a tip is up.
    Send(QEvent::MouseMove, At(115, 104), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("A列 2番")));
    // The tip belongs to the application and not to the map. Left open, it would break the check
    // for no visible tip if this test ran again.
    QToolTip::hideText();
}

TEST_F(SeatMapWndTest, RightClickKeepsASelectionItFallsOnAndClearsOtherwise)
{
    Row(4);
    map->SetZoom(1.0);
    table.SetSelected(1, 1);
    table.SetSelected(2, 1);
    QSignalSpy picked(map.get(), &SeatMapWnd::seatPicked);
    RightClick(At(125, 104));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(table.GetCurrent(), 2);
    EXPECT_EQ(picked.count(), 1);
    // Below the hit area but within Y + 10 of a selected seat: no seat is hit,
    // the selection stays for the menu's command.
    RightClick(At(125, 109));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(table.GetCurrent(), -1);
    EXPECT_EQ(picked.count(), 1);
    RightClick(At(135, 105)); // seat 3, not selected
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(table.GetCurrent(), 3);
    RightClick(At(105, 105), Qt::ControlModifier); // Ctrl adds
    EXPECT_EQ(Selected(), std::vector<int>{0});
    // Each of the four right clicks opened the menu of seat creation, the fixture's default mode,
    // including the one that hit no seat. The scripted dialogs record the menu's ID.
    EXPECT_EQ(m_dialogs->MenusShown(), QStringList(4, QStringLiteral("179")));
}

TEST_F(SeatMapWndTest, RightClickOverASelectedSeatOfAHiddenFloorClearsTheSelection)
{
    Add(100, 100, 1); // selected, on floor 1
    // Seat 2 at (90, 90) reaches X 100, so the pointer at (105, 105) is over neither of floor 2's
    // seats; just floor 1's seat 0 lies there.
    Add(200, 200, 2); // selected, on floor 2, where the pointer is not
    Add(90, 90, 2);
    map->SetFloor(2);
    map->SetZoom(1.0);
    table.SetSelected(0, 1);
    table.SetSelected(1, 1);
    // Floor 1's selected seat lies under the pointer but is not shown.
    RightClick(At(105, 105));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(table.GetCurrent(), -1);

    table.SetSelected(1, 1);
    table.SetSelected(0, 1);
    // The selection is kept as a whole: seat 0 stays selected although its floor is not shown, as
    // long as the seat under the pointer is a shown and selected one.
    RightClick(At(205, 205)); // the shown selected seat keeps the selection
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
}

// The texts and command IDs of a menu, submenus indented.
QStringList Describe(QMenu *menu, const QString &indent = QString())
{
    QStringList out;
    // A submenu gives a line with its text and no ID, followed by its own entries two spaces
    // further in, through recursion.
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << indent + QStringLiteral("-");
        else if (a->menu())
            out << indent + a->text() << Describe(a->menu(), indent + QStringLiteral("  "));
        else
            out << indent + a->text() + QStringLiteral(" ") +
                       QString::number(CommandTable::IdOf(a));
    }
    return out;
}

TEST_F(SeatMapWndTest, EachModeHasItsMenu)
{
    Row(2);
    map->SetZoom(1.0);
    // Indexed by the mode's value, as ids is below, so both must keep the order from SeatCreation
    // to ReservationList. A mode added between them needs an entry in each.
    const QStringList expected[] = {
        {QStringLiteral("元に戻す(&U) \tCtrl + Z 57643"),
         QStringLiteral("やり直し(&R) \tCtrl + Y 32900"), QStringLiteral("座席編集(&E) 32807"),
         QStringLiteral("追加(&I) 32805"), QStringLiteral("移動(&M) 32820"),
         QStringLiteral("削除(&D) 32771"), QStringLiteral("-"),
         QStringLiteral("右側に通路挿入(&W)"), QStringLiteral("  全ての階(&A) 32790"),
         QStringLiteral("  現在の階(&C) 32791"), QStringLiteral("  上下通路内(&B) 32792"),
         QStringLiteral("下に通路挿入(&B) 32778")},
        {QStringLiteral("元に戻す(&U) Ctrl + Z 57643"), QStringLiteral("販売入力(&N) 32803")},
        {QStringLiteral("元に戻す(&U) \tCtrl + Z 57643")},
        {QStringLiteral("元に戻す(&U) \tCtrl + Z 57643"), QStringLiteral("-"),
         QStringLiteral("クリアー(&C) 57632")},
    };
    const char *ids[] = {"179", "184", "183", "199"};
    QSignalSpy points(map.get(), &SeatMapWnd::contextPoint);
    for (int m = SeatCreation; m <= ReservationList; ++m) {
        mode = m;
        QStringList shown;
        // The queued function stands in for the user. It sees the menu as built, notes its entries
        // and returns no action, so no command is run.
        m_dialogs->QueueMenu([&shown](QMenu *menu) {
            shown = Describe(menu);
            return nullptr;
        });
        // Seat 0 is current beforehand and the click is on seat 1 (X 110 to 120), so the current
        // seat afterwards tells whether the mode acted on the click.
        table.SetCurrent(0);
        map->ShowContextMenu(Qt::NoModifier, At(116, 104));
        EXPECT_EQ(m_dialogs->MenusShown().last(), QString::fromLatin1(ids[m]));
        EXPECT_EQ(shown, expected[m]) << m;
        // The reservation list's menu leaves the map's seats alone.
        EXPECT_EQ(table.GetCurrent(), m == ReservationList ? 0 : 1) << m;
    }
    // Only seat creation tells the view where the click was, for adding a seat.
    ASSERT_EQ(points.count(), 1);
    // The signal carries the world point, (116, 104), and not the client pixel that was clicked.
    EXPECT_EQ(points.at(0).at(0).toPoint(), QPoint(116, 104));
}

TEST_F(SeatMapWndTest, MenuCommandsRunThroughTheCommandTable)
{
    Row(2);
    map->SetZoom(1.0);
    int added = 0;
    CommandTable::Instance().Register(cmd::SeatAdd, CommandOwner::Document, [&] { ++added; });
    m_dialogs->QueueMenu([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (CommandTable::IdOf(a) == cmd::SeatAdd)
                return a;
        // The cast gives both returns the type QAction *; with a bare nullptr the lambda's return
        // type could not be deduced.
        return static_cast<QAction *>(nullptr);
    });
    RightClick(At(150, 150));
    // The count is checked right after the click, so the chosen command has to run before the
    // right click's handling returns.
    EXPECT_EQ(added, 1);
}

TEST_F(SeatMapWndTest, MoveToolMovesTheSeatOneUndoStepPerDragStep)
{
    Row(3);
    map->SetZoom(1.0);
    QSignalSpy tool(map.get(), &SeatMapWnd::toolModeChanged);
    QSignalSpy status(map.get(), &SeatMapWnd::statusText);
    QSignalSpy moved(map.get(), &SeatMapWnd::seatsMoved);
    QSignalSpy picked(map.get(), &SeatMapWnd::seatPicked);
    map->SetToolMode(SeatMapWnd::MoveTool);
    ASSERT_EQ(tool.count(), 1);
    EXPECT_EQ(tool.at(0).at(0).toInt(), 1);

    // The seat is held where it was grabbed, 5 right of and 4 below its position (110, 100). The
    // pointer at (118, 110) therefore puts it at (113, 106), and at (125, 120) at (120, 116).
    Press(At(115, 104));
    EXPECT_EQ(table.GetCurrent(), 1);
    EXPECT_EQ(map->OutlinedSeat(), 1);
    Drag(At(118, 110));
    Drag(At(118, 110)); // no movement: no step
    Drag(At(125, 120));
    EXPECT_EQ(table.GetUndoCount(), 2);
    EXPECT_EQ(table.SeatAt(1).x, 120);
    EXPECT_EQ(table.SeatAt(1).y, 116);
    EXPECT_EQ(picked.count(), 2);
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.last().at(0).toInt(), 2);
    EXPECT_EQ(status.last().at(1).toString(), QStringLiteral(" マウス座標　X=125  Y=120"));
    Release(At(125, 120));
    // The tool serves for one drag: the release switches back to selecting. The move is reported
    // once, at the end, and not for each of the two steps.
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::SelectTool);
    EXPECT_EQ(tool.last().at(0).toInt(), 0);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(map->OutlinedSeat(), -1);
    // Nothing but the position changed.
    EXPECT_EQ(table.SeatAt(1).floor, 1);
    EXPECT_STREQ(table.SeatAt(1).seatLabel, "2");
    // Takes back the second step alone, from Y 116 to 106; the next Undo brings the seat home to
    // (110, 100).
    table.Undo();
    EXPECT_EQ(table.SeatAt(1).y, 106);
    table.Undo();
    EXPECT_EQ(table.SeatAt(1).x, 110);
    EXPECT_EQ(table.SeatAt(1).y, 100);
}

// The arrows step the current seat to the nearest seat in their direction on
// the shown floor, as a plain click on it would: it alone is selected. A row's
// next seat wins over the next row's, also across an aisle.
TEST_F(SeatMapWndTest, ArrowKeysStepToTheNeighbouringSeatOfTheShownFloor)
{
    // Rows at Y 100 and 110: seats at X 100, 110, an aisle, 140, 150; a third
    // row on floor 2 under them.
    const int xs[] = {100, 110, 140, 150};
    // Indices 0 to 3 are the row at Y 100 and 4 to 7 the one at Y 110; the floor 2 seats that
    // follow are 8 to 11. Down from seat 1 therefore leads to 5.
    for (int y : {100, 110})
        for (int x : xs)
            Add(x, y);
    for (int x : xs)
        Add(x, 120, 2);
    map->SetZoom(1.0);
    QSignalSpy picked(map.get(), &SeatMapWnd::seatPicked);
    struct Step
    {
        int from;
        Qt::Key key;
        int to;
    } steps[] = {
        {-1, Qt::Key_Right, 0},                        // no current seat: the first seat shown
        {0, Qt::Key_Right, 1},  {1, Qt::Key_Right, 2}, // across the aisle
        {3, Qt::Key_Right, 3},                         // the row's end
        {2, Qt::Key_Left, 1},   {0, Qt::Key_Left, 0},
        {1, Qt::Key_Down, 5},   {5, Qt::Key_Down, 5}, // floor 2 is not shown
        {6, Qt::Key_Up, 2},     {4, Qt::Key_Up, 0},
    };
    map->SetFloor(1);
    map->SetZoom(1.0);
    map->setFocus();
    for (const Step &step : steps) {
        table.SetCurrent(step.from);
        table.ClearSelection();
        // Seat 7 is a marker. A key that moves the current seat replaces the selection, so 7 goes;
        // a key with nowhere to go must leave it selected and send no signal.
        table.SetSelected(7, 1);
        picked.clear();
        QTest::keyClick(map.get(), step.key);
        EXPECT_EQ(table.GetCurrent(), step.to) << step.from << " " << step.key;
        if (step.to != step.from) {
            EXPECT_EQ(Selected(), std::vector<int>{step.to}) << step.from;
            ASSERT_EQ(picked.count(), 1) << step.from;
            EXPECT_EQ(picked.at(0).at(0).toInt(), step.to);
        } else {
            EXPECT_EQ(Selected(), std::vector<int>{7}) << step.from;
            EXPECT_EQ(picked.count(), 0) << step.from;
        }
    }
    // On floor 2 alone the arrows stay there.
    map->SetFloor(2);
    table.SetCurrent(-1);
    QTest::keyClick(map.get(), Qt::Key_Down);
    // With no current seat the key's direction does not matter: Down picks the first seat of the
    // shown floor, as Right did on floor 1.
    EXPECT_EQ(table.GetCurrent(), 8);
    QTest::keyClick(map.get(), Qt::Key_Right);
    QTest::keyClick(map.get(), Qt::Key_Up);
    // Right went from 8 to 9. Up stays there, since the rows above belong to floor 1, which is no
    // longer shown.
    EXPECT_EQ(table.GetCurrent(), 9);
    EXPECT_EQ(table.GetUndoCount(), 0);
}

// Shift with an arrow, or with a click, keeps what is selected and adds the
// seat it goes to, the seat it leaves staying selected; a plain arrow picks
// one seat again.
TEST_F(SeatMapWndTest, ShiftExtendsTheSelectionFromTheCurrentSeatByArrowAndByClick)
{
    Row(6);
    map->SetZoom(1.0);
    map->setFocus();
    // Seat 1 is current but not selected. The first Shift step must take it into the selection
    // along with seat 2, which is why that step expects both.
    table.SetCurrent(1);
    // The steps form one chain, each starting from the current seat and selection the one before
    // left behind, so their order cannot be changed freely.
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int current;
        std::vector<int> selected;
    } steps[] = {
        {Qt::Key_Right, Qt::ShiftModifier, 2, {1, 2}},
        {Qt::Key_Right, Qt::ShiftModifier, 3, {1, 2, 3}},
        {Qt::Key_Right, Qt::NoModifier, 4, {4}},
        {Qt::Key_Left, Qt::ShiftModifier, 3, {3, 4}},
        {Qt::Key_Up, Qt::ShiftModifier, 3, {3, 4}}, // no seat above: nothing changes
    };
    for (const Step &step : steps) {
        QTest::keyClick(map.get(), step.key, step.mods);
        EXPECT_EQ(table.GetCurrent(), step.current) << step.key;
        EXPECT_EQ(Selected(), step.selected) << step.key;
    }
    Click(At(103, 103), Qt::ShiftModifier); // seat 0
    EXPECT_EQ(table.GetCurrent(), 0);
    // Shift with a click adds the clicked seat and keeps the one it leaves, but does not fill the
    // gap: seats 1 and 2 lie between 0 and 3 and stay unselected.
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3, 4}));
    Click(At(153, 103)); // a plain click picks seat 5 alone
    EXPECT_EQ(Selected(), std::vector<int>{5});
    EXPECT_EQ(table.GetUndoCount(), 0);
}

TEST_F(SeatMapWndTest, ArrowKeysScrollTheSteppedToSeatIntoSight)
{
    Row(30); // X 100 to 390
    map->SetZoom(4.0);
    table.SetCurrent(0);
    const int left = map->Geometry().Viewport().left;
    // 29 steps lead from seat 0 at X 100 to seat 29 at X 390. At 400 % the view holds a fraction
    // of the row, so it has to scroll on the way.
    for (int i = 0; i < 29; ++i)
        QTest::keyClick(map.get(), Qt::Key_Right);
    EXPECT_EQ(table.GetCurrent(), 29);
    EXPECT_GT(map->Geometry().Viewport().left, left);
    const QPoint corner = map->WorldToScreen(table.SeatAt(29).x, table.SeatAt(29).y);
    EXPECT_TRUE(map->viewport()->rect().contains(corner));
}

// Esc ends a rubber band or a drag: the release then selects or moves
// nothing, and a dragged seat is back where it was with nothing to undo.
TEST_F(SeatMapWndTest, EscEndsABandOrADragWithoutChangingAnything)
{
    Row(3);
    map->SetZoom(1.0);
    // Starts on the background above and left of the row. The band to (125, 108) would hold the
    // points of all three seats, at X 103, 113 and 123, so an empty selection at the end shows
    // that Esc really dropped it.
    Press(At(95, 95));
    Drag(At(125, 108));
    EXPECT_FALSE(map->ShownBand().isNull());
    QTest::keyClick(map.get(), Qt::Key_Escape);
    EXPECT_TRUE(map->ShownBand().isNull());
    EXPECT_FALSE(map->HasAnchor());
    Drag(At(130, 108)); // the button is still down: no band comes back
    EXPECT_TRUE(map->ShownBand().isNull());
    Release(At(130, 108));
    EXPECT_TRUE(Selected().empty());

    QSignalSpy moved(map.get(), &SeatMapWnd::seatsMoved);
    map->SetToolMode(SeatMapWnd::MoveTool);
    Press(At(115, 104));
    Drag(At(118, 110));
    Drag(At(125, 120));
    // Makes sure there is something to take back: the drag has left two undo steps by now.
    ASSERT_EQ(table.GetUndoCount(), 2);
    QTest::keyClick(map.get(), Qt::Key_Escape);
    EXPECT_EQ(table.SeatAt(1).x, 110);
    EXPECT_EQ(table.SeatAt(1).y, 100);
    EXPECT_EQ(table.GetUndoCount(), 0);
    // A cancelled drag is not an ordinary undo: its steps vanish from the redo side as well, so
    // Ctrl+Y cannot bring the move back.
    EXPECT_EQ(table.GetRedoCount(), 0);
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::SelectTool);
    EXPECT_EQ(map->OutlinedSeat(), -1);
    // The button is still down as far as the map knows. Neither this move nor the release may take
    // hold of the seat again.
    Drag(At(140, 130));
    Release(At(140, 130));
    EXPECT_EQ(table.SeatAt(1).x, 110);
    EXPECT_EQ(table.GetUndoCount(), 0);
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(SeatMapWndTest, MoveDragFromEmptySpaceMovesNothingAndEndsTheTool)
{
    Row(3);
    map->SetZoom(1.0);
    QSignalSpy moved(map.get(), &SeatMapWnd::seatsMoved);
    map->SetToolMode(SeatMapWnd::MoveTool);
    Press(At(150, 150));
    Drag(At(160, 160));
    Release(At(160, 160));
    EXPECT_EQ(table.GetUndoCount(), 0);
    // The release ends the tool even though no seat was held; otherwise the next press would
    // unexpectedly start a move.
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::SelectTool);
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(SeatMapWndTest, SeatDraggedOutOfTheExtentStaysReachable)
{
    Row(3);
    map->SetZoom(1.0);
    // Read before the drag, because the extent grows with the seat.
    const int right = map->Geometry().Extent().right;
    map->SetToolMode(SeatMapWnd::MoveTool);
    Press(At(125, 104));
    // Past the right edge of the window.
    const QPoint outside(map->viewport()->width() + 200, At(125, 104).y());
    Drag(outside);
    Release(outside);
    // The pointer kept its Y, so the seat is still at Y 100 and its point at (x + 3, 103). The
    // extent now ends 22 units right of the seat, which leaves it inside the map and open to a
    // hit.
    const int x = table.SeatAt(2).x;
    EXPECT_GT(x, right);
    EXPECT_EQ(map->Geometry().Extent().right, x + 22);
    EXPECT_EQ(map->HitTest(x + 3, 103), 2);
}

TEST_F(SeatMapWndTest, TooltipTextsByMode)
{
    SetTypeColour(types, 1, MakeColorRef(1, 2, 3), "S席");
    SetGuideColour(guides, 4, MakeColorRef(1, 2, 3), "チケット館");
    SeatRecord s = MakeSeat(100, 100, 2, "Ｂ", "12");
    s.seatType = 1;
    s.playGuide = 4;
    s.reservationMethod = ReservationPhone;
    table.AddSeat(&s);
    // The same record is changed and added again: first sold with type and guide, then unsold with
    // a type alone, then unsold with a guide alone. TipText meets one seat for each combination.
    s.x = 110;
    s.seatType = 1;
    s.playGuide = -1;
    s.reservationMethod = 0;
    table.AddSeat(&s);
    s.x = 120;
    s.seatType = -1;
    s.playGuide = 4;
    table.AddSeat(&s);
    map->SetZoom(1.0);
    // Worked out once, since a change of mode does not alter the geometry.
    const QPoint sold = At(105, 104), typed = At(115, 104), untyped = At(125, 104);

    mode = SeatCreation;
    EXPECT_EQ(map->TipText(sold), QStringLiteral("2階 Ｂ列 12番"));
    EXPECT_EQ(map->TipText(At(150, 150)), QString());
    mode = PerformanceCreation;
    EXPECT_EQ(map->TipText(sold),
              QStringLiteral("2階 Ｂ列 12番\r\n席種：S席\r\nプレイガイド：チケット館"));
    EXPECT_EQ(map->TipText(typed), QStringLiteral("2階 Ｂ列 12番\r\n席種：S席"));
    // This seat does have play guide 4, but without a seat type the guide is not named either.
    EXPECT_EQ(map->TipText(untyped), QStringLiteral("2階 Ｂ列 12番"));
    mode = Reservation;
    EXPECT_EQ(map->TipText(sold), QStringLiteral("2階 Ｂ列 12番\r\n販売済み"));
    EXPECT_EQ(map->TipText(typed), QStringLiteral("2階 Ｂ列 12番\r\n未販売"));
    mode = ReservationList;
    EXPECT_EQ(map->TipText(sold), QStringLiteral("2階 Ｂ列 12番"));
}

void Wheel(SeatMapWnd &map, const QPoint &pos, int delta, Qt::KeyboardModifiers mods)
{
    // Qt counts wheel angles in eighths of a degree, so 120 is one notch of a usual mouse;
    // positive turns away from the user. The pixel delta stays empty, as for a mouse without fine
    // scrolling.
    QWheelEvent e(QPointF(pos), map.viewport()->mapToGlobal(QPointF(pos)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map.viewport(), &e);
}

TEST_F(SeatMapWndTest, CtrlWheelZoomsAboutThePointerWithinTheLimits)
{
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            Add(10 * x, 10 + 10 * y);
    // From 200 % on the scroll bars show, so the client keeps its size.
    map->SetZoom(1.0);
    map->SetZoom(2.0);
    QSignalSpy zoomed(map.get(), &SeatMapWnd::zoomChanged);
    // Away from the middle of the client, so that a zoom about the centre would shift the world
    // point under it and fail the check.
    const QPoint pointer(150, 120);
    const WorldPoint before = map->ScreenToWorld(pointer);
    Wheel(*map, pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(map->GetZoom(), 4.0);
    EXPECT_EQ(zoomed.count(), 1);
    const WorldPoint after = map->ScreenToWorld(pointer);
    // World points are whole units, so the rounding of the view's position may shift the point by
    // one.
    EXPECT_LE(std::abs(after.x - before.x), 1);
    EXPECT_LE(std::abs(after.y - before.y), 1);
    // Each notch doubles the zoom: 4, 8, 16, and the remaining three notches change nothing.
    for (int i = 0; i < 5; ++i)
        Wheel(*map, pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(map->GetZoom(), 16.0);
    // Five notches lead from 16 down to 0.5; the last two meet the lower limit.
    for (int i = 0; i < 7; ++i)
        Wheel(*map, pointer, -120, Qt::ControlModifier);
    EXPECT_EQ(map->GetZoom(), 0.5);
}

TEST_F(SeatMapWndTest, WheelAndScrollBarsMoveTheViewport)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            Add(10 * x, 10 + 10 * y);
    map->SetZoom(1.0);
    EXPECT_EQ(map->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const WorldRect whole = map->Geometry().Viewport();
    Wheel(*map, QPoint(100, 100), -120, Qt::NoModifier);
    EXPECT_EQ(map->Geometry().Viewport(), whole); // nowhere to go at 100 %

    map->SetZoom(2.0);
    EXPECT_EQ(map->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(map->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QScrollBar *v = map->verticalScrollBar();
    const WorldRect ext = map->Geometry().Extent();
    WorldRect vp = map->Geometry().Viewport();
    // The bar works in world units: its value is the view's distance from the top of the extent,
    // and its maximum the part of the extent that does not fit into the view.
    EXPECT_EQ(v->maximum(), ext.Height() - vp.Height());
    EXPECT_EQ(v->pageStep(), vp.Height());
    EXPECT_EQ(v->value(), vp.top - ext.top);

    Wheel(*map, QPoint(100, 100), -120, Qt::NoModifier);
    EXPECT_GT(map->Geometry().Viewport().top, vp.top);
    vp = map->Geometry().Viewport();
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One arrow step is 10 world units, whatever the zoom.
    EXPECT_EQ(map->Geometry().Viewport().top, vp.top + 10);
    EXPECT_EQ(v->value(), map->Geometry().Viewport().top - ext.top);
    vp = map->Geometry().Viewport();
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page action moves by half the view's height, although pageStep reports the full height,
    // which sizes the handle. The step stops at the top of the extent.
    EXPECT_EQ(map->Geometry().Viewport().top, std::max(ext.top, vp.top - vp.Height() / 2));
    v->setSliderPosition(v->maximum());
    // At the maximum the view's bottom meets the extent's bottom exactly, as the maximum is the
    // difference of their heights.
    EXPECT_EQ(map->Geometry().Viewport().bottom, ext.bottom);
}

TEST_F(SeatMapWndTest, MoveButtonFollowsTheToolMode)
{
    Row(2);
    map->SetZoom(1.0);
    // Stands in for the application's own handler. The click runs this command, the command
    // changes the tool, and the button's checked state follows the tool.
    CommandTable::Instance().Register(cmd::SeatMove, CommandOwner::View, [this] {
        map->SetToolMode(map->GetToolMode() == 0 ? 1 : 0);
    });
    QPushButton button(QStringLiteral("移動"));
    map->BindMoveButton(&button);
    button.click();
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::MoveTool);
    EXPECT_TRUE(button.isChecked());
    Press(At(150, 150));
    Release(At(150, 150));
    // Nobody clicked the button here. The release ended the tool, and the button came up with it.
    EXPECT_FALSE(button.isChecked());
    // Pressed again while moving, it goes back to select.
    button.click();
    button.click();
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::SelectTool);
    EXPECT_FALSE(button.isChecked());
}

} // namespace

// The window draws the map into an image of its own and copies it: what shows
// is what the painter draws of the whole map, at zooms where cells are large,
// a few pixels and less than a pixel, and after a click has repainted a part.
TEST_F(SeatMapWndTest, TheScreenShowsThePainterDrawingAtEveryZoom)
{
    mode = Reservation;
    // 30 rows of 100 seats on alternating floors; every third seat is sold and every fourth has a
    // type. The steps of 30 and 90 units spread them over about 2970 by 2610 units.
    for (int i = 0; i < 3000; ++i) {
        SeatRecord s = MakeSeat(30 * (i % 100), 90 * (i / 100), 1 + i % 2, "A",
                                std::to_string(i % 100 + 1).c_str());
        s.reservationMethod = i % 3 == 0 ? 1 : 0;
        s.seatType = i % 4 == 0 ? 1 : -1;
        table.AddSeat(&s);
    }
    SetTypeColour(types, 1, MakeColorRef(240, 200, 120));
    // Builds the scene and the painter anew at each call, so it shows the table as it is at that
    // moment and owes nothing to pixels kept from an earlier paint.
    auto drawn = [&] {
        SeatMapScene scene;
        scene.seats = &table;
        scene.seatTypes = &types;
        scene.playGuides = &guides;
        scene.mode = mode;
        QImage image(map->ClientSize(), QImage::Format_RGB32);
        SeatMapPainter plain;
        plain.SetPlainDrawing(true);
        QPainter p(&image);
        plain.Paint(p, scene, map->Geometry(), map->ClientSize(),
                    QRect(QPoint(0, 0), map->ClientSize()));
        // The returned value is made before the local painter is destroyed, so painting is ended
        // explicitly first.
        p.end();
        return image;
    };
    for (double zoom : {0.5, 1.0, 4.0, 16.0}) {
        map->SetZoom(zoom);
        EXPECT_EQ(ImageDiff(Grab(), drawn()), "") << zoom;
    }
    // A click changes the current seat and the selection; the smallest zoom
    // paints again only around the seats it changed.
    for (double zoom : {0.5, 4.0}) {
        map->SetZoom(zoom);
        // Draws the map once at this zoom, so that the click finds an earlier drawing to update
        // rather than starting from nothing.
        Grab();
        const WorldPoint centre = map->Geometry().Viewport().Centre();
        Click(map->WorldToScreen(centre.x, centre.y));
        EXPECT_EQ(ImageDiff(Grab(), drawn()), "") << zoom;
        Click(map->WorldToScreen(centre.x + 40, centre.y), Qt::ControlModifier);
        EXPECT_EQ(ImageDiff(Grab(), drawn()), "") << zoom;
    }
}

namespace {

// Seats in rows of cols from (100, 100), 12 units apart, 10 between rows, with
// labels, seat types, play guides and a few sold.
void Grid(SeatMapWndTest *, SeatTable &table, SeatTypeTable &types, PlayGuideTable &guides,
          int cols, int rows)
{
    for (int t = 0; t < 3; ++t)
        SetTypeColour(types, t, MakeColorRef(90 + 50 * t, 200 - 40 * t, 150));
    for (int g = 0; g < 2; ++g)
        SetGuideColour(guides, g, MakeColorRef(30, 60 + 100 * g, 220));
    // Seats are added row by row, so in an empty table the seat in row r and column c gets the
    // index r * cols + c. The tests pick their seats by this.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            SeatRecord s = MakeSeat(100 + 12 * c, 100 + 10 * r, 1, std::to_string(r + 1).c_str(),
                                    std::to_string(c + 1).c_str());
            s.rowNo = r + 1;
            s.seatNo = c + 1;
            s.seatType = (r + c) % 3;
            // Every third column has a guide, alternating between the two: columns 0 and 6 get
            // guide 0, columns 3 and 9 guide 1. The others get -1, none.
            s.playGuide = c % 3 == 0 ? c % 2 : -1;
            s.reservationMethod = (r * cols + c) % 5 == 0 ? 1 : 0;
            table.AddSeat(&s);
        }
    // The history starts empty, so an Undo in a test takes back a change of that test.
    table.ClearUndo();
    table.BuildRowLabels();
}

} // namespace

// Checks partial repaints from two sides: the window's pixels must equal a fresh drawing, which
// shows that enough was painted, and the recorded paint region must fit the change, which shows
// how much was.
class SeatMapUpdateTest : public SeatMapWndTest
{
protected:
    void SetUp() override
    {
        SeatMapWndTest::SetUp();
        mode = Reservation;
    }
    // A client point on seat i's point (X + 3, Y + 3).
    QPoint On(int i) { return At(table.SeatAt(i).x + 3, table.SeatAt(i).y + 3); }
    QRect Whole() const { return map->viewport()->rect(); }
    // The window's pixels of the map, pending paints done, and what they were
    // painted in since the recorder started; the recorder ends here.
    QImage Shown(std::unique_ptr<PaintRecorder> &recorder, QRegion &painted)
    {
        // Comes first because it lets the pending paint events run; the region read before that
        // would miss them.
        QImage shown = ShownPixels(map->viewport());
        painted = recorder->painted;
        // The recorder must be gone before ExpectAsDrawn, whose fresh drawing sends the viewport a
        // paint event for its whole area.
        recorder.reset();
        return shown;
    }
    // The window's pixels of the map equal a fresh drawing of the whole map,
    // but where the floor's name lies over it.
    void ExpectAsDrawn(const QImage &shown)
    {
        // The tag's geometry is relative to the map, the grabbed pixels to the viewport, so the
        // viewport's offset is taken off. A fresh drawing of the viewport does not hold the tag,
        // hence its area is left out.
        const QRect tag = map->FloorTag()->geometry().translated(-map->viewport()->pos());
        EXPECT_EQ(ShownVsDrawn(map->viewport(), shown, tag), "");
    }
    static std::string Describe(const QRegion &r)
    {
        std::string out;
        for (const QRect &q : r)
            out += "(" + std::to_string(q.x()) + "," + std::to_string(q.y()) + " " +
                   std::to_string(q.width()) + "x" + std::to_string(q.height()) + ") ";
        return out;
    }
    // The band outlines the steps showed, which are painted besides the seats.
    QRegion bands;
    void NoteBand()
    {
        const QRect b = map->ShownBand();
        // The band without its inner rectangle is a ring one pixel wide. It has to be noted during
        // the drag, since the release erases the band.
        if (!b.isNull())
            bands += QRegion(b).subtracted(QRegion(b.adjusted(1, 1, -1, -1)));
    }
};

TEST_F(SeatMapUpdateTest, ClicksSelectionsAndEditsInPlaceRepaintOnlyTheCellsTheyChange)
{
    Grid(this, table, types, guides, 6, 3);
    // Selected seats away from the first click: that click clears them, so their cells have to be
    // repainted too, not just the clicked one.
    table.SetSelected(4, 1);
    table.SetSelected(13, 1);
    map->SetZoom(1.0);
    // Lets the first drawing of the whole map finish, so that it is not counted for the first
    // step.
    QApplication::processEvents();
    const QPoint empty = At(95, 135);

    struct Step
    {
        const char *what;
        std::function<void()> act;
    };
    auto edit = [this](int i, void (*change)(SeatRecord &)) {
        SeatRecord s = table.SeatAt(i);
        // The record is a copy, so the change reaches the table through SetSeat.
        change(s);
        table.SetSeat(s, i);
        map->SetZoom(map->GetZoom()); // as the views do after a document change
    };
    const Step steps[] = {
        {"click", [&] { Click(On(7)); }},
        {"click another seat", [&] { Click(On(8)); }},
        {"ctrl-click adds", [&] { Click(On(10), Qt::ControlModifier); }},
        {"ctrl-click takes away", [&] { Click(On(8), Qt::ControlModifier); }},
        {"ctrl-click on the background clears", [&] { Click(empty, Qt::ControlModifier); }},
        {"band",
         [&] {
             Press(At(98, 98));
             for (const QPoint &p : {At(120, 105), At(128, 115), At(138, 116)}) {
                 Drag(p);
                 NoteBand();
             }
             // The band from (98, 98) to (138, 116) holds the points at X 103, 115 and 127 in the
             // rows at Y 103 and 113: seats 0 to 2 and 6 to 8. The fourth column's point at 139 is
             // just outside.
             Release(At(138, 116));
         }},
        {"arrow key", [&] { QTest::keyClick(map.get(), Qt::Key_Right); }},
        {"sale", [&] { edit(3, [](SeatRecord &s) { s.reservationMethod = 1; }); }},
        {"seat type and label",
         [&] {
             // Seat 14 is row 2, column 2, with type (2 + 2) % 3 = 1 and label "3", so both
             // assignments are real changes and the cell has to be repainted.
             edit(14, [](SeatRecord &s) {
                 s.seatType = 2;
                 SetText(s.seatLabel, sjis::Text("99"));
             });
         }},
        {"undo",
         [&] {
             table.Undo();
             map->SetZoom(map->GetZoom());
         }},
        {"redo",
         [&] {
             table.Redo();
             map->SetZoom(map->GetZoom());
         }},
        {"current set by the owner",
         [&] {
             // The table is changed behind the map's back. SetZoom with the zoom unchanged is what
             // makes the map compare its seats with the table.
             table.SetCurrent(16);
             map->SetZoom(map->GetZoom());
         }},
        {"click on the background", [&] { Click(empty); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before the step, so that ChangedCells can compare records, selection and current
        // seat afterwards. The recorder also starts before the step, as some paints may run while
        // it acts.
        const SeatsNow before(table);
        bands = QRegion();
        auto recorder = std::make_unique<PaintRecorder>(map->viewport());
        step.act();
        QRegion painted;
        const QImage shown = Shown(recorder, painted);
        ExpectAsDrawn(shown);
        const QRegion changed = ChangedCells(before, table, map->Geometry(), map->ClientSize());
        // A step that changed nothing would make the comparison below meaningless.
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_FALSE(painted.isEmpty());
        // What remains after taking away the changed cells and the band outlines was painted
        // without need.
        EXPECT_TRUE(painted.subtracted(changed + bands).isEmpty())
            << "painted " << Describe(painted) << "changed " << Describe(changed);
    }
}

TEST_F(SeatMapUpdateTest, LayoutColoursSwitchesAndManySeatsRepaintTheWholeMap)
{
    // 21 by 20 gives 420 seats, enough for the steps that select more than 400 at once.
    Grid(this, table, types, guides, 21, 20);
    map->SetZoom(1.0);
    QApplication::processEvents();
    struct Step
    {
        const char *what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a seat moved",
         [&] {
             SeatRecord s = table.SeatAt(30);
             s.y += 3;
             table.SetSeat(s, 30);
         }},
        {"a seat added",
         [&] {
             SeatRecord s = table.SeatAt(0);
             s.x = 70;
             table.AddSeat(&s);
         }},
        {"a seat removed", [&] { table.RemoveSeat(table.GetCount() - 1); }},
        {"a removal undone", [&] { table.Undo(); }},
        {"a seat type's colour", [&] { SetTypeColour(types, 1, MakeColorRef(10, 10, 10)); }},
        {"a play guide's colour", [&] { SetGuideColour(guides, 0, MakeColorRef(250, 0, 0)); }},
        {"seat numbers hidden", [&] { seatNumbers = false; }},
        {"seat types hidden", [&] { seatTypesShown = false; }},
        {"play guides hidden", [&] { playGuidesShown = false; }},
        {"another mode", [&] { mode = PerformanceCreation; }},
        {"one floor", [&] { map->SetFloor(1); }},
        {"more seats selected than are worth one by one",
         [&] {
             for (int i = 0; i < 401; ++i)
                 table.SetSelected(i, 1);
         }},
        {"the same selection cleared", [&] { table.ClearSelection(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        auto recorder = std::make_unique<PaintRecorder>(map->viewport());
        step.act();
        // Tells the map about the step, as its owner would. The steps add up: the switches turned
        // off and the mode set stay so for the later ones.
        map->SetZoom(map->GetZoom());
        QRegion painted;
        ExpectAsDrawn(Shown(recorder, painted));
        // The reverse of the test before: here no part of the viewport may be left unpainted.
        EXPECT_TRUE(QRegion(Whole()).subtracted(painted).isEmpty()) << Describe(painted);
    }
    // A band over more seats than are worth one by one.
    auto recorder = std::make_unique<PaintRecorder>(map->viewport());
    Press(At(98, 98));
    Release(At(350, 296));
    // The points of the 21 columns run from X 103 to 343 and those of the 20 rows from Y 103 to
    // 293, so the band to (350, 296) holds the whole grid of 420. The seat added at X 70 stays
    // outside.
    QRegion painted;
    ExpectAsDrawn(Shown(recorder, painted));
    EXPECT_GT(Selected().size(), 400u);
    EXPECT_TRUE(QRegion(Whole()).subtracted(painted).isEmpty());
}

// At zooms where a cell is a pixel or less the map's drawing takes another
// way; the cells a click or a sale repaint still show what a whole drawing
// shows.
TEST_F(SeatMapUpdateTest, TinyCellsRepaintedInPartShowWhatAWholeDrawingShows)
{
    Grid(this, table, types, guides, 240, 60);
    map->SetZoom(0.5);
    QApplication::processEvents();
    // The test would say nothing about tiny cells if the zoom left them larger, so this is checked
    // first.
    ASSERT_LE(SeatMapPainter::CellRect(map->Geometry(), map->ClientSize(), 100, 100).width(), 2);
    auto sell = [this](int i) {
        SeatRecord s = table.SeatAt(i);
        // Flips between unsold and sold. Seat 3000 starts sold, since 3000 % 5 = 0, and becomes
        // free; seat 7 starts free and becomes sold.
        s.reservationMethod = s.reservationMethod == 0 ? 3 : 0;
        table.SetSeat(s, i);
        map->SetZoom(map->GetZoom());
    };
    // The clicks use WorldToScreen and not At: a pixel covers several world units here, so an
    // exact world point may have no pixel of its own.
    const std::function<void()> steps[] = {
        [&] { Click(map->WorldToScreen(table.SeatAt(3000).x + 3, table.SeatAt(3000).y + 3)); },
        [&] { sell(3000); },
        [&] { sell(7); },
        [&] {
            Click(map->WorldToScreen(table.SeatAt(9000).x + 3, table.SeatAt(9000).y + 3),
                  Qt::ControlModifier);
        },
        [&] {
            table.Undo();
            map->SetZoom(map->GetZoom());
        },
        [&] { Click(map->WorldToScreen(table.SeatAt(12).x + 3, table.SeatAt(12).y + 3)); },
    };
    int step = 0;
    for (const auto &act : steps) {
        SCOPED_TRACE(step++);
        auto recorder = std::make_unique<PaintRecorder>(map->viewport());
        act();
        QRegion painted;
        ExpectAsDrawn(Shown(recorder, painted));
        EXPECT_FALSE(painted.isEmpty());
        // Some of the viewport must stay unpainted; a map that simply redrew everything would pass
        // the pixel check without trying the partial way.
        EXPECT_FALSE(QRegion(Whole()).subtracted(painted).isEmpty());
    }
}

// A part of the map painted for another reason while the current seat has
// moved and the owner has not yet told the map shows it there; the update that
// follows, after it moved on, takes it away again.
TEST_F(SeatMapUpdateTest, ACurrentSeatPaintedEarlyInPartIsRedrawnWhenItMovesOn)
{
    Grid(this, table, types, guides, 6, 3);
    map->SetZoom(1.0);
    QApplication::processEvents();
    // The map is not told of this change. Just the cell of seat 2 is painted below, and that paint
    // already shows it as current.
    table.SetCurrent(2);
    map->viewport()->update(SeatMapPainter::DirtyRect(map->Geometry(), map->ClientSize(),
                                                      table.SeatAt(2).x, table.SeatAt(2).y));
    QApplication::processEvents();
    // Seat 2 was never announced as current, yet it shows so on the screen. An update that
    // compared the table with the last announced state alone would repaint 3 and 5 and leave seat
    // 2 highlighted.
    table.SetCurrent(5);
    table.SetSelected(3, 1);
    map->SetZoom(map->GetZoom());
    ExpectAsDrawn(ShownPixels(map->viewport()));
}
