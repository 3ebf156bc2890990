// trovell-cli set: changes the sales fields of one seat, for scripts that
// import telephone or web bookings, and saves it as a window of the program
// does: under the folder's lock, merging what others saved in the meantime.

#include "cli/Commands.h"

#include "model/MergeText.h"
#include "model/SalesInput.h"
#include "model/SharedFile.h"
#include "model/ShiftJis.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace trovell::cli {

namespace {

// A bad field or value is a usage error: exit 2, nothing written.
[[noreturn]] void Bad(const std::string &message)
{
    throw CliError(message);
}

// Accepts a whole decimal number from low to high, both included. from_chars takes no leading
// blanks or plus sign, and end has to reach the last character, so "12x" is refused; a number too
// big for int comes back as an error code.
int ParseInt(const std::string &field, const std::string &value, int low, int high)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        number < low || number > high)
        Bad(field + " は " + std::to_string(low) + " から " + std::to_string(high) +
            " までの数です: " + value);
    return number;
}

// Century years are leap only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// YYYY-MM-DD, a real calendar date.
int32_t ParseDate(const std::string &field, const std::string &value)
{
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The %c must find nothing left: "2024-01-1x" has ten characters and its dashes in place, but
    // gives four items instead of three.
    const bool shaped =
        value.size() == 10 && value[4] == '-' && value[7] == '-' &&
        std::sscanf(value.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes lengths, and || stops at the first failure. In
    // February of a leap year the limit is 28 + 1, so 2024-02-29 passes and 2023-02-29 does not.
    if (!shaped || year < 1 || month < 1 || month > 12 || day < 1 ||
        day > lengths[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0))
        Bad(field + " は YYYY-MM-DD の日付です: " + value);
    return EncodeSalesDate({year, month, day});
}

// Converts first and measures the result, because the limit is in Shift-JIS bytes: a two-byte
// character counts twice. One byte of fieldSize is kept for the closing NUL.
std::string ParseText(const std::string &field, const std::string &value, std::size_t fieldSize)
{
    const std::optional<std::string> text = sjis::FromUtf8(value);
    if (!text)
        Bad(field + " に Shift-JIS で表せない文字があります: " + value);
    if (text->size() > fieldSize - 1)
        Bad(field + " が長すぎます（Shift-JIS で " + std::to_string(fieldSize - 1) +
            " バイトまで）");
    return *text;
}

// Both the check in RunSet and the list in its error text read this table. A new name also needs a
// branch in RunSet's loop over order, which has no final else and would pass over it silently.
const char *const kFields[] = {"reservationMethod", "reservationDate", "paymentMethod",
                               "paymentDate",       "deliveryMethod",  "seatType",
                               "playGuide",         "enteredBy",       "memo"};

std::string FieldList()
{
    std::string out;
    for (const char *f : kFields)
        out += std::string(out.empty() ? "" : ", ") + f;
    return out;
}

// Shows each conflicting item twice: as the others saved it and as this run wanted it. The header
// comes from the base, since set changes nothing but a seat.
void ReportConflicts(const SaveReport &report, const SharedFile &shared, const SeatTable &mine)
{
    TableState here;
    here.header = shared.Base().header;
    here.seats = mine.Seats();
    std::string text;
    for (const MergeItem &item : report.conflicts) {
        text += "trovell-cli: " + ItemName(item, shared.Theirs()) +
                " はほかでも変更されています。何も書き込みませんでした。\n";
        text += "  ほか: " + ItemText(item, shared.Theirs()) + "\n";
        text += "  この変更: " + ItemText(item, here) + "\n";
    }
    std::fputs(text.c_str(), stderr);
}

} // namespace

