// SPDX-License-Identifier: GPL-3.0-or-later
// The printouts of the largest halls: the seat chart and the reservation list
// written as PDF (into memory) at 5,000 and 50,000 seats, and the chart page
// drawn at screen resolution against one screen paint of the same hall at the
// smallest zoom the map's buttons reach. One A4 sheet of ten tickets against
// one page of the list.

#include "BenchApp.h"
#include "model/SeatMapGeometry.h"
#include "model/SeatPositionIndex.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "render/ListPages.h"
#include "render/Printout.h"
#include "render/SeatChart.h"
#include "render/SeatMapPainter.h"
#include "render/TicketPages.h"
#include "render/TicketToken.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace trovell;

namespace {

constexpr int kFloors = 5;
constexpr int kSeatsPerRow = 100;
// A screen of 1600 × 900 pixels, and a page of A4's shape with as many.
const QSize kScreen(1600, 900);
const QSize kPageImage(1010, 1428);

void EnsureApp()
{
    bench::EnsureApp<QGuiApplication>();
}

// A performance laid out as the wizard lays out floors, every seat with a seat
// type, a fifth with a play guide, a tenth sold; its list rows as the list
// shows them.
struct Performance
{
    SeatTable table;
    SeatTypeTable types;
    PlayGuideTable guides;
    ListRow titles;
    std::vector<ListRow> rows;

    explicit Performance(int seats)
    {
        HallHeader h;
        table.GetHeader(h);
        SetText(h.hallName, "Hall");
        SetText(h.performanceName, "Concert");
        SetText(h.performanceDate, "20040518");
        SetText(h.startTime, "1830");
        table.SetHeader(h);
        const int rowsPerFloor = seats / kFloors / kSeatsPerRow;
        int y = 0;
        int i = 0;
        for (int f = 1; f <= kFloors; ++f) {
            y += 10;
            for (int r = 0; r < rowsPerFloor; ++r) {
                for (int s = 0; s < kSeatsPerRow; ++s, ++i) {
                    SeatRecord seat;
                    SeatTable::InitSeat(seat);
                    seat.floor = f;
                    seat.rowNo = (f - 1) * rowsPerFloor + r + 1;
                    seat.seatNo = s + 1;
                    seat.x = 10 * s;
                    seat.y = y + 10 * r;
                    seat.selected = 0;
                    SetText(seat.rowLabel, std::to_string(seat.rowNo));
                    SetText(seat.seatLabel, std::to_string(seat.seatNo));
                    seat.seatType = (r / 10) % 9;
                    seat.playGuide = s % 5 == 0 ? s / 5 % kPlayGuideCount : -1;
                    seat.reservationMethod = i % 10 == 0 ? 1 : 0;
                    table.AddSeat(&seat);
                }
            }
            y += 10 * (rowsPerFloor - 1) + 20;
        }
        table.BuildRowLabels();
        titles = ListTitleRow();
        rows.reserve(static_cast<std::size_t>(seats));
        for (int k = 0; k < table.GetCount(); ++k)
            rows.push_back(MakeListRow(k, table.SeatAt(k), types, guides));
    }
};

Performance &Hall(int seats)
{
    EnsureApp();
    static std::map<int, std::unique_ptr<Performance>> halls;
    auto &hall = halls[seats];
    if (!hall)
        hall = std::make_unique<Performance>(seats);
    return *hall;
}

ChartInput Chart(Performance &h)
{
    ChartInput in;
    in.seats = &h.table;
    in.seatTypes = &h.types;
    in.playGuides = &h.guides;
    in.reservationMode = true;
    return in;
}

void WritePdf(benchmark::State &state, const PrintoutInput &input)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        const PrintResult result = PrintPages(writer, input, PageMargins());
        benchmark::DoNotOptimize(result.pages);
        state.counters["bytes"] = static_cast<double>(buffer.size());
    }
}

