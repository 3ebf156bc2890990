// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a performance in reservation mode, as the program does it: the
// performance's play guides, seat types and seats are read, the reservation
// panel reloads, the status bar counts the sold seats and the map is painted
// once. A performance of 50,000 and one of 500,000 seats, a third of each sold;
// the time should grow with the seats and no faster.
//
// Opening a performance of 1,000,000 seats as the user does it, from the start
// dialog until the map asks for its first paint, against loading the same
// file into a seat table: what the window adds to the reading.

#include "app/CMainFrame.h"
#include "doc/DocumentTestAccess.h"
#include "app/CTavikApp.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "doc/UpdateHint.h"
#include "model/DataPaths.h"
#include "model/EditMode.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "performance/CFileChoiceDlg.h"
#include "platform/ScriptedDialogs.h"
#include "render/UiText.h"
#include "view/CNewFileDlg.h"
#include "view/CTavikView.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "LoadFileRuns.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace trovell {
namespace {

// Writes a performance of seatCount seats (five floors of rows of 100) into the
// data folder below start; its key.
std::string WritePerformance(const std::string &start, int seatCount)
{
    SeatTable table;
    HallHeader h;
    table.GetHeader(h);
    SetText(h.hallName, sjis::Text("大ホール"));
    SetText(h.performanceName, sjis::Text("公演") + std::to_string(seatCount));
    SetText(h.performanceDate, "20250720");
    SetText(h.startTime, "1830");
    h.seatingKind = ReservedSeating;
    table.SetHeader(h);
    for (int i = 0; i < seatCount; ++i) {
        SeatRecord r;
        SeatTable::InitSeat(r);
        r.floor = 1 + i / (seatCount / kMaxFloor);
        r.rowNo = 1 + (i % (seatCount / kMaxFloor)) / 100;
        r.seatNo = 1 + i % 100;
        r.x = (i % 100) * 12;
        r.y = r.rowNo * 10;
        r.selected = 0;
        SetText(r.rowLabel, std::to_string(r.rowNo));
        SetText(r.seatLabel, std::to_string(r.seatNo));
        r.seatType = i % 4;
        if (i % 3 == 0) {
            r.reservationMethod = ReservationPhone;
            r.reservationDate = 5012004;
        }
        table.AddSeat(&r);
    }
    const std::string key = PerformanceKey(h);
    const std::string folder = PerformanceFolderPath(start, key);
    std::filesystem::create_directories(folder);
    SeatTypeTable types;
    PlayGuideTable guides;
    types.SaveSeatTypes(folder);
    guides.SavePlayGuides(folder);
    table.SaveFile(PerformanceFilePath(start, key));
    return key;
}

// The program started offscreen in a temporary start folder, in reservation
// mode, with a window of a usual size.
struct Program
{
    QTemporaryDir dir;
    ui::ScriptedDialogs dialogs;
    CTavikApp app;

    Program()
    {
        CTavikApp::StartOptions options;
        options.startFolder = dir.path();
        options.showSplash = false;
        options.showMaximized = false;
        options.sendNewCommand = false;
        app.InitInstance(options);
        app.MainFrame()->resize(1280, 900);
        app.MainFrame()->show();
        app.View()->SetMode(Reservation);
        QApplication::processEvents();
    }
    std::string Start() const { return dir.path().toStdString() + "/"; }
};

Program &TheProgram()
{
    static Program *program = new Program; // lives as long as the process
    return *program;
}

// The performance of seatCount seats, written once: scripts/bench calls each
// benchmark once a repetition.
const std::string &PerformanceOf(Program &p, int seatCount)
{
    static std::map<int, std::string> keys;
    auto found = keys.find(seatCount);
    if (found == keys.end())
        found = keys.emplace(seatCount, WritePerformance(p.Start(), seatCount)).first;
    return found->second;
}

void BM_OpenReservation(benchmark::State &state)
{
    Program &p = TheProgram();
    const std::string key = PerformanceOf(p, static_cast<int>(state.range(0)));
    CTavikDoc *doc = p.app.Document();
    SeatMapWnd *map = p.app.View()->CurrentPanel()->Map();
    for (auto _ : state) {
        DocumentTestAccess::Seats(*doc).RemoveAllSeats();
        DocumentTestAccess::Seats(*doc).ResetHeader();
        doc->OpenPerformance(key);
        doc->UpdateAllViews(UpdateHint::Reload);
        map->viewport()->repaint();
    }
    if (doc->Seats().GetCount() != state.range(0))
        state.SkipWithError("the performance did not open");
}
BENCHMARK(BM_OpenReservation)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

// The window starts empty, its memory given back, as after a start: "閉じる",
// then the start dialog's "既存の公演編集" and the performance picked in the
// file choice. Timed until the command returns: the map has asked for its
// first paint, which comes with the next turn of the event loop.
void BM_OpenFromStart(benchmark::State &state)
{
    Program &p = TheProgram();
    const int seats = static_cast<int>(state.range(0));
    const QString entry = ui::FromSjis(PerformanceOf(p, seats));
    CTavikDoc *doc = p.app.Document();
    CommandTable &commands = CommandTable::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        commands.Run(cmd::FileClose);
        DocumentTestAccess::Seats(*doc).TakeSeats();
        QApplication::processEvents();
        p.dialogs.QueueDialog([](QDialog *dlg) {
            auto *start = qobject_cast<ui::CNewFileDlg *>(dlg);
            if (!start)
                return int(QDialog::Rejected);
            start->Button(ui::CNewFileDlg::kEditReservations)->click();
            return start->result();
        });
        p.dialogs.QueueDialog([entry](QDialog *dlg) {
            auto *choice = qobject_cast<CFileChoiceDlg *>(dlg);
            auto *list = choice ? choice->findChild<QListWidget *>() : nullptr;
            const auto items =
                list ? list->findItems(entry, Qt::MatchExactly) : QList<QListWidgetItem *>();
            if (items.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(items.first());
            choice->accept();
            return choice->result();
        });
        state.ResumeTiming();
        commands.Run(cmd::FileNew);
    }
    QApplication::processEvents();
    if (doc->Seats().GetCount() != seats || p.app.View()->GetMode() != Reservation)
        state.SkipWithError("the performance did not open");
}
BENCHMARK(BM_OpenFromStart)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading the same file, as bench_core's BM_LoadFile does its own.
void BM_LoadFile(benchmark::State &state)
{
    Program &p = TheProgram();
    const int seats = static_cast<int>(state.range(0));
    const std::string key = PerformanceOf(p, seats);
    bench::LoadFileRuns(state, PerformanceFilePath(p.Start(), key), seats);
}
BENCHMARK(BM_LoadFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace trovell

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