// Checks the arguments, loads the file, changes a copy of one seat and saves last. Each call of
// Bad comes before Save. A damaged file, a conflict, a changed layout or a failed save returns
// kExitDamaged instead of throwing.
int RunSet(const Args &args)
{
    std::optional<std::string> path;
    std::optional<int> seatIndex;
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--seat" || arg.rfind("--seat=", 0) == 0) {
            std::string value;
            if (arg == "--seat") {
                if (i + 1 >= args.size())
                    Bad("--seat の後に座席の番号がありません");
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            // 1 << 30 is just a ceiling inside int; the real limit is the seat count, checked once
            // the file is loaded.
            seatIndex = ParseInt("--seat", value, 0, 1 << 30);
        } else if (const size_t eq = arg.find('=');
                   eq != std::string::npos && eq > 0 && arg[0] != '-') {
            // find gave the first '=', so the value keeps later ones: memo=a=b sets memo to "a=b".
            const std::string field = arg.substr(0, eq);
            bool known = false;
            for (const char *f : kFields)
                known = known || field == f;
            if (field == "paid")
                Bad("paid は入金方法 (paymentMethod) から決まるため指定できません");
            if (!known)
                Bad("変更できない項目です: " + field + "（" + FieldList() + "）");
            // values holds one entry per field, so a second one would replace the first unnoticed.
            if (values.count(field))
                Bad(field + " が二度指定されています");
            values[field] = arg.substr(eq + 1);
            order.push_back(field);
        } else if (!path && !arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            Bad("set の引数が正しくありません: " + arg);
        }
    }
    if (!path || !seatIndex)
        Bad("set にはファイルと --seat が必要です");
    if (values.empty())
        Bad("変更する項目がありません（FIELD=VALUE）");

    SeatTable table;
    if (!Load(table, *path)) {
        const std::string line = "trovell-cli: " + *path + ": " + table.GetLoadProblem() +
                                 " 壊れたファイルには書き込みません。\n";
        std::fputs(line.c_str(), stderr);
        return kExitDamaged;
    }
    // Seats count from 0: in a table of 300 the last valid number is 299.
    if (*seatIndex >= table.GetCount())
        Bad("座席 " + std::to_string(*seatIndex) + " はありません（座席は " +
            std::to_string(table.GetCount()) + " 席）");

    // Seat types and play guides that can be named must be in use.
    const TableFiles files = FilesOfPath(*path);
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    const std::string folder = files.lockFolder;
    // When a table did not load, its in-use check below is skipped, so numbers in range are
    // accepted.
    const bool haveTypes = seatTypes.LoadSeatTypes(folder) == 0;
    const bool haveGuides = playGuides.LoadPlayGuides(folder) == 0;

    SeatRecord seat;
    table.GetSeat(*seatIndex, seat);
    HallHeader header;
    table.GetHeader(header);
    // input starts from the seat's present values; the loop then overwrites just the fields named
    // on the command line.
    SalesInput input = SalesInputOf(seat, header, TodaySalesDate());
    input.seatTypeChoosable = true;
    // Dates wait until the loop is over, because whether they are allowed depends on the method,
    // which may come later in the arguments. The method tested is the one given in this run or,
    // failing that, the one the seat already had.
    std::optional<int32_t> reservationDate;
    std::optional<int32_t> paymentDate;
    for (const std::string &field : order) {
        const std::string &value = values[field];
        if (field == "reservationMethod") {
            input.reservationMethod = ParseInt(field, value, 0, kReservationMethodCount - 1);
        } else if (field == "paymentMethod") {
            input.paymentMethod = ParseInt(field, value, 0, kPaymentMethodCount - 1);
        } else if (field == "deliveryMethod") {
            input.deliveryMethod = ParseInt(field, value, 0, kDeliveryMethodCount - 1);
        } else if (field == "reservationDate") {
            reservationDate = ParseDate(field, value);
        } else if (field == "paymentDate") {
            paymentDate = ParseDate(field, value);
        } else if (field == "seatType") {
            input.seatType = ParseInt(field, value, -1, kSeatTypeCount - 1);
            SeatTypeEntry entry{};
            seatTypes.GetSeatType(input.seatType, entry);
            // -1 names no entry, so it passes without the in-use check.
            if (input.seatType >= 0 && haveTypes && !entry.used)
                Bad("席種 " + value + " は使われていません");
        } else if (field == "playGuide") {
            const int guide = ParseInt(field, value, -1, kPlayGuideCount - 1);
            PlayGuideEntry entry{};
            playGuides.GetPlayGuide(guide, entry);
            if (guide >= 0 && haveGuides && !entry.used)
                Bad("プレイガイド " + value + " は使われていません");
            seat.playGuide = guide;
        } else if (field == "enteredBy") {
            input.enteredBy = ParseText(field, value, sizeof seat.enteredBy);
        } else if (field == "memo") {
            input.memo = ParseText(field, value, sizeof seat.memo);
        }
    }
    if (reservationDate) {
        if (input.reservationMethod == ReservationNone)
            Bad("予約方法が未販売 (reservationMethod=0) の座席に予約日は付けられません");
        input.reservationDate = *reservationDate;
    }
    if (paymentDate) {
        if (!KeepsPaymentDate(input.paymentMethod))
            Bad("入金方法が未入金か当日窓口 (paymentMethod=0, 3) の座席に入金日は付けられません");
        input.paymentDate = *paymentDate;
    }
    ApplySalesInput(input, seat);

    SharedFile shared;
    // The base is the table as loaded, so it has to be set before SetSeat puts the change in;
    // otherwise the change would already be part of it.
    shared.SetBase(OpenTables{table}, files);
    table.SetSeat(seat, *seatIndex);
    const SaveReport report = shared.Save(OpenTables{table}, files, false);
    switch (report.status) {
    case SaveStatus::Saved: return kExitOk;
    case SaveStatus::Conflicts: ReportConflicts(report, shared, table); return kExitDamaged;
    case SaveStatus::LayoutChanged:
        std::fputs(("trovell-cli: " + *path +
                    ": 座席の配置がほかで変えられました。何も書き込みませんでした。\n")
                       .c_str(),
                   stderr);
        return kExitDamaged;
    case SaveStatus::Busy:
    case SaveStatus::Failed: break;
    }
    // Busy and Failed end up here; the save's own explanation is preferred, with a general text
    // when it is empty.
    const std::string line =
        "trovell-cli: " + *path + ": " +
        (report.problem.empty() ? std::string("書き込めませんでした。") : report.problem) + "\n";
    std::fputs(line.c_str(), stderr);
    return kExitDamaged;
}

} // namespace trovell::cli
