// SPDX-License-Identifier: GPL-3.0-or-later
// The tickets of trovell-cli: printing a performance's tickets as PDF, letting
// a ticket in at the door and listing the door's record. They work on the
// same files as the program's windows, under the same folder lock.

#include "cli/Commands.h"
#include "cli/Json.h"

#include "model/CheckinLog.h"
#include "model/DataPaths.h"
#include "model/MergeText.h"
#include "model/SalesInput.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/SharedFile.h"
#include "model/TicketHandOver.h"
#include "render/PdfFile.h"
#include "render/Printout.h"
#include "render/TicketDoor.h"

#include <QPageSize>

#include <charconv>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace trovell::cli {

namespace {

// Reads the whole text as one decimal index. Empty text, trailing characters and numbers too large
// for int are refused. The sign check matters because from_chars accepts a minus: in "5--3" the
// part after the first dash is "-3", which parses and is then turned down. whole is the complete
// list, used only for the message.
int ParseIndex(std::string_view text, const std::string &whole)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        throw CliError("--seats は 0 から数えた座席の番号を , と - で並べます: " + whole);
    return value;
}

// "1,2,5-9": the seats' indices in that order.
std::vector<int> ParseSeatList(const std::string &text, int count)
{
    // "1,2,5-9" gives 1, 2, 5, 6, 7, 8, 9. The order typed is kept and nothing is sorted.
    std::vector<int> seats;
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        const std::size_t dash = part.find('-');
        const int first = ParseIndex(part.substr(0, dash), text);
        // A part without a dash is a range of one seat, so both forms share the checks and the
        // loop below.
        const int last =
            dash == std::string_view::npos ? first : ParseIndex(part.substr(dash + 1), text);
        if (last < first)
            throw CliError("--seats の範囲が逆です: " + std::string(part));
        // Checking last alone is enough, since first is not above it by now. It also comes before
        // the loop, so a huge range is refused before any index is stored.
        if (last >= count)
            throw CliError("座席 " + std::to_string(last) + " はありません（座席は " +
                           std::to_string(count) + " 席）");
        for (int i = first; i <= last; ++i)
            seats.push_back(i);
        if (comma == std::string_view::npos)
            break;
        // After a trailing comma, as in "1,", rest becomes empty and the next round hands
        // ParseIndex an empty part, which throws.
        rest.remove_prefix(comma + 1);
    }
    return seats;
}

// "A4x10" or "WxHmm" (ticket stock, one ticket a page when it holds no more).
QPageSize ParseStock(const std::string &text)
{
    if (text == "A4x10" || text == "a4x10")
        return QPageSize(QPageSize::A4);
    double width = 0, height = 0;
    // Room for three characters and the terminator. Reading one more than "mm" needs lets
    // "80x40mmx" show up as "mmx" and be refused.
    char tail[4] = {};
    if (std::sscanf(text.c_str(), "%lfx%lf%3s", &width, &height, tail) == 3 &&
        std::string(tail) == "mm" && width >= 80 && height >= 40 && width <= 1000 && height <= 1000)
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // Reached by text of another shape and by sizes out of range alike, so the message gives both
    // the forms and the limits.
    throw CliError("--stock は A4x10 か 幅x高さmm（80x40mm 以上 1000x1000mm まで）です: " + text);
}

// What the three commands share about one loaded file. LoadPerformance fills it. The key is
// derived from the header, and files.lockFolder is the folder where the ticket and door records
// and the price and guide tables are looked up.
struct Performance
{
    SeatTable table;
    HallHeader header{};
    TableFiles files;
    std::string key;
};

