// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli totals and extract: the figures of the totals dialog and the seats
// an extraction of the reservation list keeps, from the same code as the
// dialogs.

#include "cli/Commands.h"

#include "cli/Json.h"
#include "cli/JsonRead.h"
#include "model/FileIo.h"
#include "model/GridCsv.h"
#include "model/SalesTotals.h"
#include "model/SeatExtract.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "store/TableStore.h"

#include <cmath>
#include <filesystem>
#include <optional>

namespace trovell::cli {

namespace {

namespace fs = std::filesystem;

// The performance file of a performance folder: the folder's name with ".PLY",
// else the folder's only ".PLY" file.
std::string PerformanceFileIn(const std::string &folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw CliError("フォルダーを開けません: " + folder);
    const fs::path dir(folder);
    // With a trailing slash filename() is empty, so the name is taken from the parent:
    // "shows/0412/" and "shows/0412" both lead to 0412.PLY in that folder.
    const fs::path named =
        dir /
        (dir.filename().empty() ? dir.parent_path().filename() : dir.filename()).concat(".PLY");
    if (fs::is_regular_file(named, ec))
        return named.string();
    // Reached only without a file named after the folder. The extension is compared exactly, so
    // ".ply" does not count on a case-sensitive comparison.
    std::vector<fs::path> found;
    for (const auto &entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".PLY" && entry.is_regular_file(ec))
            found.push_back(entry.path());
    // With several candidates there is no rule to choose by, so the command stops rather than
    // total the wrong performance.
    if (found.size() != 1)
        throw CliError(found.empty() ? "公演ファイル（.PLY）がありません: " + folder
                                     : "公演ファイル（.PLY）が複数あります: " + folder);
    return found.front().string();
}

// Writes the grid as an array of rows, each an array of strings; figures stay text as the grid
// holds them. Cells are Shift-JIS and are decoded before escaping, as AppendJsonString takes
// UTF-8. A grid without rows still gives a valid empty array.
void AppendGrid(std::string &out, const TextGrid &grid)
{
    out += '[';
    for (std::size_t r = 0; r < grid.size(); ++r) {
        out += r == 0 ? "\n  [" : ",\n  [";
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            if (c > 0)
                out += ',';
            AppendJsonString(out, sjis::ToUtf8(grid[r][c]));
        }
        out += ']';
    }
    out += "\n ]";
}

// False when the file could not be written (said on stderr).
bool WriteCsv(const std::string &path, const std::vector<const TextGrid *> &grids)
{
    // Filled in by WriteGridsCsv on failure and turned into the reason shown to the user.
    int error = 0;
    if (WriteGridsCsv(path, grids, &error))
        return true;
    ReportWriteFailure(path, WriteErrorText(error));
    return false;
}

// Codes of one group of boxes: a list of codes below count.
template <std::size_t N>
void TakeCodes(const JsonValue &value, const char *key, std::array<bool, N> &boxes)
{
    // Null leaves the boxes as they were, the same as leaving the key out.
    if (value.type == JsonValue::Type::Null)
        return;
    if (value.type != JsonValue::Type::Array)
        throw CliError(std::string(key) + " はコードの配列です");
    for (const JsonValue &code : value.array) {
        // Checked while still a double, so that the index below is whole and in range. With N = 8,
        // 7 passes while 8, -1 and 2.5 are refused.
        if (code.type != JsonValue::Type::Number || code.number != std::floor(code.number) ||
            code.number < 0 || code.number >= double(N))
            throw CliError(std::string(key) + " のコードは 0 から " + std::to_string(N - 1) +
                           " までの整数です");
        // Boxes are only ever switched on, so a repeated code does no harm and the order of codes
        // does not matter.
        boxes[static_cast<std::size_t>(code.number)] = true;
    }
}

// Checks the form only: exactly three whole numbers, taken as year, month and day. The key is
// passed in just to name the condition in the message.
CalendarDate TakeDate(const JsonValue &value, const char *key)
{
    const std::string wrong = std::string(key) + " の日付は [年, 月, 日] です";
    if (value.type != JsonValue::Type::Array || value.array.size() != 3)
        throw CliError(wrong);
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        const JsonValue &p = value.array[static_cast<std::size_t>(k)];
        // The limit of a million either way keeps the cast to int within range.
        if (p.type != JsonValue::Type::Number || p.number != std::floor(p.number) ||
            std::fabs(p.number) > 1e6)
            throw CliError(wrong);
        parts[k] = static_cast<int>(p.number);
    }
    return CalendarDate{parts[0], parts[1], parts[2]};
}

