// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom and floor controls of the panels, and the seat map in its panels.

#include "doc/SeatEdits.h"
#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "SeatMapTestSupport.h"

#include "controls/CImageButton.h"
#include "hall/SeatCreatePanel.h"
#include "performance/PerformancePanel.h"
#include "sales/ReservationPanel.h"
#include "view/MapControls.h"
#include "view/SeatMapHost.h"
#include "view/SeatMapWnd.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace trovell;
using namespace trovell::test;

namespace {

class MapControlsTest : public GuiTest
{
protected:
    void Build(int floors)
    {
        for (int f = 1; f <= floors; ++f)
            for (int s = 0; s < 5; ++s) {
                SeatRecord seat = test::MakeSeat(10 * s, 100 * f, f);
                table.AddSeat(&seat);
            }
        map = std::make_unique<SeatMapWnd>(nullptr);
        SeatMapContext ctx;
        ctx.seats = &table;
        ctx.edits = &edits;
        map->SetContext(ctx);
        map->resize(583, 400);
        controls = std::make_unique<MapControls>(map.get(), nullptr);
        map->SetZoom(1.0);
    }
    void TearDown() override
    {
        controls.reset();
        map.reset();
    }
    QString Press(QPushButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        return b->text();
    }

    SeatTable table;
    TableSeatEdits edits{table};
    std::unique_ptr<SeatMapWnd> map;
    std::unique_ptr<MapControls> controls;
};

TEST_F(MapControlsTest, FloorButtonStepsThroughTheFloorsAndNamesTheNextOne)
{
    Build(3);
    map->show();
    QPushButton *floor = controls->FloorButton();
    EXPECT_EQ(floor->text(), QStringLiteral("1階(&L)"));
    // The map's corner names the floor shown, the button the next one.
    auto tag = [this] {
        const QLabel *t = map->FloorTag();
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->text(), map->FloorText());
        // In the map's top right corner, whole.
        const QRect area = map->viewport()->geometry();
        EXPECT_TRUE(area.contains(t->geometry())) << t->geometry().x();
        EXPECT_GT(t->geometry().left(), area.center().x());
        EXPECT_LT(t->geometry().top(), area.top() + 10);
        EXPECT_GE(t->width(), t->sizeHint().width());
        return t->text();
    };
    EXPECT_EQ(tag(), QStringLiteral("表示中: 全階"));
    const int expectedFloors[] = {1, 2, 3, 1};
    const char *captions[] = {"2階(&L)", "3階(&L)", "1階(&L)", "2階(&L)"};
    const char *shown[] = {"表示中: 1階", "表示中: 2階", "表示中: 3階", "表示中: 1階"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Press(floor), QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(map->GetFloor(), expectedFloors[i]) << i;
        EXPECT_EQ(tag(), QString::fromUtf8(shown[i])) << i;
    }
    // The extent follows the floor shown.
    EXPECT_EQ(map->Geometry().Extent().top, 100);
    EXPECT_EQ(Press(controls->ShowAllButton()), QStringLiteral("全表示(&A)"));
    EXPECT_EQ(map->GetFloor(), 0);
    EXPECT_EQ(floor->text(), QStringLiteral("1階(&L)"));
    EXPECT_EQ(tag(), QStringLiteral("表示中: 全階"));
    // A wider map keeps the tag in its corner; a map without seats shows none.
    map->resize(900, 400);
    tag();
    table.RemoveAllSeats();
    map->SetZoom(1.0);
    EXPECT_FALSE(map->FloorTag()->isVisible());
}

TEST_F(MapControlsTest, FloorButtonOfAOneFloorHallStaysOnFloorOne)
{
    Build(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Press(controls->FloorButton()), QStringLiteral("1階(&L)"));
        EXPECT_EQ(map->GetFloor(), 1);
    }
}

TEST_F(MapControlsTest, ZoomButtonsStopAtTheLimitsAndShowWholePercent)
{
    Build(2);
    QLineEdit *field = controls->ZoomField();
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->text(), QStringLiteral("100"));
    QStringList shown;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(controls->ZoomOutButton(), Qt::LeftButton);
        shown << field->text();
    }
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(controls->ZoomInButton(), Qt::LeftButton);
        shown << field->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("100"),
                                  QStringLiteral("200"), QStringLiteral("400"),
                                  QStringLiteral("800"), QStringLiteral("1600"),
                                  QStringLiteral("1600"), QStringLiteral("1600")}));
    // A zoom from elsewhere (the view, the wheel) shows too.
    map->SetZoom(1.0);
    EXPECT_EQ(field->text(), QStringLiteral("100"));
}