// Loads a performance file whole; a damaged one is refused (exit 1).
bool LoadPerformance(const std::string &path, Performance &out, const char *command)
{
    // The two kinds of failure leave by different ways: a file that does not load is reported here
    // and returns false, while one without a performance name throws CliError. Callers only need
    // to turn false into an exit code.
    if (!Load(out.table, path)) {
        std::fputs(("trovell-cli: " + path + ": " + out.table.GetLoadProblem() +
                    " 壊れたファイルは使いません。\n")
                       .c_str(),
                   stderr);
        return false;
    }
    out.table.GetHeader(out.header);
    if (out.header.performanceName[0] == '\0')
        throw CliError(std::string(command) +
                       " には公演のファイル (.PLY) を指定してください: " + path);
    out.files = FilesOfPath(path);
    out.key = PerformanceKey(out.header);
    return true;
}

void Complain(const std::string &line)
{
    std::fputs(("trovell-cli: " + line + "\n").c_str(), stderr);
}

// Hands the tickets' seats over and saves as a window does.
bool MarkDelivered(Performance &p, const IssueResult &plan, const std::string &path)
{
    // The base is set from the table as loaded, before the loop changes any seat. Set later, it
    // would already contain the hand-overs, and the save could not tell them from the file's
    // earlier state.
    SharedFile shared;
    shared.SetBase(OpenTables{p.table}, p.files);
    const std::optional<CalendarDate> today = DecodeSalesDate(TodaySalesDate());
    bool any = false;
    for (const IssuedTicket &ticket : plan.tickets) {
        const SeatRecord &seat = p.table.Seats()[std::size_t(ticket.seat)];
        const ListCellResult result = HandOverTicket(seat, today.value_or(CalendarDate{}));
        if (result.changed) {
            p.table.SetSeat(result.record, ticket.seat);
            any = true;
        }
    }
    // When no seat needed a change, the file is not written at all, and this counts as success.
    if (!any)
        return true;
    const SaveReport report = shared.Save(OpenTables{p.table}, p.files, false);
    if (report.status == SaveStatus::Saved)
        return true;
    // Conflicts and a changed layout get their own wording. The other statuses use the report's
    // problem, or a general text when that is empty.
    std::string why = report.problem;
    if (report.status == SaveStatus::Conflicts)
        why = "ほかでも変更された座席があります";
    else if (report.status == SaveStatus::LayoutChanged)
        why = "座席の配置がほかで変えられました";
    Complain(path + ": チケットは印刷しましたが、受渡済みを記録できませんでした（" +
             (why.empty() ? std::string("書き込めません") : why) + "）");
    return false;
}

