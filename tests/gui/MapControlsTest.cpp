// The zoom and floor controls of the panels, and the seat map in its panels.

#include "AppTestSupport.h"
#include "SeatMapTestSupport.h"

#include "controls/CImageButton.h"
#include "hall/SeatCreatePanel.h"
#include "performance/PerformancePanel.h"
#include "sales/ReservationPanel.h"
#include "view/MapControls.h"
#include "view/SeatMapHost.h"
#include "view/SeatMapWnd.h"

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
    std::unique_ptr<SeatMapWnd> map;
    std::unique_ptr<MapControls> controls;
};

TEST_F(MapControlsTest, FloorButtonStepsThroughTheFloorsAndNamesTheNextOne)
{
    Build(3);
    QPushButton *floor = controls->FloorButton();
    EXPECT_EQ(floor->text(), QStringLiteral("1階"));
    const int expectedFloors[] = {1, 2, 3, 1};
    const char *captions[] = {"2階", "3階", "1階", "2階"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Press(floor), QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(map->GetFloor(), expectedFloors[i]) << i;
    }
    // The extent follows the floor shown.
    EXPECT_EQ(map->Geometry().Extent().top, 100);
    EXPECT_EQ(Press(controls->ShowAllButton()), QStringLiteral("全表示"));
    EXPECT_EQ(map->GetFloor(), 0);
    EXPECT_EQ(floor->text(), QStringLiteral("1階"));
}

TEST_F(MapControlsTest, FloorButtonOfAOneFloorHallStaysOnFloorOne)
{
    Build(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Press(controls->FloorButton()), QStringLiteral("1階"));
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
    SeatTable &seats = Doc()->m_seats;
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
        EXPECT_EQ(map->geometry(), QRect(5, 5, 583, panel->height() - 10)) << mode;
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

} // namespace
