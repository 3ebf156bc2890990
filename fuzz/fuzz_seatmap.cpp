// SPDX-License-Identifier: GPL-3.0-or-later
// The seat map over any hall or performance file: the extent of every floor
// holds its seats whatever their positions (any int32), zoom 1.0 shows the
// extent, the smallest and the largest zoom give a sound viewport and sound
// scroll bars, and the map paints into a small image at each zoom. The printed
// chart of the same file puts every seat of floors 1 to 5 on its page and draws
// into a small image.

#include "FuzzSupport.h"
#include "model/SeatMapGeometry.h"
#include "model/SeatPositionIndex.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "render/SeatChart.h"
#include "render/SeatMapPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

using namespace trovell;

namespace {

// Fonts need an application object; the offscreen platform needs no display.
void ensureApplication()
{
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "fuzz_seatmap";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Built on the first input and reused by later ones. The platform is chosen in the
        // constructor, so the variable has to be set before it.
        static QGuiApplication app(argc, argv);
    }
}

void requireSoundBars(const SeatMapGeometry &g)
{
    // The figures are computed afresh from the current viewport, so this can follow a zoom or a
    // pan. A position equal to the range passes, and so does a page larger than the range.
    const SeatMapGeometry::ScrollBars bars = g.ComputeScrollBars();
    fuzz::Require(bars.valid, "no scroll bars for a shown extent");
    for (const ScrollBarState *bar : {&bars.horizontal, &bars.vertical})
        fuzz::Require(bar->unit >= 1 && bar->range >= 0 && bar->page >= 0 && bar->pos >= 0 &&
                          bar->pos <= bar->range,
                      "unsound scroll-bar figures");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    const std::string path = fuzz::WriteScratch("map.PLY", data, size);
    SeatTable table;
    if (table.LoadFile(path) == -1)
        return 0;
    SeatPositionIndex index;
    index.Sync(table);
    SeatTypeTable types;
    PlayGuideTable guides;
    SeatMapPainter painter;
    const QSize client(64, 48);
    QImage image(client, QImage::Format_RGB32);

    for (int floor = 0; floor <= kMaxFloor; ++floor) {
        const WorldRect extent = index.Extent(floor);
        if (extent.IsEmpty())
            continue;
        for (int i = 0; i < table.GetCount(); ++i) {
            const SeatRecord &s = table.SeatAt(i);
            if (floor != 0 && s.floor != floor)
                continue;
            fuzz::Require(extent.left <= s.x && int64_t(s.x) + 10 <= extent.right &&
                              extent.top <= s.y && int64_t(s.y) + 8 <= extent.bottom,
                          "a seat outside its extent");
        }
        SeatMapScene scene;
        scene.seats = &table;
        scene.seatTypes = &types;
        scene.playGuides = &guides;
        scene.floor = floor;
        SeatMapGeometry g;
        g.SetZoom(1.0, extent, client.width(), client.height());
        fuzz::Require(g.Viewport() == extent, "zoom 1.0 does not show the extent");
        for (double zoom : {1.0, 0.5, 16.0}) {
            WorldPoint centre = g.Viewport().Centre();
            if (table.GetCount() > 0)
                centre = {table.SeatAt(0).x, table.SeatAt(0).y};
            g.SetZoom(zoom, extent, client.width(), client.height(), &centre);
            fuzz::Require(!g.Viewport().IsEmpty(), "an empty viewport over a shown extent");
            requireSoundBars(g);
            for (int mode : {SeatCreation, Reservation}) {
                scene.mode = mode;
                QPainter p(&image);
                painter.Paint(p, scene, g, client, QRect(QPoint(0, 0), client), index);
            }
            g.Pan(INT64_C(1) << 40, INT64_C(1) << 40, extent, client.width(), client.height());
            requireSoundBars(g);
        }
    }
    // The printed chart: every seat of a floor lies on the page.
    table.BuildRowLabels();
    ChartInput chartInput;
    chartInput.seats = &table;
    chartInput.seatTypes = &types;
    chartInput.playGuides = &guides;
    const LogicalPage page{209900, 296900};
    const SeatChart chart(chartInput, page);
    for (int i = 0; i < table.GetCount(); ++i) {
        const SeatRecord &s = table.SeatAt(i);
        if (s.floor < 1 || s.floor > kMaxFloor)
            continue;
        const int64_t dx = int64_t(s.x) - chart.Bounds().minX;
        const int64_t dy = int64_t(s.y) - chart.Bounds().minY;
        for (const QPoint p : {chart.ChartToPage(dx, dy), chart.ChartToPage(dx + 9, dy + 8)})
            fuzz::Require(p.x() >= 0 && p.x() <= page.width && p.y() >= 0 && p.y() <= page.height,
                          "a seat off the printed chart");
    }
    for (const SeatChart::RowLabelPlace &place : chart.RowLabelPlaces()) {
        if (!place.shown)
            continue;
        const double x = (place.left + chart.LeftSpan()) * chart.ScaleX();
        fuzz::Require(x >= 0 && x <= page.width, "a row label off the printed chart");
    }
    QImage sheet(60, 85, QImage::Format_RGB32);
    QPainter sheetPainter(&sheet);
    MapPage(sheetPainter, page, QRect(0, 0, sheet.width(), sheet.height()));
    chart.DrawSeatChart(sheetPainter);
    return 0;
}