TEST_F(MapControlsTest, ZoomButtonsShowTheirPictures)
{
    Build(1);
    for (QPushButton *b : {controls->ZoomOutButton(), controls->ZoomInButton()}) {
        auto *image = qobject_cast<ui::CImageButton *>(b);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->HasImage());
    }
    // The caption beside the picture, which sits 6 pixels from the left edge.
    const struct
    {
        QPushButton *button;
        const char16_t *caption;
    } zooms[] = {{controls->ZoomOutButton(), u"縮小"}, {controls->ZoomInButton(), u"拡大"}};
    for (const auto &z : zooms) {
        auto *image = static_cast<ui::CImageButton *>(z.button);
        EXPECT_EQ(z.button->text(), QString::fromUtf16(z.caption));
        EXPECT_EQ(image->Margin(), 6);
        EXPECT_EQ(image->ImageWidth(), 16);
        const QRect picture = image->ImageRect(ui::ButtonState{z.button->rect()});
        EXPECT_LE(picture.left(), 8);
        // The caption fits beside the picture.
        EXPECT_GE(z.button->width(), z.button->sizeHint().width());
    }
}

class SeatMapPanelsTest : public AppTest
{
};

TEST_F(SeatMapPanelsTest, EachMapPanelHoldsAMapWiredToTheViewAndFrame)
{
    Start();
    Frame()->resize(1024, 720);
    CTavikView *view = View();
    SeatTable &seats = DocumentTestAccess::Seats(*Doc());
    for (int s = 0; s < 4; ++s) {
        SeatRecord seat = MakeSeat(1, s + 1, 10 * s, 10);
        seat.selected = 0;
        seats.AddSeat(&seat);
    }
    for (int mode : {SeatCreation, PerformanceCreation, Reservation}) {
        view->SetMode(mode);
        QApplication::processEvents();
        ModePanel *panel = view->CurrentPanel();
        SeatMapWnd *map = panel->Map();
        ASSERT_NE(map, nullptr) << mode;
        EXPECT_GT(panel->height(), 100);
        // The zoom and floor buttons (the performance panel has its own).
        EXPECT_NE(panel->findChild<QPushButton *>(QStringLiteral("button1009")), nullptr);
        EXPECT_NE(panel->findChild<QPushButton *>(QStringLiteral("button1215")), nullptr);
        EXPECT_EQ(panel->findChild<QPushButton *>(QStringLiteral("button1226")) != nullptr,
                  mode == SeatCreation);
        map->SetZoom(1.0);
        QTest::mouseClick(map->viewport(), Qt::LeftButton, Qt::NoModifier,
                          map->WorldToScreen(25, 14));
        EXPECT_EQ(seats.GetCurrent(), 2) << mode;
    }
    // Picking on the seat-creation map reaches its panel through the view.
    view->SetMode(SeatCreation);
    SeatMapWnd *map = view->PanelOf<SeatCreatePanel>(SeatCreation)->Map();
    QTest::mouseClick(map->viewport(), Qt::LeftButton, Qt::NoModifier, map->WorldToScreen(15, 14));
    EXPECT_EQ(view->PanelOf<SeatCreatePanel>(SeatCreation)->ShownSeat(), 1);
    // The right-click point is kept for adding a seat.
    const QPoint click = map->WorldToScreen(33, 44);
    const WorldPoint world = map->ScreenToWorld(click);
    map->ShowContextMenu(Qt::NoModifier, click);
    EXPECT_EQ(view->RightClickPoint(), QPointF(world.x, world.y));
    // The move button switches the map through the move command, and the
    // status bar shows the pointer's world position while moving.
    auto *move = view->PanelOf<SeatCreatePanel>(SeatCreation)
                     ->findChild<QPushButton *>(QStringLiteral("button1226"));
    move->click();
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::MoveTool);
    EXPECT_TRUE(move->isChecked());
    QTest::mouseMove(map->viewport(), map->WorldToScreen(20, 30));
    EXPECT_TRUE(Frame()->StatusText(2).startsWith(QStringLiteral(" マウス座標　X=")));
}

