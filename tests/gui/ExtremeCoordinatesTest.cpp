// SPDX-License-Identifier: GPL-3.0-or-later
// Halls and performances whose seats lie at the ends of the int32 range, or
// further apart than an int can measure: opened in every mode, zoomed to the
// smallest and largest zoom, scrolled, clicked and painted. Nothing overflows
// (the sanitized build aborts on a signed overflow), and a hall whose seats lie
// close together at an end of the range shows its seats.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "model/EditMode.h"
#include "model/SeatTypeTable.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"

#include <QAbstractSlider>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <filesystem>

namespace trovell::test {
namespace {

struct ExtremeHall
{
    const char *name;
    std::vector<std::pair<int, int>> seats; // (x, y)
    bool showsSeats;                        // close enough together to be seen
};

const ExtremeHall kHalls[] = {
    {"corners",
     {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}},
     false},
    {"far-apart", {{1100000000, 0}, {-1100000000, 0}}, false},
    {"top-end", {{INT_MAX, INT_MAX}, {INT_MAX - 20, INT_MAX - 16}}, true},
    {"bottom-end", {{INT_MIN, INT_MIN}, {INT_MIN + 20, INT_MIN + 16}}, true},
};

class ExtremeCoordinatesTest : public AppTest
{
protected:
    // The hall file and a performance of the same seats (all typed).
    void Write(const ExtremeHall &hall)
    {
        SeatTable t;
        HallHeader h;
        t.GetHeader(h);
        SetText(h.hallName, hall.name);
        t.SetHeader(h);
        int n = 0;
        for (const auto &[x, y] : hall.seats) {
            SeatRecord s = MakeSeat(1, ++n, x, y);
            s.seatType = 0;
            s.reservationMethod = n == 1 ? 1 : 0; // one sold mark
            t.AddSeat(&s);
        }
        std::filesystem::create_directories(HallFolderPath(StartFolder()));
        ASSERT_EQ(t.SaveFile(HallFilePath(StartFolder(), hall.name)), 0);
        SetText(h.performanceName, hall.name);
        SetText(h.performanceDate, "20040518");
        SetText(h.startTime, "1830");
        t.SetHeader(h);
        const std::string key = PerformanceKey(h);
        std::filesystem::create_directories(PerformanceFolderPath(StartFolder(), key));
        ASSERT_EQ(t.SaveFile(PerformanceFilePath(StartFolder(), key)), 0);
    }

    static bool ShowsAnything(SeatMapWnd *map)
    {
        const QImage img = map->viewport()->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != qRgb(250, 250, 250))
                    return true;
        return false;
    }
};

TEST_F(ExtremeCoordinatesTest, HallsAtTheEndsOfTheRangeOpenZoomScrollAndPaintInEveryMode)
{
    for (const ExtremeHall &hall : kHalls)
        Write(hall);
    Start();
    Frame()->resize(1024, 720);
    ShowActive(*Frame());
    for (const ExtremeHall &hall : kHalls) {
        for (int mode : {SeatCreation, Reservation, PerformanceCreation, ReservationList}) {
            SCOPED_TRACE(std::string(hall.name) + " in mode " + std::to_string(mode));
            View()->SetMode(mode);
            DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
            DocumentTestAccess::Seats(*Doc()).ResetHeader();
            if (mode == SeatCreation) {
                Doc()->OpenHall(hall.name);
            } else {
                ASSERT_EQ(Doc()->OpenPerformance(std::string(hall.name) + "_200405181830"), 0);
                Doc()->UpdateAllViews(UpdateHint::Reload);
            }
            ASSERT_EQ(Doc()->Seats().GetCount(), int(hall.seats.size()));
            QApplication::processEvents();
            (void)Frame()->grab(); // the whole window, every panel's drawing
            SeatMapWnd *map = View()->CurrentPanel()->Map();
            if (!map)
                continue;
            for (double zoom : {1.0, 0.5, 16.0}) {
                SCOPED_TRACE(zoom);
                WorldPoint seat{hall.seats[0].first, hall.seats[0].second};
                map->SetZoom(zoom, &seat);
                const bool shows = ShowsAnything(map);
                if (hall.showsSeats) {
                    EXPECT_TRUE(shows) << "no seat drawn";
                }
                for (QScrollBar *bar : {map->horizontalScrollBar(), map->verticalScrollBar()}) {
                    for (auto action :
                         {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderSingleStepSub,
                          QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderSingleStepAdd})
                        bar->triggerAction(action);
                    bar->setSliderPosition(bar->maximum());
                    bar->setSliderPosition(bar->minimum());
                }
                (void)map->viewport()->grab();
                // A click on the seat and a band over the whole window.
                const QPoint at = map->WorldToScreen(int64_t(hall.seats[0].first) + 5,
                                                     int64_t(hall.seats[0].second) + 4);
                QTest::mouseClick(map->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mousePress(map->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
                QTest::mouseMove(map->viewport(), QPoint(map->viewport()->width() - 2,
                                                         map->viewport()->height() - 2));
                QTest::mouseRelease(map->viewport(), Qt::LeftButton, Qt::NoModifier,
                                    QPoint(map->viewport()->width() - 2,
                                           map->viewport()->height() - 2));
                (void)map->viewport()->grab();
            }
        }
    }
}

} // namespace
} // namespace trovell::test