// Null means no range and gives nullopt. Otherwise both ends must be given; a single open end
// cannot be expressed.
std::optional<DateRange> TakeRange(const JsonValue &value, const char *key)
{
    if (value.type == JsonValue::Type::Null)
        return std::nullopt;
    if (value.type != JsonValue::Type::Array || value.array.size() != 2)
        throw CliError(std::string(key) + " は [[年, 月, 日], [年, 月, 日]] か null です");
    return DateRange{TakeDate(value.array[0], key), TakeDate(value.array[1], key)};
}

// Null gives an empty text. Other text is converted from the UTF-8 of the JSON to Shift-JIS, and a
// character with no Shift-JIS form is an error rather than being replaced.
std::string TakeText(const JsonValue &value, const char *key)
{
    if (value.type == JsonValue::Type::Null)
        return std::string();
    if (value.type != JsonValue::Type::String)
        throw CliError(std::string(key) + " は文字列です");
    const auto text = sjis::FromUtf8(value.string);
    if (!text)
        throw CliError(std::string(key) + " に Shift-JIS で表せない文字があります");
    return *text;
}

// Starts from the defaults of ExtractConditions and changes only what the JSON names, so "{}"
// returns the defaults. Keys arrive in the map's sorted order; with two bad conditions, the
// alphabetically first is the one reported.
ExtractConditions ParseConditions(const std::string &json)
{
    const JsonValue root = ReadJson(json);
    if (root.type != JsonValue::Type::Object)
        throw CliError("--cond は JSON のオブジェクトです");
    ExtractConditions c;
    for (const auto &[key, value] : root.object) {
        if (key == "seatTypes") {
            TakeCodes(value, "seatTypes", c.seatTypes);
        } else if (key == "reservation") {
            TakeCodes(value, "reservation", c.reservation);
        } else if (key == "payment") {
            TakeCodes(value, "payment", c.payment);
        } else if (key == "delivery") {
            TakeCodes(value, "delivery", c.delivery);
        } else if (key == "playGuide") {
            if (value.type == JsonValue::Type::Null)
                continue;
            // Comparing the double with the three values also rules out fractions such as 1.5, so
            // the cast below is exact.
            if (value.type != JsonValue::Type::Number ||
                !(value.number == 0 || value.number == 1 || value.number == 2))
                throw CliError("playGuide は 0（有）, 1（無）, 2（全て）のどれかです");
            c.playGuide = static_cast<int>(value.number);
        } else if (key == "reservationRange") {
            c.reservationRange = TakeRange(value, "reservationRange");
        } else if (key == "paymentRange") {
            c.paymentRange = TakeRange(value, "paymentRange");
        } else if (key == "enteredBy") {
            c.enteredBy = TakeText(value, "enteredBy");
        } else if (key == "memo") {
            c.memo = TakeText(value, "memo");
        } else {
            // An unknown key stops the command; passing over a misspelt condition would quietly
            // give a result it never limited.
            throw CliError("--cond に不明な条件があります: " + key);
        }
    }
    return c;
}

