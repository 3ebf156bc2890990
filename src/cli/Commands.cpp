#include "cli/Commands.h"

#include "cli/Json.h"
#include "model/SeatGenerator.h"
#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/ReservationRows.h"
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

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = text.find(separator);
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
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() != 1 && parts.size() != 3 && parts.size() != 4)
        throw CliError(wrong);
    const size_t x = parts[0].find_first_of("xX");
    if (x == std::string_view::npos)
        throw CliError(wrong);
    const std::optional<int> rows = ParseNumber(parts[0].substr(0, x));
    const std::optional<int> seats = ParseNumber(parts[0].substr(x + 1));
    if (!rows || !seats)
        throw CliError(wrong);
    if (*rows < 0 || *seats < 0 || *rows > kMaxRowsOrSeats || *seats > kMaxRowsOrSeats)
        throw CliError("列数と席数は 0 から " + std::to_string(kMaxRowsOrSeats) +
                       " までです: " + text);
    FloorLayout floorLayout;
    floorLayout.rows = *rows;
    floorLayout.seats = *seats;
    if (parts.size() >= 3) {
        const std::optional<int> rowKind = ParseNumber(parts[1]);
        const std::optional<int> seatKind = ParseNumber(parts[2]);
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

// "--key value" or "--key=value"; advances i past what it used.
bool TakeOption(const Args &args, size_t &i, const char *key, std::string &value)
{
    const std::string &arg = args[i];
    const size_t keyLength = std::strlen(key);
    if (arg == key) {
        if (i + 1 >= args.size())
            throw CliError(std::string(key) + " の後に値がありません");
        value = args[i + 1];
        i += 2;
        return true;
    }
    if (arg.size() > keyLength && arg.compare(0, keyLength, key) == 0 && arg[keyLength] == '=') {
        value = arg.substr(keyLength + 1);
        i += 1;
        return true;
    }
    return false;
}

namespace {

std::string OneFile(const Args &args, const char *command)
{
    if (args.size() != 1 || args[0].empty())
        throw CliError(std::string(command) + " にはファイルを一つ指定してください");
    return args[0];
}

} // namespace

// Loads a hall or performance file; throws when it cannot be opened. Returns
// whether the file was whole.
bool Load(SeatTable &table, const std::string &path)
{
    // The reader refuses what is not a regular file (a FIFO, a device).
    const int result = table.LoadFile(path);
    if (result == -1)
        throw CliError("ファイルを開けません: " + path);
    return result == 0;
}

namespace {

void ReportDamaged(const std::string &path, const SeatTable &table)
{
    const std::string line = "trovell-cli: " + path + ": " + table.GetLoadProblem() + "\n";
    std::fputs(line.c_str(), stderr);
}

// The size fields exactly as the file holds them; missing ones stay unset.
struct FileFields
{
    std::optional<int32_t> formatNumber;
    std::optional<int32_t> headerSize;
    std::optional<int32_t> recordSize;
    std::optional<int32_t> count;
};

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
        if (values[1] >= 0 && in.Skip(std::size_t(values[1])) == std::size_t(values[1]) &&
            in.Read(values, sizeof values) == sizeof values) {
            fields.recordSize = values[0];
            fields.count = values[1];
        }
    }
    return fields;
}

void AppendOptionalField(std::string &out, std::string_view key,
                         const std::optional<int32_t> &value, bool first = false)
{
    AppendJsonKey(out, key, first);
    if (value)
        AppendJsonInt(out, *value);
    else
        out += "null";
}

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
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

// Writes what a command found in a file; a file read only in part is then
// reported, and the command ends with the exit code of a damaged file.
int WriteResult(const std::string &out, const std::string &path, const SeatTable &table, bool whole)
{
    if (!WriteOut(out))
        throw CliError("出力を書き込めません");
    if (whole)
        return kExitOk;
    ReportDamaged(path, table);
    return kExitDamaged;
}

