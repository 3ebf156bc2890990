// SPDX-License-Identifier: GPL-3.0-or-later
// The printouts of trovell-cli: the seat chart and the reservation list as PDF
// files, drawn by the same code as the program's printouts.

#include "cli/Commands.h"

#include "model/Settings.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "render/PdfFile.h"
#include "render/Printout.h"

#include <QGuiApplication>
#include <QPageSize>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <csignal>
#include <signal.h>
#include <unistd.h>

namespace trovell::cli {

namespace {

// Changes ASCII letters alone, whatever the locale; other bytes stay as they are.
std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// Fonts need an application object; without a display the offscreen platform
// serves.
void EnsureGuiApp()
{
    // Qt allows one application object per process, so an existing one is used as it is.
    if (QCoreApplication::instance())
        return;
    // Must come before the QGuiApplication is constructed, which reads the variable to choose its
    // platform. A value set by the user is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The tool reports on one line of its own; the platform's notes (no
    // runtime folder, no display) would only get in the way of scripts.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "trovell-cli: %s\n", qPrintable(text));
    });
    // QGuiApplication keeps references to argc and argv, so they have to outlive this function;
    // hence the statics.
    static int argc = 1;
    static char name[] = "trovell-cli";
    static char *argv[] = {name, nullptr};
    // Left alive until the process ends, so that a later call finds it through instance().
    new QGuiApplication(argc, argv);
}

PdfPage ParsePaper(const std::string &name)
{
    const std::string n = Lower(name);
    if (n == "a4")
        return PdfPage::A4;
    if (n == "a3")
        return PdfPage::A3;
    if (n == "b4")
        return PdfPage::B4;
    throw UsageError("--paper は A4, A3, B4 のどれかです: " + name);
}

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// Ctrl+C (or a TERM) while a PDF is written stops it at the next page, so that
// the temporary file is removed and the target left as it was.
class InterruptStopsWriting
{
public:
    InterruptStopsWriting()
    {
        g_interrupted = 0;
        struct sigaction action = {};
        action.sa_handler = [](int) { g_interrupted = 1; };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_int);
        ::sigaction(SIGTERM, &action, &m_term);
    }
    ~InterruptStopsWriting()
    {
        ::sigaction(SIGINT, &m_int, nullptr);
        ::sigaction(SIGTERM, &m_term, nullptr);
    }
    InterruptStopsWriting(const InterruptStopsWriting &) = delete;
    InterruptStopsWriting &operator=(const InterruptStopsWriting &) = delete;

private:
    struct sigaction m_int = {};
    struct sigaction m_term = {};
};

// Writes the printout; false when the file could not be written whole (said on
// stderr, the old file left as it was).
bool WritePdf(const std::string &out, const PrintoutInput &input, PdfPage paper, bool landscape)
{
    EnsureGuiApp();
    PdfSetup setup;
    setup.title = input.list ? QStringLiteral("予約状況一覧") : QStringLiteral("座席表");
    // B4 is the Japanese size (257 × 364 mm), as Japanese printers mean it.
    setup.pageSize = QPageSize(paper == PdfPage::A3   ? QPageSize::A3
                               : paper == PdfPage::B4 ? QPageSize::JisB4
                                                      : QPageSize::A4);
    setup.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // On a terminal, the pages written so far, on one line of stderr.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    int shown = -1;
    const InterruptStopsWriting interrupts;
    const PdfWriteResult result =
        WritePrintoutPdf(out, setup, input, PageMargins(), [&](int done, int total) {
            if (terminal && total > 1 && (done == 0 || done * 100 / total != shown)) {
                shown = done * 100 / total;
                std::fprintf(stderr, "\rtrovell-cli: %d / %d ページ", done, total);
                std::fflush(stderr);
            }
            return g_interrupted == 0;
        });
    if (terminal && shown >= 0)
        std::fputs(result.cancelled ? "\n" : "\rtrovell-cli: 書き込みました。            \n",
                   stderr);
    if (result.cancelled)
        std::fputs(("trovell-cli: 中断しました。書き込んでいません: " + out + "\n").c_str(),
                   stderr);
    else if (!result.ok)
        ReportWriteFailure(out, result.why);
    return result.ok;
}

} // namespace

int ReportWriteFailure(const std::string &path, const std::string &why)
{
    std::fputs(("trovell-cli: ファイルを書き込めません: " + path + "（" + why + "）\n").c_str(),
               stderr);
    return kExitWriteFailed;
}

bool WriteListPdf(const std::string &out, const HallHeader &header,
                  const std::vector<ListRow> &rows, bool landscape)
{
    const ListRowsSource source(ListTitleRow(), rows);
    PrintoutInput input;
    input.list = true;
    input.header = &header;
    input.rows = &source;
    return WritePdf(out, input, PdfPage::A4, landscape);
}

namespace {

int RunChart(const ParsedArgs &args)
{
    std::string file = args.Positional(0);
    const std::optional<DbTarget> db = DbOption(args, !file.empty());
    const std::optional<std::string> out = args.Value("--pdf");
    const std::optional<std::string> mode = args.Value("--mode");
    if (!out)
        throw UsageError("chart には --pdf と出力するファイル名が必要です");
    if (mode && *mode != "hall" && *mode != "performance" && *mode != "reservation")
        throw UsageError("--mode は hall, performance, reservation のどれかです: " + *mode);
    const PdfPage paper = ParsePaper(args.Value("--paper").value_or("A4"));
    const bool landscape = args.Has("--landscape");

    const std::unique_ptr<DbSource> source = db ? std::make_unique<DbSource>(*db) : nullptr;
    SeatTable fileTable;
    SeatTable &table = source ? source->seats : fileTable;
    if (db)
        file = db->key;
    const bool whole = source || Load(table, file);
    table.BuildRowLabels();
    HallHeader header;
    table.GetHeader(header);
    const bool performance = header.performanceName[0] != '\0';
    SeatTypeTable fileTypes;
    PlayGuideTable fileGuides;
    SeatTypeTable &seatTypes = source ? source->seatTypes : fileTypes;
    PlayGuideTable &playGuides = source ? source->playGuides : fileGuides;
    if (performance && !source) {
        // A performance's seat types and play guides lie beside its file.
        const std::string folder = std::filesystem::path(file).parent_path().string();
        seatTypes.LoadSeatTypes(folder.empty() ? "." : folder);
        playGuides.LoadPlayGuides(folder.empty() ? "." : folder);
    }

    PrintoutInput input;
    input.chart.seats = &table;
    input.chart.seatTypes = &seatTypes;
    input.chart.playGuides = &playGuides;
    input.chart.colors = SeatMapColors();
    input.chart.reservationMode = mode ? *mode == "reservation" : performance;
    if (!WritePdf(*out, input, paper, landscape))
        return kExitWriteFailed;
    return ReportIfDamaged(file, table, whole);
}

} // namespace

const CommandSpec &ChartCommand()
{
    static const CommandSpec def{
        "chart",
        "FILE|--db URL KEY --pdf OUT [--mode hall|performance|reservation] [--paper A4|A3|B4]\n"
        "              [--landscape]",
        "座席表を、印刷と同じ描き方で PDF に出力します（reservation では販売済みの席に印）。\n",
        {{"--pdf", "OUT", "書き込む PDF ファイル"},
         {"--mode", "MODE", "hall, performance, reservation（既定: 公演なら reservation）"},
         {"--paper", "PAPER", "A4, A3, B4（既定 A4）"},
         {"--landscape", "", "横向きにします"},
         kDbOption},
        {"FILE"},
        0,
        RunChart};
    return def;
}

} // namespace trovell::cli