int RunTickets(const ParsedArgs &args)
{
    const std::optional<std::string> file = args.Positional(0);
    const std::optional<std::string> out = args.Value("--pdf");
    const std::optional<std::string> seatList = args.Value("--seats");
    const bool allSold = args.Has("--all-sold");
    const bool markDelivered = args.Has("--mark-delivered");
    const QPageSize stock =
        args.Has("--stock") ? ParseStock(*args.Value("--stock")) : QPageSize(QPageSize::A4);
    if (!out)
        throw UsageError("tickets には --pdf と出力するファイル名が必要です");
    // Giving neither option means all sold seats, so --all-sold selects nothing by itself and
    // matters only for this check.
    if (seatList && allSold)
        throw UsageError("--seats と --all-sold は一緒に使えません");

    Performance p;
    if (!LoadPerformance(*file, p, "tickets"))
        return kExitDamaged;
    std::vector<int> indices;
    if (seatList) {
        // Seats named in the list are not filtered here. Those the plan leaves out as unsold are
        // counted in plan.unsold and reported after printing.
        indices = ParseSeatList(*seatList, p.table.GetCount());
    } else {
        for (int i = 0; i < p.table.GetCount(); ++i)
            if (IsSold(p.table.Seats()[std::size_t(i)]))
                indices.push_back(i);
    }
    const std::string folder = p.files.lockFolder;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    seatTypes.LoadSeatTypes(folder);
    playGuides.LoadPlayGuides(folder);

    // The plan supplies the serials and tokens that go on the tickets. They are put on record only
    // by RecordTickets below, so leaving before that call records no new ticket.
    IssueResult plan = PlanTickets(folder, p.key, p.table, indices);
    if (!plan.done) {
        Complain(*file + ": " + plan.problem);
        return kExitDamaged;
    }
    // Happens when --seats names only unsold seats, or when the performance has sold none.
    if (plan.tickets.empty())
        throw CliError("印刷する販売済みの座席がありません");
    std::vector<TicketFace> faces;
    for (const IssuedTicket &ticket : plan.tickets)
        faces.push_back(MakeTicketFace(p.header, p.table.Seats()[std::size_t(ticket.seat)],
                                       seatTypes, playGuides, ticket.token));

    // Qt needs its GUI application object before fonts and text can be used for painting.
    EnsureGuiApp();
    PdfSetup setup;
    setup.pageSize = stock;
    setup.title = QStringLiteral("チケット");
    PrintoutInput input;
    // Only a pointer is handed over, so faces must stay alive and unchanged until the PDF is
    // written.
    input.tickets = &faces;
    // The PDF first, then the record: a PDF that cannot be written leaves the
    // seats' earlier tickets valid.
    const PdfWriteResult written = WritePrintoutPdf(*out, setup, input, PageMargins());
    if (!written.ok)
        return ReportWriteFailure(*out, written.why);
    const int pages = written.pages;
    std::string problem;
    // If recording fails, the PDF is deleted again, because it would show tokens that were never
    // put on record.
    if (!RecordTickets(folder, plan, problem)) {
        ::unlink(out->c_str());
        Complain(*file + ": " + problem + "。PDF は消しました。");
        return kExitDamaged;
    }
    // Notes go to stderr, so stdout carries nothing but the JSON.
    if (plan.unsold > 0)
        Complain(std::to_string(plan.unsold) + " 席は販売されていないため印刷しませんでした");

    std::string json = "{";
    // The last argument marks the first member of an object, which gets no comma before it.
    AppendJsonField(json, "pages", pages, true);
    AppendJsonKey(json, "tickets", false);
    json += "[";
    for (std::size_t i = 0; i < plan.tickets.size(); ++i) {
        const IssuedTicket &ticket = plan.tickets[i];
        json += i ? ",{" : "{";
        AppendJsonField(json, "seat", ticket.seat, true);
        AppendJsonField(json, "place", SeatPlaceText(p.table.Seats()[std::size_t(ticket.seat)]));
        AppendJsonField(json, "serial", int64_t(ticket.serial));
        AppendJsonField(json, "token", ticket.token);
        json += "}";
    }
    json += "]}\n";
    // Without --mark-delivered the call is skipped and counts as success. If the hand-over cannot
    // be saved, the JSON is still written, since the tickets are printed and recorded by then;
    // only the exit code and the stderr line tell of it.
    const bool delivered = !markDelivered || MarkDelivered(p, plan, *file);
    if (!WriteOut(json))
        throw CliError("出力を書き込めません");
    return delivered ? kExitOk : kExitDamaged;
}

int RunCheckin(const ParsedArgs &args)
{
    Performance p;
    if (!LoadPerformance(args.Positional(0), p, "checkin"))
        return kExitDamaged;
    TicketDoor door(p.files.lockFolder, p.key);
    const DoorResult result = door.CheckIn(args.Positional(1), p.table);
    // A negative seat means the result names no seat, so it must not be used as an index; the
    // place then stays empty.
    const std::string place =
        result.seat >= 0 ? SeatPlaceText(p.table.Seats()[std::size_t(result.seat)]) : std::string();
    switch (result.verdict) {
    case DoorVerdict::Admitted:
        if (!WriteOut("入場できます: " + place + "\n"))
            throw CliError("出力を書き込めません");
        return kExitOk;
    case DoorVerdict::AlreadyIn:
        Complain("既に入場済みです（" + CheckinClockText(result.firstTime) + " に入場、" +
                 result.firstPc + "）: " + place);
        return kExitDamaged;
    case DoorVerdict::Invalid:
        Complain("このチケットは無効です: " + InvalidReasonText(result.reason));
        return kExitDamaged;
    // Leaves the switch for the general message below, which carries the door's own problem text.
    case DoorVerdict::Failed: break;
    }
    Complain(args.Positional(0) + ": " + result.problem);
    return kExitDamaged;
}