// Gathers seats, seat types and the total sheet from either the database or the folder, builds the
// grids once, and uses those same grids for the CSV files and the JSON.
int RunTotals(const ParsedArgs &args)
{
    const std::string folder = args.Positional(0);
    const std::optional<std::string> ticketCsv = args.Value("--ticket-csv");
    const std::optional<std::string> balanceCsv = args.Value("--balance-csv");
    const std::optional<DbTarget> db = DbOption(args, !folder.empty());
    const std::unique_ptr<DbSource> source = db ? std::make_unique<DbSource>(*db) : nullptr;
    const std::string plyPath = source ? db->key : PerformanceFileIn(folder);
    // Stand empty when the database is used. The references below then point into source, which
    // must stay alive until the result is written.
    SeatTable fileSeats;
    SeatTypeTable fileTypes;
    SeatTable &seats = source ? source->seats : fileSeats;
    SeatTypeTable &types = source ? source->seatTypes : fileTypes;
    // A file that Load does not report as whole is still totalled; the flag goes along to
    // WriteResult at the end.
    const bool whole = source || Load(seats, plyPath);
    TotalSheet sheet;
    if (source) {
        source->Store().LoadTotals(sheet);
    } else {
        // These come from the folder itself, not from the performance file, so the same folder
        // must serve all three reads.
        types.LoadSeatTypes(folder);
        ReadTotalFile(TotalFilePath(folder), sheet);
    }
    const TotalsGrids grids = BuildTotalsGrids(seats, types, sheet);

    // The CSV files come before the JSON, and a failure returns at once. If the balance file
    // fails, a ticket file already written stays.
    if (ticketCsv && !WriteCsv(*ticketCsv, {&grids.ticket}))
        return kExitWriteFailed;
    if (balanceCsv) {
        // WriteCsv takes pointers, so blocks has to be a named local that outlives the call. The
        // three grids go into one file in this order.
        const auto blocks = BalanceExportGrids(grids.income, grids.expense, grids.balance);
        if (!WriteCsv(*balanceCsv, {&blocks[0], &blocks[1], &blocks[2]}))
            return kExitWriteFailed;
    }

    std::string out = "{\"ticket\": ";
    AppendGrid(out, grids.ticket);
    out += ",\n \"income\": ";
    AppendGrid(out, grids.income);
    out += ",\n \"expense\": ";
    AppendGrid(out, grids.expense);
    out += ",\n \"balance\": ";
    AppendGrid(out, grids.balance);
    out += "}\n";
    return WriteResult(out, plyPath, seats, whole);
}

// Prints the array indexes of the seats that meet the conditions, as ExtractSeatIndexes returns
// them. When no seat passes, the output is an empty array, not an error.
int RunExtract(const ParsedArgs &args)
{
    const std::string file = args.Positional(0);
    const std::string cond = args.Value("--cond").value_or("{}");
    const std::optional<DbTarget> db = DbOption(args, !file.empty());
    // Parsed before the database source is made or the file loaded, so a mistake in --cond is
    // reported without reading any seats.
    const ExtractConditions conditions = ParseConditions(cond);
    const std::unique_ptr<DbSource> source = db ? std::make_unique<DbSource>(*db) : nullptr;
    SeatTable fileSeats;
    SeatTable &seats = source ? source->seats : fileSeats;
    const bool whole = source || Load(seats, file);
    const std::vector<int> passed = ExtractSeatIndexes(seats, conditions);
    std::string out = "[";
    for (std::size_t k = 0; k < passed.size(); ++k) {
        if (k > 0)
            out += ',';
        AppendJsonInt(out, passed[k]);
    }
    out += "]\n";
    return WriteResult(out, source ? db->key : file, seats, whole);
}

} // namespace

const CommandSpec &TotalsCommand()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. RunTotals is stored here as the handler.
    static const CommandSpec def{
        "totals",
        "FOLDER|--db URL KEY [--ticket-csv OUT] [--balance-csv OUT]",
        "公演フォルダーの売上集計（チケット、収入、支出、収支）を JSON で出力します。\n",
        {{"--ticket-csv", "OUT", "チケット売上集計を CSV に書きます"},
         {"--balance-csv", "OUT", "収入・支出・収支計を CSV に書きます"},
         kDbOption},
        {"FOLDER"},
        0,
        RunTotals};
    return def;
}

const CommandSpec &ExtractCommand()
{
    // Also built once and shared by reference. The keys listed in the help text must be kept in
    // step with those ParseConditions accepts.
    static const CommandSpec def{
        "extract",
        "FILE.PLY|--db URL KEY [--cond JSON]",
        "条件に合う座席の配列番号を JSON の配列で出力します。\n"
        "条件（JSON のオブジェクト）: seatTypes, reservation, payment, delivery（コードの配列）,\n"
        "playGuide（0 有, 1 無, 2 全て）, reservationRange, paymentRange\n"
        "（[[年,月,日],[年,月,日]]、両端を含む）, enteredBy, memo（含む文字列）。\n",
        {{"--cond", "JSON", "抽出の条件（既定 {}: すべての座席）"}, kDbOption},
        {"FILE.PLY"},
        0,
        RunExtract};
    return def;
}

} // namespace trovell::cli