int ReportIfDamaged(const std::string &path, const SeatTable &table, bool whole)
{
    if (whole)
        return kExitOk;
    ReportDamaged(path, table);
    return kExitDamaged;
}

// Writes the file as the hall wizard's Finish saves a new hall: an emptied table,
// a header with only the hall name, the floors after the summary rule, the
// seats in the order they were generated.
int RunGenerate(const Args &args)
{
    std::optional<std::string> name;
    std::optional<std::string> out;
    FloorLayouts floors{};
    size_t floorCount = 0;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeOption(args, i, "--name", value)) {
            name = value;
        } else if (TakeOption(args, i, "--out", value)) {
            out = value;
        } else if (TakeOption(args, i, "--floor", value)) {
            if (floorCount == floors.size())
                throw CliError("--floor は 5 つ（1 階から 5 階）までです");
            floors[floorCount++] = ParseFloor(value);
        } else {
            throw CliError("generate の引数が正しくありません: " + args[i]);
        }
    }
    if (!name || !out)
        throw CliError("generate には --name と --out が必要です");
    if (out->empty())
        throw CliError("--out のファイル名が空です");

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

int RunDump(const Args &args)
{
    const std::string path = OneFile(args, "dump");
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

int RunRowLabels(const Args &args)
{
    const std::string path = OneFile(args, "rowlabels");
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

// The reservation list of a performance file, with the seat types and play
// guides of the file's folder: one JSON array of cells per seat, or with --csv
// the title row and the rows as a Shift-JIS CSV file.
int RunList(const Args &args)
{
    std::optional<std::string> path;
    std::optional<std::string> csv;
    std::optional<std::string> pdf;
    bool landscape = false;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeOption(args, i, "--csv", value)) {
            if (value.empty())
                throw CliError("--csv のファイル名が空です");
            csv = value;
        } else if (TakeOption(args, i, "--pdf", value)) {
            if (value.empty())
                throw CliError("--pdf のファイル名が空です");
            pdf = value;
        } else if (args[i] == "--landscape") {
            landscape = true;
            ++i;
        } else if (!path && !args[i].empty() && args[i][0] != '-') {
            path = args[i++];
        } else {
            throw CliError("list の引数が正しくありません: " + args[i]);
        }
    }
    if (!path)
        throw CliError("list には公演ファイルを一つ指定してください");
    if (landscape && !pdf)
        throw CliError("--landscape は --pdf と一緒に指定してください");

    SeatTable table;
    const bool whole = Load(table, *path);
    const std::string folder = std::filesystem::path(*path).parent_path().string();
    const std::string here = folder.empty() ? std::string(".") : folder;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    // A folder without its tables shows the defaults, as a new performance has.
    if (seatTypes.LoadSeatTypes(here) != 0)
        std::fputs(("trovell-cli: " + std::string(kSeatTypeFileName) +
                    " を読めません。既定の席種で表示します\n")
                       .c_str(),
                   stderr);
    if (playGuides.LoadPlayGuides(here) != 0)
        std::fputs(("trovell-cli: " + std::string(kPlayGuideFileName) +
                    " を読めません。既定のプレイガイドで表示します\n")
                       .c_str(),
                   stderr);

    std::vector<ListRow> rows;
    rows.reserve(size_t(table.GetCount()));
    for (int i = 0; i < table.GetCount(); ++i)
        rows.push_back(MakeListRow(i, table.SeatAt(i), seatTypes, playGuides));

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
        if (!WriteExportFile(*csv, ListCsvText(rows), &error))
            return ReportWriteFailure(*csv, WriteErrorText(error));
        if (whole)
            return kExitOk;
        ReportDamaged(*path, table);
        return kExitDamaged;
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

const char *UsageText()
{
    return "使い方:\n"
           "  trovell-cli generate --name NAME --out FILE "
           "[--floor ROWSxSEATS[:ROWKIND:SEATKIND[:restart]]]...\n"
           "      会場ファイルを作ります。--floor は 1 階から順に 5 つまで。\n"
           "      ROWKIND, SEATKIND: 0 = 数字, 1 = 五十音, 2 = アルファベット（既定 0）。\n"
           "      restart: この階の列番号を 1 から数え直します。\n"
           "  trovell-cli dump FILE        ファイルの中身を JSON で出力します。\n"
           "  trovell-cli rowlabels FILE   列名ラベルを JSON で出力します。\n"
           "  trovell-cli check FILE       ファイルが壊れていないか調べます。\n"
           "  trovell-cli totals FOLDER [--ticket-csv OUT] [--balance-csv OUT]\n"
           "      公演フォルダーの売上集計（チケット、収入、支出、収支）を JSON で出力します。\n"
           "      --ticket-csv: チケット売上集計を、--balance-csv: 収入・支出・収支計を CSV "
           "に書きます。\n"
           "  trovell-cli extract FILE.PLY [--cond JSON]\n"
           "      条件に合う座席の配列番号を JSON の配列で出力します。条件: seatTypes, "
           "reservation,\n"
           "      payment, delivery（コードの配列）, playGuide（0 有, 1 無, 2 全て）,\n"
           "      reservationRange, paymentRange（[[年,月,日],[年,月,日]]）, enteredBy, memo。\n"
           "  trovell-cli set FILE --seat INDEX FIELD=VALUE...\n"
           "      座席 INDEX（0 から）の販売情報を書き換えて保存します。FIELD は dump の名前:\n"
           "      reservationMethod, reservationDate (YYYY-MM-DD), paymentMethod, paymentDate,\n"
           "      deliveryMethod, seatType, playGuide, enteredBy, memo。paid "
           "は入金方法から決まります。\n"
           "      ほかで同じ座席が変えられていたときは何も書かずに終了コード 1 で終わります。\n"
           "  trovell-cli demo FOLDER\n"
           "      見本のデータ（2 階建ての会場、販売の進んだ公演、収入と支出）を FOLDER の\n"
           "      DATA に作ります。Trovell を FOLDER で起動すると開けます。\n"
           "  trovell-cli list FILE.PLY [--csv OUT] [--pdf OUT [--landscape]]\n"
           "      予約状況一覧の行を JSON で出力します（席種とプレイガイドは同じフォルダの\n"
           "      RESEVESYS.DAT と PLAYGUIDE.DAT）。--csv: 見出し行と行を Shift-JIS の CSV "
           "に書きます。\n"
           "      --pdf: 印刷する予約状況一覧のページを PDF に書きます。\n"
           "  trovell-cli chart FILE --pdf OUT [--mode hall|performance|reservation]\n"
           "              [--paper A4|A3|B4] [--landscape]\n"
           "      座席表を PDF で出力します（reservation では販売済みの席に×）。\n"
           "  trovell-cli tickets FILE.PLY --pdf OUT [--seats 1,2,5-9 | --all-sold]\n"
           "              [--stock A4x10|WxHmm] [--mark-delivered]\n"
           "      販売済みの座席（既定は全部、--seats は 0 から数えた番号）のチケットを PDF に\n"
           "      書き、券番号を CHECKIN.CSV に記録します（同じ座席の前のチケットは無効）。\n"
           "      A4x10: A4 に 10 枚と切り取り線、WxHmm: その大きさの用紙に 1 枚ずつ。\n"
           "      --mark-delivered: 未渡しの座席を直接受渡にして保存します。\n"
           "  trovell-cli checkin FILE.PLY TOKEN\n"
           "      入場確認。0 = 入場できます, 1 = 入場済み・無効・偽造（理由は stderr）。\n"
           "  trovell-cli checkins FILE.PLY  入場記録を JSON で出力します。\n"
           "終了コード: 0 = 成功, 1 = ファイルが壊れている, 2 = "
           "使い方の誤りまたは開けないファイル\n";
}

} // namespace trovell::cli