int RunCheckins(const ParsedArgs &args)
{
    Performance p;
    if (!LoadPerformance(args.Positional(0), p, "checkins"))
        return kExitDamaged;
    CheckinLog log;
    if (!ReadCheckins(p.files.lockFolder, log))
        throw CliError("入場記録 (CHECKIN.CSV) を読めません: " + p.files.lockFolder);
    // Counted from the seats as the file holds them now, not from the log.
    int sold = 0;
    for (const SeatRecord &seat : p.table.Seats())
        sold += IsSold(seat) ? 1 : 0;
    std::string json = "{";
    AppendJsonField(json, "sold", sold, true);
    AppendJsonField(json, "entered", log.EnteredCount());
    AppendJsonKey(json, "entries", false);
    json += "[";
    bool first = true;
    for (const CheckinEntry &entry : log.Entries()) {
        json += first ? "{" : ",{";
        first = false;
        AppendJsonField(json, "kind", entry.kind == CheckinKind::Issued ? "issued" : "entered",
                        true);
        AppendJsonField(json, "seat", entry.seat);
        // The log can name an index beyond the present table. Such an entry is still listed, but
        // without a place.
        if (entry.seat < p.table.GetCount())
            AppendJsonField(json, "place", SeatPlaceText(p.table.Seats()[std::size_t(entry.seat)]));
        AppendJsonField(json, "serial", int64_t(entry.serial));
        // An entry is valid while its serial is the seat's current one. If a seat's current serial
        // is 2, its entries with serial 1 show 0 and those with serial 2 show 1.
        AppendJsonField(json, "valid", log.CurrentSerial(entry.seat) == entry.serial ? 1 : 0);
        AppendJsonField(json, "time", entry.time);
        AppendJsonField(json, "pc", entry.pc);
        json += "}";
    }
    json += "]}\n";
    if (!WriteOut(json))
        throw CliError("出力を書き込めません");
    return kExitOk;
}

} // namespace

const CommandSpec &TicketsCommand()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good.
    static const CommandSpec def{
        "tickets",
        "FILE.PLY --pdf OUT [--seats 1,2,5-9 | --all-sold] [--stock A4x10|WxHmm] "
        "[--mark-delivered]",
        "販売済みの座席のチケットを PDF に書き、券番号を CHECKIN.CSV に記録します。\n"
        "同じ座席の前のチケットは無効になります。既定は販売済みの座席すべて。\n",
        {{"--pdf", "OUT", "書き込む PDF ファイル"},
         {"--seats", "LIST", "0 から数えた座席の番号（, と - で並べる。例 1,2,5-9）"},
         {"--all-sold", "", "販売済みの座席すべて（既定）"},
         {"--stock", "STOCK", "A4x10: A4 に 10 枚と切り取り線、WxHmm: その大きさに 1 枚ずつ"},
         {"--mark-delivered", "", "未渡しの座席を直接受渡にして保存します"}},
        {"FILE.PLY"},
        1,
        RunTickets};
    return def;
}

const CommandSpec &CheckinCommand()
{
    // Both positional arguments are required, as the count of 2 says; RunCheckin reads
    // Positional(0) and Positional(1) without checking for them itself.
    static const CommandSpec def{
        "checkin",
        "FILE.PLY TOKEN",
        "入場確認。0 = 入場できます, 1 = 入場済み・無効・偽造（理由は stderr）。\n",
        {},
        {"FILE.PLY", "TOKEN"},
        2,
        RunCheckin};
    return def;
}

const CommandSpec &CheckinsCommand()
{
    static const CommandSpec def{"checkins", "FILE.PLY",   "入場記録を JSON で出力します。\n",
                                 {},         {"FILE.PLY"}, 1,
                                 RunCheckins};
    return def;
}

} // namespace trovell::cli
