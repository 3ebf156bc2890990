// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include "cli/Json.h"
#include "model/SeatGenerator.h"
#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/ReservationRows.h"
#include "model/SeatFileReader.h"
#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace trovell::cli {

namespace {

// Rows and seats one --floor may ask for, and the whole hall: far beyond the
// wizard's 100 x 100 per floor, yet small enough that every position fits and
// the seats fit in memory.
constexpr int kMaxRowsOrSeats = 10000;
constexpr int64_t kMaxHallSeats = 1000000;

// Accepts the text only as a whole: "12x", " 12", "+12" and numbers too big for int give nullopt.
// "-3" is accepted, so range checks are left to the caller.
std::optional<int> ParseNumber(std::string_view text)
{
    int value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Gives one part more than there are separators: "a::b" becomes "a", "" and "b", and an empty text
// gives one empty part, so parts[0] exists. The parts are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = text.find(separator);
        // Without a further separator at is npos, and substr then takes the whole rest.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// ROWSxSEATS[:ROWKIND:SEATKIND[:restart]]
FloorLayout ParseFloor(const std::string &text)
{
    const std::string wrong =
        "--floor の形式が正しくありません: " + text + "（ROWSxSEATS[:ROWKIND:SEATKIND[:restart]]）";
    // For example "20x30:2:0:restart" gives 20 rows of 30 seats, rowNaming 2, seatNaming 0 and
    // restartRows true.
    const std::vector<std::string_view> parts = Split(text, ':');
    // Two parts are refused, because a row kind needs a seat kind beside it.
    if (parts.size() != 1 && parts.size() != 3 && parts.size() != 4)
        throw CliError(wrong);
    const size_t x = parts[0].find_first_of("xX");
    if (x == std::string_view::npos)
        throw CliError(wrong);
    // Split at the first x only: "20x" leaves an empty seat count and "20x30x2" leaves "30x2", and
    // ParseNumber refuses both.
    const std::optional<int> rows = ParseNumber(parts[0].substr(0, x));
    const std::optional<int> seats = ParseNumber(parts[0].substr(x + 1));
    if (!rows || !seats)
        throw CliError(wrong);
    // Zero is allowed; RunGenerate treats a floor without rows as the end of the hall.
    if (*rows < 0 || *seats < 0 || *rows > kMaxRowsOrSeats || *seats > kMaxRowsOrSeats)
        throw CliError("列数と席数は 0 から " + std::to_string(kMaxRowsOrSeats) +
                       " までです: " + text);
    FloorLayout floorLayout;
    floorLayout.rows = *rows;
    floorLayout.seats = *seats;
    // With only ROWSxSEATS given, the naming fields keep the defaults of FloorLayout.
    if (parts.size() >= 3) {
        const std::optional<int> rowKind = ParseNumber(parts[1]);
        const std::optional<int> seatKind = ParseNumber(parts[2]);
        // An unset value counts as no kind, so a kind that is not a number gets the same message
        // as an unknown number.
        auto isKind = [](const std::optional<int> &k) {
            return k && (*k == NamingNumber || *k == NamingHiragana || *k == NamingAlphabet);
        };
        if (!isKind(rowKind) || !isKind(seatKind))
            throw CliError(
                "名前の付け方は 0（数字）、1（五十音）、2（アルファベット）のどれかです: " + text);
        floorLayout.rowNaming = *rowKind;
        floorLayout.seatNaming = *seatKind;
    }
    if (parts.size() == 4) {
        if (parts[3] != "restart")
            throw CliError(wrong);
        floorLayout.restartRows = true;
    }
    return floorLayout;
}

} // namespace

// Loads a hall or performance file; throws when it cannot be opened. Returns
// whether the file was whole.
bool Load(SeatTable &table, const std::string &path)
{
    // The reader refuses what is not a regular file (a FIFO, a device).
    const int result = table.LoadFile(path);
    // Only -1 stops the command. Any other value but 0 makes Load return false, and the caller
    // goes on with whatever the table holds.
    if (result == -1)
        throw CliError("ファイルを開けません: " + path);
    return result == 0;
}

namespace {

void ReportDamaged(const std::string &path, const std::string &problem)
{
    const std::string line = "trovell-cli: " + path + ": " + problem + "\n";
    std::fputs(line.c_str(), stderr);
}

void ReportDamaged(const std::string &path, const SeatTable &table)
{
    ReportDamaged(path, table.GetLoadProblem());
}

// The size fields exactly as the file holds them; missing ones stay unset.
struct FileFields
{
    std::optional<int32_t> formatNumber;
    std::optional<int32_t> headerSize;
    std::optional<int32_t> recordSize;
    std::optional<int32_t> count;
};

// Reads the file separately from SeatTable, to show the sizes it states even when they are wrong.
// The order read here is format number, header size, that many header bytes, record size and
// count. The numbers are four-byte integers in the machine's byte order, and they are taken in
// pairs: a file that ends within a pair leaves both of its fields unset.
FileFields ReadFileFields(const std::string &path)
{
    FileFields fields;
    FileReader in(path);
    if (!in.Open())
        return fields;
    int32_t values[2];
    if (in.Read(values, sizeof values) == sizeof values) {
        fields.formatNumber = values[0];
        fields.headerSize = values[1];
        // A negative header size must be stopped before the cast, which would turn -1 into a huge
        // length. A skip that comes up short means that the file ends inside the header, so the
        // second pair stays unset.
        if (values[1] >= 0 && in.Skip(std::size_t(values[1])) == std::size_t(values[1]) &&
            in.Read(values, sizeof values) == sizeof values) {
            fields.recordSize = values[0];
            fields.count = values[1];
        }
    }
    return fields;
}

// The key is written even without a value, so a reader of the dump finds the same fields for a
// cut-off file, with null in place of the missing numbers.
void AppendOptionalField(std::string &out, std::string_view key,
                         const std::optional<int32_t> &value, bool first = false)
{
    AppendJsonKey(out, key, first);
    if (value)
        AppendJsonInt(out, *value);
    else
        out += "null";
}

// The field names are more than labels: the usage text tells users to give the set command the
// names shown by dump, so a renamed field must change there too. Only the first field passes true,
// which marks it as the start of the object.
void AppendSeat(std::string &out, const SeatRecord &s)
{
    out += '{';
    AppendJsonField(out, "rowNo", s.rowNo, true);
    AppendJsonField(out, "seatNo", s.seatNo);
    AppendJsonSjisField(out, "rowLabel", s.rowLabel, sizeof s.rowLabel);
    AppendJsonSjisField(out, "seatLabel", s.seatLabel, sizeof s.seatLabel);
    AppendJsonField(out, "x", s.x);
    AppendJsonField(out, "y", s.y);
    AppendJsonField(out, "floor", s.floor);
    AppendJsonField(out, "seatType", s.seatType);
    AppendJsonField(out, "amount", s.amount);
    AppendJsonField(out, "reservationDate", s.reservationDate);
    AppendJsonField(out, "deliveryMethod", s.deliveryMethod);
    AppendJsonField(out, "paid", s.paid);
    AppendJsonField(out, "paymentMethod", s.paymentMethod);
    AppendJsonField(out, "reservationMethod", s.reservationMethod);
    AppendJsonField(out, "playGuide", s.playGuide);
    AppendJsonField(out, "paymentDate", s.paymentDate);
    AppendJsonSjisField(out, "memo", s.memo, sizeof s.memo);
    AppendJsonSjisField(out, "enteredBy", s.enteredBy, sizeof s.enteredBy);
    AppendJsonField(out, "selected", s.selected);
    out += '}';
}

} // namespace

bool WriteOut(const std::string &text)
{
    // fwrite may only fill the buffer, so the flush is checked as well; otherwise a full disk or a
    // closed pipe could go unnoticed.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

// Writes what a command found in a file; a file read only in part is then
// reported, and the command ends with the exit code of a damaged file.
int WriteResult(const std::string &out, const std::string &path, const SeatTable &table, bool whole)
{
    if (!WriteOut(out))
        throw CliError("出力を書き込めません");
    return ReportIfDamaged(path, table, whole);
}

// The ending for output that went to a file instead of stdout, as with the PDF of RunList.
int ReportIfDamaged(const std::string &path, const SeatTable &table, bool whole)
{
    if (whole)
        return kExitOk;
    ReportDamaged(path, table);
    return kExitDamaged;
}

namespace {

// Writes the file as the hall wizard's Finish saves a new hall: an emptied table,
// a header with only the hall name, the floors after the summary rule, the
// seats in the order they were generated.
int RunGenerate(const ParsedArgs &args)
{
    const std::optional<std::string> name = args.Value("--name");
    const std::optional<std::string> out = args.Value("--out");
    if (!name || !out)
        throw UsageError("generate には --name と --out が必要です");
    FloorLayouts floors{};
    if (args.Values("--floor").size() > floors.size())
        throw UsageError("--floor は 5 つ（1 階から 5 階）までです");
    for (std::size_t k = 0; k < args.Values("--floor").size(); ++k)
        floors[k] = ParseFloor(args.Values("--floor")[k]);

    const std::optional<std::string> hallName = sjis::FromUtf8(*name);
    if (!hallName)
        throw CliError("会場名に Shift-JIS で表せない文字があります: " + *name);
    if (hallName->empty())
        throw CliError("会場名が空です");
    if (hallName->size() > sizeof(HallHeader::hallName) - 1)
        throw CliError("会場名が長すぎます（Shift-JIS で 255 バイトまで）");
    if (!IsSafeName(*hallName))
        throw CliError("会場名にファイル名として使えない文字があります: " + *name);

    NormalizeFloorLayouts(floors);
    int64_t total = 0;
    for (const FloorLayout &floorLayout : floors) {
        if (floorLayout.rows == 0)
            break; // generation stops at the first empty floor
        total += int64_t(floorLayout.rows) * floorLayout.seats;
    }
    if (total > kMaxHallSeats)
        throw CliError("座席が多すぎます（一つの会場で " + std::to_string(kMaxHallSeats) +
                       " 席まで）");

    SeatTable table;
    table.RemoveAllSeats();
    table.ResetHeader();
    table.ClearRowLabels();
    HallHeader header;
    table.GetHeader(header);
    SetText(header.hallName, *hallName);
    std::memset(header.performanceName, 0, sizeof header.performanceName);
    std::memset(header.performanceDate, 0, sizeof header.performanceDate);
    std::memset(header.startTime, 0, sizeof header.startTime);
    table.SetHeader(header);
    GenerateSeats(table, floors);
    if (table.SaveFile(*out) != 0)
        throw CliError("ファイルを書き込めません: " + *out);
    return kExitOk;
}

int RunDump(const ParsedArgs &args)
{
    const std::string path = args.Positional(0);
    SeatTable table;
    const bool whole = Load(table, path);
    const FileFields fields = ReadFileFields(path);
    HallHeader h;
    table.GetHeader(h);

    std::string out;
    out.reserve(1024 + size_t(table.GetCount()) * 420);
    out += '{';
    AppendOptionalField(out, "formatNumber", fields.formatNumber, true);
    AppendOptionalField(out, "headerSize", fields.headerSize);
    AppendOptionalField(out, "recordSize", fields.recordSize);
    AppendOptionalField(out, "count", fields.count);
    AppendJsonKey(out, "header", false);
    out += '{';
    AppendJsonSjisField(out, "hallName", h.hallName, sizeof h.hallName, true);
    AppendJsonSjisField(out, "performanceName", h.performanceName, sizeof h.performanceName);
    AppendJsonSjisField(out, "performanceDate", h.performanceDate, sizeof h.performanceDate);
    AppendJsonSjisField(out, "startTime", h.startTime, sizeof h.startTime);
    AppendJsonField(out, "seatingKind", h.seatingKind);
    out += '}';
    AppendJsonKey(out, "seats", false);
    out += '[';
    for (int i = 0; i < table.GetCount(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        AppendSeat(out, table.SeatAt(i));
    }
    out += table.GetCount() == 0 ? "]}\n" : "\n]}\n";
    return WriteResult(out, path, table, whole);
}

int RunRowLabels(const ParsedArgs &args)
{
    const std::string path = args.Positional(0);
    SeatTable table;
    const bool whole = Load(table, path);
    table.BuildRowLabels();

    std::string out;
    out.reserve(16 + table.RowLabels().size() * 80);
    out += '[';
    bool first = true;
    for (const RowLabel &label : table.RowLabels()) {
        out += first ? "\n  {" : ",\n  {";
        first = false;
        AppendJsonField(out, "rowNo", label.rowNo, true);
        AppendJsonSjisField(out, "label", label.label, sizeof label.label);
        AppendJsonField(out, "x", label.x);
        AppendJsonField(out, "y", label.y);
        AppendJsonField(out, "floor", label.floor);
        out += '}';
    }
    out += first ? "]\n" : "\n]\n";
    return WriteResult(out, path, table, whole);
}

// Writes the reservation list of the open file as CSV while its seats are
// read, a slice at a time, through a buffer of about a megabyte: the export
// is written whole or not at all, and a damaged file gives the rows of the
// seats it holds, as a loaded table would.
int WriteListCsvAsRead(SeatFileReader &file, const std::string &path, const std::string &csv,
                       const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides)
{
    constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
    if (const int refused = ExportTargetError(csv))
        return ReportWriteFailure(csv, WriteErrorText(refused));
    AtomicFile out(csv);
    if (!out.Open())
        return ReportWriteFailure(csv, WriteErrorText(out.Error()));
    ListCsvWriter writer(seatTypes, playGuides);
    std::string text;
    text.reserve(kFlushBytes + kFlushBytes / 2);
    writer.AppendTitles(text);
    int64_t index = 0;
    HallHeader header{};
    const int read = file.Read(header, {{},
                                        [&](const SeatRecord *seats, std::size_t count) {
                                            writer.AppendRows(text, seats, count, index);
                                            index += static_cast<int64_t>(count);
                                            if (text.size() >= kFlushBytes) {
                                                out.Write(text);
                                                text.clear();
                                            }
                                        },
                                        {}});
    if (!out.Write(text) || !out.Commit())
        return ReportWriteFailure(csv, WriteErrorText(out.Error()));
    if (read == 0)
        return kExitOk;
    ReportDamaged(path, file.Problem());
    return kExitDamaged;
}

// The reservation list of a performance file, with the seat types and play
// guides of the file's folder: one JSON array of cells per seat, or with --csv
// the title row and the rows as a Shift-JIS CSV file.
int RunList(const ParsedArgs &args)
{
    std::optional<std::string> path = args.Positional(0);
    const std::optional<DbTarget> db = DbOption(args, !path->empty());
    const std::optional<std::string> csv = args.Value("--csv");
    const std::optional<std::string> pdf = args.Value("--pdf");
    const bool landscape = args.Has("--landscape");
    if (landscape && !pdf)
        throw UsageError("--landscape は --pdf と一緒に指定してください");

    const std::unique_ptr<DbSource> source = db ? std::make_unique<DbSource>(*db) : nullptr;
    // The CSV alone of a file is written as the seats are read: the hall
    // needs no table in memory.
    std::unique_ptr<SeatFileReader> stream;
    if (csv && !pdf && !source) {
        stream = std::make_unique<SeatFileReader>(*path);
        if (!stream->Open())
            throw CliError("ファイルを開けません: " + *path);
    }
    SeatTable fileTable;
    SeatTypeTable fileTypes;
    PlayGuideTable fileGuides;
    SeatTable &table = source ? source->seats : fileTable;
    SeatTypeTable &seatTypes = source ? source->seatTypes : fileTypes;
    PlayGuideTable &playGuides = source ? source->playGuides : fileGuides;
    if (db)
        path = db->key;
    const bool whole = source || stream || Load(table, *path);
    const std::string folder = std::filesystem::path(*path).parent_path().string();
    const std::string here = folder.empty() ? std::string(".") : folder;
    // A folder without its tables shows the defaults, as a new performance has.
    if (source) {
    } else if (seatTypes.LoadSeatTypes(here) != 0)
        std::fputs(("trovell-cli: " + std::string(kSeatTypeFileName) +
                    " を読めません。既定の席種で表示します\n")
                       .c_str(),
                   stderr);
    if (!source && playGuides.LoadPlayGuides(here) != 0)
        std::fputs(("trovell-cli: " + std::string(kPlayGuideFileName) +
                    " を読めません。既定のプレイガイドで表示します\n")
                       .c_str(),
                   stderr);

    if (stream)
        return WriteListCsvAsRead(*stream, *path, *csv, seatTypes, playGuides);

    // The rows as cells for the PDF and the JSON; the CSV is written from the
    // seats straight into its text.
    std::vector<ListRow> rows;
    if (pdf || !csv) {
        rows.reserve(size_t(table.GetCount()));
        for (int i = 0; i < table.GetCount(); ++i)
            rows.push_back(MakeListRow(i, table.SeatAt(i), seatTypes, playGuides));
    }

    if (pdf) {
        HallHeader header;
        table.GetHeader(header);
        if (!WriteListPdf(*pdf, header, rows, landscape))
            return kExitWriteFailed;
        if (!csv)
            return ReportIfDamaged(*path, table, whole);
    }
    if (csv) {
        int error = 0;
        std::string text;
        AppendListCsv(text, table, seatTypes, playGuides);
        if (!WriteExportFile(*csv, text, &error))
            return ReportWriteFailure(*csv, WriteErrorText(error));
        return ReportIfDamaged(*path, table, whole);
    }
    std::string out;
    out.reserve(16 + rows.size() * 200);
    out += '[';
    for (size_t i = 0; i < rows.size(); ++i) {
        out += i == 0 ? "\n  [" : ",\n  [";
        for (int c = 0; c < kListColumnCount; ++c) {
            if (c > 0)
                out += ',';
            AppendJsonString(out, sjis::ToUtf8(rows[i][size_t(c)]));
        }
        out += ']';
    }
    out += rows.empty() ? "]\n" : "\n]\n";
    return WriteResult(out, *path, table, whole);
}

} // namespace

const CommandSpec &GenerateCommand()
{
    static const CommandSpec def{
        "generate",
        "--name NAME --out FILE [--floor ROWSxSEATS[:ROWKIND:SEATKIND[:restart]]]...",
        "会場ファイルを、会場ウィザードの完了と同じように作ります。\n"
        "--floor は 1 階から順に 5 つまで。ROWKIND, SEATKIND: 0 = 数字, 1 = 五十音,\n"
        "2 = アルファベット（既定 0）。restart: この階の列番号を 1 から数え直します。\n",
        {{"--name", "NAME", "会場名（Shift-JIS で 255 バイトまで）"},
         {"--out", "FILE", "書き込む会場ファイル"},
         {"--floor", "ROWSxSEATS[:ROWKIND:SEATKIND[:restart]]", "一つの階の列数と席数", true}},
        {},
        0,
        RunGenerate};
    return def;
}

const CommandSpec &DumpCommand()
{
    static const CommandSpec def{
        "dump",
        "FILE",
        "ファイルの中身（大きさの欄、ヘッダー、全座席の全項目）を JSON で出力します。\n",
        {},
        {"FILE"},
        1,
        RunDump};
    return def;
}

const CommandSpec &RowLabelsCommand()
{
    static const CommandSpec def{
        "rowlabels", "FILE",      "座席表に描く列名ラベルを JSON で出力します。\n", {}, {"FILE"},
        1,           RunRowLabels};
    return def;
}

const CommandSpec &ListCommand()
{
    static const CommandSpec def{
        "list",
        "FILE.PLY|--db URL KEY [--csv OUT] [--pdf OUT [--landscape]]",
        "予約状況一覧の行を JSON で出力します。\n"
        "席種とプレイガイドは同じフォルダーの RESEVESYS.DAT と PLAYGUIDE.DAT から読みます。\n",
        {{"--csv", "OUT", "見出し行と行を Shift-JIS の CSV に書きます"},
         {"--pdf", "OUT", "印刷する予約状況一覧のページを PDF に書きます"},
         {"--landscape", "", "PDF を横向きにします"},
         kDbOption},
        {"FILE.PLY"},
        0,
        RunList};
    return def;
}

} // namespace trovell::cli