// The map takes all the room left of its panel's controls and the whole
// height, at any window size; the controls keep their width, 10 pixels right
// of the map and 5 from the panel's edge. "全表示" fits the hall into the map
// as it is now.
TEST_F(SeatMapPanelsTest, MapFillsThePanelAtEveryWindowSizeAndShowAllFitsTheHall)
{
    Start();
    SeatTable &seats = DocumentTestAccess::Seats(*Doc());
    // 20 seats by 12 rows, more than the smallest extent of 100 x 100 units.
    for (int r = 0; r < 12; ++r)
        for (int s = 0; s < 20; ++s) {
            SeatRecord seat = MakeSeat(r + 1, s + 1, 10 * s, 10 * r, r < 8 ? 1 : 2);
            seat.selected = 0;
            seats.AddSeat(&seat);
        }
    CTavikView *view = View();
    const QSize sizes[] = {{1024, 768}, {1600, 1000}, {1280, 720}, {800, 600}, {1600, 1000}};
    for (int mode : {SeatCreation, PerformanceCreation, Reservation}) {
        view->SetMode(mode);
        ModePanel *panel = view->CurrentPanel();
        SeatMapWnd *map = panel->Map();
        // The panel's row: the map, then the column of controls.
        ASSERT_NE(panel->layout(), nullptr) << mode;
        ASSERT_EQ(panel->layout()->count(), 2) << mode;
        ASSERT_EQ(panel->layout()->itemAt(0)->widget(), map) << mode;
        QWidget *side = panel->layout()->itemAt(1)->widget();
        ASSERT_NE(side, nullptr) << mode;
        int sideWidth = -1;
        for (const QSize &size : sizes) {
            Frame()->resize(size);
            QApplication::processEvents();
            const QRect m = map->geometry();
            const QRect c = side->geometry();
            const QString at =
                QStringLiteral("mode %1 at %2x%3").arg(mode).arg(size.width()).arg(size.height());
            EXPECT_EQ(m.topLeft(), QPoint(5, 5)) << qPrintable(at);
            EXPECT_EQ(m.height(), panel->height() - 10) << qPrintable(at);
            EXPECT_EQ(c.left(), m.right() + 1 + 10) << qPrintable(at);
            EXPECT_EQ(c.right() + 1, panel->width() - 5) << qPrintable(at);
            if (sideWidth < 0)
                sideWidth = c.width();
            EXPECT_EQ(c.width(), sideWidth) << qPrintable(at);
            // Every control of the column lies inside it.
            for (QWidget *w :
                 side->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (w->isVisibleTo(side)) {
                    EXPECT_LE(w->geometry().right(), c.width() - 1)
                        << qPrintable(at) << " " << qPrintable(w->objectName());
                }
            }
            if (size == QSize(1024, 768)) {
                EXPECT_GE(m.width(), 583) << qPrintable(at);
            }
            if (size.width() == 1600) {
                EXPECT_GT(m.width(), 1000) << qPrintable(at);
            }

            // "全表示": the hall's left and right seats near the map's edges,
            // the top and bottom rows near its top and bottom, nothing outside.
            panel->findChild<QPushButton *>(QStringLiteral("button1212"))->click();
            map->SetZoom(1.0);
            const QSize client = map->ClientSize();
            const QPoint topLeft = map->WorldToScreen(0, 0);
            const QPoint bottomRight = map->WorldToScreen(19 * 10 + 10, 11 * 10 + 8);
            EXPECT_GE(topLeft.x(), 0) << qPrintable(at);
            EXPECT_GE(topLeft.y(), 0) << qPrintable(at);
            EXPECT_LE(bottomRight.x(), client.width()) << qPrintable(at);
            EXPECT_LE(bottomRight.y(), client.height()) << qPrintable(at);
            EXPECT_LT(topLeft.x(), client.width() / 10) << qPrintable(at);
            EXPECT_GT(bottomRight.x(), client.width() * 8 / 10) << qPrintable(at);
            EXPECT_GT(bottomRight.y(), client.height() * 8 / 10) << qPrintable(at);
        }
    }
}

} // namespace