void BM_ChartPdf(benchmark::State &state)
{
    Performance &h = Hall(static_cast<int>(state.range(0)));
    PrintoutInput input;
    input.chart = Chart(h);
    WritePdf(state, input);
}
BENCHMARK(BM_ChartPdf)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ListPdf(benchmark::State &state)
{
    Performance &h = Hall(static_cast<int>(state.range(0)));
    HallHeader header;
    h.table.GetHeader(header);
    const ListRowsSource rows(h.titles, h.rows);
    PrintoutInput input;
    input.list = true;
    input.header = &header;
    input.rows = &rows;
    WritePdf(state, input);
}
BENCHMARK(BM_ListPdf)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// One A4 sheet of ten tickets of sold seats, each with its QR code, as PDF.
void BM_TicketsPdfPage(benchmark::State &state)
{
    Performance &h = Hall(5000);
    HallHeader header;
    h.table.GetHeader(header);
    const QByteArray secret(kTicketSecretBytes, '\x21');
    std::vector<TicketFace> faces;
    for (int i = 0; i < h.table.GetCount() && faces.size() < 10; ++i) {
        const SeatRecord &seat = h.table.SeatAt(i);
        if (!IsSold(seat))
            continue;
        TicketClaim claim{i, seat.floor, seat.rowNo, seat.seatNo, uint32_t(1000 + i)};
        faces.push_back(MakeTicketFace(header, seat, h.types, h.guides,
                                       MakeTicketToken("Concert_200405181830", claim, secret)));
    }
    PrintoutInput input;
    input.tickets = &faces;
    WritePdf(state, input);
}
BENCHMARK(BM_TicketsPdfPage)->Unit(benchmark::kMillisecond);

// One page of the printed list: the first 70 rows.
void BM_ListPdfPage(benchmark::State &state)
{
    Performance &h = Hall(5000);
    HallHeader header;
    h.table.GetHeader(header);
    const std::vector<ListRow> page(h.rows.begin(), h.rows.begin() + 70);
    const ListRowsSource rows(h.titles, page);
    PrintoutInput input;
    input.list = true;
    input.header = &header;
    input.rows = &rows;
    WritePdf(state, input);
}
BENCHMARK(BM_ListPdfPage)->Unit(benchmark::kMillisecond);

// The chart page as the preview shows it: drawn into an image of the page.
void BM_ChartPage(benchmark::State &state)
{
    Performance &h = Hall(static_cast<int>(state.range(0)));
    const LogicalPage page = ComputeLogicalPage(Paper(), PageMargins());
    QImage image(kPageImage, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        MapPage(painter, page, image.rect());
        SeatChart(Chart(h), page).DrawSeatChart(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartPage)->Arg(50000)->Unit(benchmark::kMillisecond);

// One screen paint of the whole hall at 50 %; plainly, every seat looked at
// and every mark drawn through the painter, as the chart page draws its seats.
// As in the map window, one painter paints the same view again and again: it
// is kept for the whole run with its index and view, and its first paint
// (which lays out every label it keeps) is made before any timed loop, so that
// short and long repetitions measure the same paint.
struct SmallestPaint
{
    SeatPositionIndex index;
    SeatMapGeometry g;
    SeatMapScene scene;
    SeatMapPainter painter;
    QImage image{kScreen, QImage::Format_RGB32};

    SmallestPaint(Performance &h, bool plain)
    {
        index.Sync(h.table);
        const WorldRect extent = index.Extent(0);
        g.SetZoom(1.0, extent, kScreen.width(), kScreen.height());
        g.SetZoom(0.5, extent, kScreen.width(), kScreen.height());
        scene.seats = &h.table;
        scene.seatTypes = &h.types;
        scene.playGuides = &h.guides;
        scene.mode = Reservation;
        painter.SetPlainDrawing(plain);
        Paint();
    }
    void Paint()
    {
        QPainter p(&image);
        painter.Paint(p, scene, g, kScreen, QRect(QPoint(0, 0), kScreen), index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
};

void PaintSmallest(benchmark::State &state, bool plain)
{
    Performance &h = Hall(static_cast<int>(state.range(0)));
    static std::map<std::pair<Performance *, bool>, std::unique_ptr<SmallestPaint>> kept;
    std::unique_ptr<SmallestPaint> &paint = kept[{&h, plain}];
    if (!paint)
        paint = std::make_unique<SmallestPaint>(h, plain);
    for (auto _ : state)
        paint->Paint();
}

void BM_ScreenPaintSmallest(benchmark::State &state)
{
    PaintSmallest(state, false);
}
BENCHMARK(BM_ScreenPaintSmallest)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ScreenPaintSmallestPlain(benchmark::State &state)
{
    PaintSmallest(state, true);
}
BENCHMARK(BM_ScreenPaintSmallestPlain)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
