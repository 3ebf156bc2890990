// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli set: changes the sales fields of one seat, for scripts that
// import telephone or web bookings, and saves it as a window of the program
// does: under the folder's lock, merging what others saved in the meantime.

#include "cli/Commands.h"
#include "cli/SetArgs.h"

#include "model/FileIo.h"
#include "model/MergeText.h"
#include "model/SalesInput.h"
#include "model/SharedFile.h"
#include "model/ShiftJis.h"
#include "store/TableStore.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace trovell::cli {

namespace {

struct FieldInfo
{
    SalesField field;
    const char *name;
    int32_t SeatRecord::*number; // nullptr for the texts
    // The field whose change the sales rules carry into this one (itself when
    // none).
    SalesField tiedTo;
};

const FieldInfo kFieldInfo[] = {
    {SalesField::ReservationMethod, "reservationMethod", &SeatRecord::reservationMethod,
     SalesField::ReservationMethod},
    {SalesField::ReservationDate, "reservationDate", &SeatRecord::reservationDate,
     SalesField::ReservationMethod},
    {SalesField::PaymentMethod, "paymentMethod", &SeatRecord::paymentMethod,
     SalesField::PaymentMethod},
    {SalesField::PaymentDate, "paymentDate", &SeatRecord::paymentDate, SalesField::PaymentMethod},
    {SalesField::DeliveryMethod, "deliveryMethod", &SeatRecord::deliveryMethod,
     SalesField::DeliveryMethod},
    {SalesField::SeatType, "seatType", &SeatRecord::seatType, SalesField::SeatType},
    {SalesField::PlayGuide, "playGuide", &SeatRecord::playGuide, SalesField::PlayGuide},
    {SalesField::EnteredBy, "enteredBy", nullptr, SalesField::EnteredBy},
    {SalesField::Memo, "memo", nullptr, SalesField::Memo},
    {SalesField::Paid, "paid", &SeatRecord::paid, SalesField::PaymentMethod},
};

const FieldInfo *FindField(std::string_view name)
{
    for (const FieldInfo &info : kFieldInfo)
        if (name == info.name)
            return &info;
    return nullptr;
}

const FieldInfo &InfoOf(SalesField field)
{
    return kFieldInfo[static_cast<std::size_t>(field)];
}

std::string FieldList()
{
    std::string out;
    for (const FieldInfo &info : kFieldInfo)
        if (info.field != SalesField::Paid)
            out += std::string(out.empty() ? "" : ", ") + info.name;
    return out;
}

int ParseInt(const std::string &field, const std::string &value, int low, int high)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        number < low || number > high)
        throw UsageError(field + " は " + std::to_string(low) + " から " + std::to_string(high) +
                         " までの数です: " + value);
    return number;
}

// Century years are leap only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// YYYY-MM-DD with four, two and two digits, a real calendar date.
int32_t ParseDate(const std::string &field, const std::string &value)
{
    bool shaped = value.size() == 10 && value[4] == '-' && value[7] == '-';
    for (std::size_t k = 0; shaped && k < value.size(); ++k)
        shaped = k == 4 || k == 7 || (value[k] >= '0' && value[k] <= '9');
    const int year = shaped ? std::stoi(value.substr(0, 4)) : 0;
    const int month = shaped ? std::stoi(value.substr(5, 2)) : 0;
    const int day = shaped ? std::stoi(value.substr(8, 2)) : 0;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!shaped || year < 1 || month < 1 || month > 12 || day < 1 ||
        day > lengths[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0))
        throw UsageError(field + " は YYYY-MM-DD の日付です: " + value);
    return EncodeSalesDate({year, month, day});
}

// C0 controls (line breaks, tab, ESC), DEL and the C1 controls of UTF-8 text.
bool HasControlCharacter(std::string_view utf8)
{
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto byte = static_cast<unsigned char>(utf8[k]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
        if (byte == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) < 0xA0)
            return true;
    }
    return false;
}

std::size_t CharCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A text as the sales dialog's field takes it: no control characters, every
// character in Shift-JIS, at most maxBytes bytes and maxChars characters.
std::string ParseText(const std::string &field, const std::string &value, int maxBytes,
                      int maxChars)
{
    if (HasControlCharacter(value))
        throw UsageError(field + " に制御文字（改行、タブ、ESC など）は使えません");
    const std::optional<std::string> text = sjis::FromUtf8(value);
    if (!text)
        throw UsageError(field + " に Shift-JIS で表せない文字があります: " + value);
    if (text->size() > std::size_t(maxBytes) ||
        (maxChars > 0 && CharCount(value) > std::size_t(maxChars)))
        throw UsageError(field + " が長すぎます（" +
                         (maxChars > 0 ? std::to_string(maxChars) + " 文字、" : std::string()) +
                         "Shift-JIS で " + std::to_string(maxBytes) + " バイトまで）");
    return *text;
}

// FIELD=VALUE; expected values may also name paid, and an empty date (no date).
FieldValue ParseFieldValue(const std::string &arg, bool expected)
{
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError("FIELD=VALUE の形ではありません: " + arg);
    const std::string name = arg.substr(0, eq);
    const std::string value = arg.substr(eq + 1);
    const FieldInfo *info = FindField(name);
    if (info && info->field == SalesField::Paid && !expected)
        throw UsageError("paid は入金方法 (paymentMethod) から決まるため指定できません");
    if (!info)
        throw UsageError("変更できない項目です: " + name + "（" + FieldList() + "）");
    FieldValue out;
    out.field = info->field;
    switch (info->field) {
    case SalesField::ReservationMethod:
        out.number = ParseInt(name, value, 0, kReservationMethodCount - 1);
        break;
    case SalesField::PaymentMethod:
        out.number = ParseInt(name, value, 0, kPaymentMethodCount - 1);
        break;
    case SalesField::DeliveryMethod:
        out.number = ParseInt(name, value, 0, kDeliveryMethodCount - 1);
        break;
    case SalesField::ReservationDate:
    case SalesField::PaymentDate:
        out.number = expected && value.empty() ? 0 : ParseDate(name, value);
        break;
    case SalesField::SeatType: out.number = ParseInt(name, value, -1, kSeatTypeCount - 1); break;
    case SalesField::PlayGuide: out.number = ParseInt(name, value, -1, kPlayGuideCount - 1); break;
    case SalesField::Paid: out.number = ParseInt(name, value, 0, 1); break;
    case SalesField::EnteredBy: out.text = ParseText(name, value, kEnteredByMaxBytes, 0); break;
    case SalesField::Memo: out.text = ParseText(name, value, kMemoMaxBytes, kMemoMaxChars); break;
    }
    return out;
}

void AddOnce(std::vector<FieldValue> &values, const FieldValue &value, const char *what)
{
    for (const FieldValue &v : values)
        if (v.field == value.field)
            throw UsageError(std::string(FieldName(value.field)) + " が" + what +
                             "二度指定されています");
    values.push_back(value);
}

const FieldValue *Find(const std::vector<FieldValue> &values, SalesField field)
{
    for (const FieldValue &v : values)
        if (v.field == field)
            return &v;
    return nullptr;
}

std::string TextOf(const SeatRecord &seat, SalesField field)
{
    return field == SalesField::Memo ? GetText(seat.memo) : GetText(seat.enteredBy);
}

// What the seat holds in a field, for a message (UTF-8).
std::string ShownValue(const SeatRecord &seat, SalesField field)
{
    const FieldInfo &info = InfoOf(field);
    if (!info.number)
        return "\"" + sjis::ToUtf8(TextOf(seat, field)) + "\"";
    const int32_t number = seat.*info.number;
    if (field == SalesField::ReservationDate || field == SalesField::PaymentDate) {
        const std::optional<CalendarDate> date = DecodeSalesDate(number);
        if (number <= 0 || !date)
            return "（日付なし）";
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
        return text;
    }
    return std::to_string(number);
}

// The seat's conflicting fields, the file's and this change's: mine and theirs
// hold the one seat.
void ReportConflicts(const SaveReport &report, const TableState &theirs, const TableState &mine)
{
    std::string text;
    for (MergeItem item : report.conflicts) {
        if (item.part == MergePart::Seat)
            item.index = 0;
        text += "trovell-cli: set: " + ItemName(item, theirs) +
                " はほかでも変更されています。何も書き込みませんでした。\n";
        text += "  ほか: " + ItemText(item, theirs) + "\n";
        text += "  この変更: " + ItemText(item, mine) + "\n";
    }
    std::fputs(text.c_str(), stderr);
}

// The conditions of the request against the seat as the file holds it under
// the lock (the only seat of disk): "" when the save may go on.
std::string Refusal(const SetRequest &request, const TableState &disk)
{
    if (disk.seats.empty())
        return std::string(); // the merge reports the changed layout
    const SeatRecord &now = disk.seats.front();
    const std::string seat = "座席 " + std::to_string(request.seat) + "（" +
                             ItemName(MergeItem{MergePart::Seat, 0}, disk) + "）";
    if (request.ifUnsold && now.reservationMethod != ReservationNone)
        return seat +
               "はもう販売済みです（reservationMethod=" + std::to_string(now.reservationMethod) +
               "）。何も書き込みませんでした。";
    for (const FieldValue &expected : request.expected)
        if (!HoldsValue(now, expected))
            return seat + "の " + FieldName(expected.field) + " は " +
                   ShownValue(now, expected.field) +
                   " で、--expect の値ではありません。何も書き込みませんでした。";
    return std::string();
}

// The codes and dates of the request against the seat, before anything is
// written: seat types and play guides that can be named must be in use (when
// the performance has its tables), a date needs a method that keeps one.
void CheckRequest(const SetRequest &request, const SeatRecord &seat, const SeatTypeTable &seatTypes,
                  bool haveTypes, const PlayGuideTable &playGuides, bool haveGuides)
{
    if (const FieldValue *type = Find(request.changes, SalesField::SeatType)) {
        SeatTypeEntry entry{};
        seatTypes.GetSeatType(type->number, entry);
        if (type->number >= 0 && haveTypes && !entry.used)
            throw UsageError("席種 " + std::to_string(type->number) + " は使われていません");
    }
    if (const FieldValue *guide = Find(request.changes, SalesField::PlayGuide)) {
        PlayGuideEntry entry{};
        playGuides.GetPlayGuide(guide->number, entry);
        if (guide->number >= 0 && haveGuides && !entry.used)
            throw UsageError("プレイガイド " + std::to_string(guide->number) +
                             " は使われていません");
    }
    const FieldValue *method = Find(request.changes, SalesField::ReservationMethod);
    const FieldValue *payment = Find(request.changes, SalesField::PaymentMethod);
    if (Find(request.changes, SalesField::ReservationDate) &&
        (method ? method->number : seat.reservationMethod) == ReservationNone)
        throw UsageError("予約方法が未販売 (reservationMethod=0) の座席に予約日は付けられません");
    if (Find(request.changes, SalesField::PaymentDate) &&
        !KeepsPaymentDate(payment ? payment->number : seat.paymentMethod))
        throw UsageError(
            "入金方法が未入金か当日窓口 (paymentMethod=0, 3) の座席に入金日は付けられません");
}

void CheckSeatIndex(const SetRequest &request, int count)
{
    if (request.seat >= count)
        throw UsageError("座席 " + std::to_string(request.seat) + " はありません（座席は " +
                         std::to_string(count) + " 席）");
}

// The exit code of a save; what went wrong goes to stderr. theirs and mine
// hold the one seat of the request.
int ReportSave(const SetRequest &request, const SaveReport &report, const TableState &theirs,
               const TableState &mine)
{
    switch (report.status) {
    case SaveStatus::Saved: return kExitOk;
    case SaveStatus::Conflicts: ReportConflicts(report, theirs, mine); return kExitDamaged;
    case SaveStatus::LayoutChanged:
        std::fputs(("trovell-cli: set: " + request.path +
                    ": 座席の配置がほかで変えられました。何も書き込みませんでした。\n")
                       .c_str(),
                   stderr);
        return kExitDamaged;
    case SaveStatus::Refused:
    case SaveStatus::Busy:
    case SaveStatus::Failed: break;
    }
    const std::string line =
        "trovell-cli: set: " + request.path + ": " +
        (report.problem.empty() ? std::string("書き込めませんでした。") : report.problem) + "\n";
    std::fputs(line.c_str(), stderr);
    return kExitDamaged;
}

// set --db: the performance is read from the database and the seat saved
// through the database store (its UPDATE checks the version read, and the
// server journals the sale); the conditions and the conflict report see the
// seat as with a file.
int RunSetInDb(SetRequest request, const DbTarget &target)
{
    DbSource source(target);
    request.path = target.key;
    SeatTable &table = source.seats;
    CheckSeatIndex(request, table.GetCount());
    const SeatRecord seat = table.SeatAt(request.seat);
    CheckRequest(request, seat, source.seatTypes, source.hasEntries, source.playGuides,
                 source.hasEntries);
    HallHeader header;
    table.GetHeader(header);
    const SeatRecord changed = ChangedSeat(seat, header, request.changes, TodaySalesDate());
    table.SetSeat(changed, request.seat);
    const auto oneSeat = [&request](const TableState &state) {
        TableState one;
        one.header = state.header;
        if (std::size_t(request.seat) < state.seats.size())
            one.seats.push_back(state.seats[std::size_t(request.seat)]);
        return one;
    };
    TableStore &store = source.Store();
    const SaveReport report =
        store.Save(OpenTables{table, &source.seatTypes, &source.playGuides}, false,
                   [&](const TableState &disk) { return Refusal(request, oneSeat(disk)); });
    TableState mine;
    mine.header = header;
    mine.seats.push_back(changed);
    return ReportSave(request, report, oneSeat(store.Theirs()), mine);
}

int RunSet(const ParsedArgs &args)
{
    const SetRequest request = ReadSetRequest(args);
    if (const std::optional<DbTarget> db = DbOption(args, !request.path.empty()))
        return RunSetInDb(request, *db);
    // A link is followed once, here: the file it leads to is locked, read and
    // written in its own folder, and the link stays a link.
    const std::string file = RealPathOf(request.path);
    // The seat and the header are read alone when the file has the layout a
    // save writes; the save reads the whole file once, under the lock.
    HallHeader header{};
    int count = 0;
    SeatRecord seat{};
    if (!ReadOneSeat(file, request.seat, header, count, seat)) {
        SeatTable table;
        if (!Load(table, file)) {
            const std::string line = "trovell-cli: set: " + request.path + ": " +
                                     table.GetLoadProblem() +
                                     " 壊れたファイルには書き込みません。\n";
            std::fputs(line.c_str(), stderr);
            return kExitDamaged;
        }
        count = table.GetCount();
        if (request.seat < count)
            seat = table.SeatAt(request.seat);
        table.GetHeader(header);
    }
    CheckSeatIndex(request, count);

    const TableFiles files = FilesOfPath(file);
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    const bool haveTypes = seatTypes.LoadSeatTypes(files.lockFolder) == 0;
    const bool haveGuides = playGuides.LoadPlayGuides(files.lockFolder) == 0;
    CheckRequest(request, seat, seatTypes, haveTypes, playGuides, haveGuides);

    const SeatRecord changed = ChangedSeat(seat, header, request.changes, TodaySalesDate());
    TableState theirs;
    const SaveReport report = SaveOneSeat(
        files, header, count, request.seat, seat, changed,
        [&request](const TableState &disk) { return Refusal(request, disk); }, &theirs);
    TableState mine;
    mine.header = header;
    mine.seats.push_back(changed);
    return ReportSave(request, report, theirs, mine);
}

} // namespace

const char *FieldName(SalesField field)
{
    return InfoOf(field).name;
}

SetRequest ReadSetRequest(const ParsedArgs &args)
{
    SetRequest request;
    // With --db URL KEY every positional argument is a change.
    const std::size_t first = args.Has("--db") ? 0 : 1;
    request.path = first == 0 ? std::string() : args.Positional(0);
    const std::optional<std::string> seat = args.Value("--seat");
    if (!seat)
        throw UsageError("set には --seat が必要です");
    request.seat = ParseInt("--seat", *seat, 0, 1 << 30);
    for (std::size_t k = first; k < args.Positionals().size(); ++k)
        AddOnce(request.changes, ParseFieldValue(args.Positionals()[k], false), "");
    if (request.changes.empty())
        throw UsageError("変更する項目がありません（FIELD=VALUE）");
    for (const std::string &value : args.Values("--expect"))
        AddOnce(request.expected, ParseFieldValue(value, true), " --expect に");
    request.ifUnsold = args.Has("--if-unsold");
    return request;
}

SeatRecord ChangedSeat(const SeatRecord &seat, const HallHeader &header,
                       const std::vector<FieldValue> &changes, int32_t today)
{
    SalesInput input = SalesInputOf(seat, header, today);
    input.seatTypeChoosable = true;
    // What the dialog's rules make of the seat as it is: the fields where the
    // changed seat differs from this one are the ones the changes reach.
    SeatRecord tidied = seat;
    ApplySalesInput(input, tidied);
    int32_t playGuide = seat.playGuide;
    for (const FieldValue &change : changes) {
        switch (change.field) {
        case SalesField::ReservationMethod: input.reservationMethod = change.number; break;
        case SalesField::ReservationDate: input.reservationDate = change.number; break;
        case SalesField::PaymentMethod: input.paymentMethod = change.number; break;
        case SalesField::PaymentDate: input.paymentDate = change.number; break;
        case SalesField::DeliveryMethod: input.deliveryMethod = change.number; break;
        case SalesField::SeatType: input.seatType = change.number; break;
        case SalesField::PlayGuide: playGuide = change.number; break;
        case SalesField::EnteredBy: input.enteredBy = change.text; break;
        case SalesField::Memo: input.memo = change.text; break;
        case SalesField::Paid: break; // never a change
        }
    }
    SeatRecord changed = seat;
    ApplySalesInput(input, changed);
    changed.playGuide = playGuide;

    SeatRecord out = seat;
    for (const FieldInfo &info : kFieldInfo) {
        const bool reached = Find(changes, info.field) || Find(changes, info.tiedTo);
        if (info.number) {
            if (reached || changed.*info.number != tidied.*info.number)
                out.*info.number = changed.*info.number;
        } else if (info.field == SalesField::Memo) {
            if (reached || std::memcmp(changed.memo, tidied.memo, sizeof changed.memo) != 0)
                std::memcpy(out.memo, changed.memo, sizeof out.memo);
        } else if (reached ||
                   std::memcmp(changed.enteredBy, tidied.enteredBy, sizeof changed.enteredBy)) {
            std::memcpy(out.enteredBy, changed.enteredBy, sizeof out.enteredBy);
        }
    }
    return out;
}

bool HoldsValue(const SeatRecord &seat, const FieldValue &expected)
{
    const FieldInfo &info = InfoOf(expected.field);
    if (!info.number)
        return TextOf(seat, expected.field) == expected.text;
    const int32_t now = seat.*info.number;
    if (expected.field == SalesField::ReservationDate || expected.field == SalesField::PaymentDate)
        return expected.number == 0 ? now <= 0 : now == expected.number;
    return now == expected.number;
}

const CommandSpec &SetCommand()
{
    static const CommandSpec def{
        "set",
        "FILE|--db URL KEY --seat INDEX [--if-unsold] [--expect FIELD=VALUE]... FIELD=VALUE...",
        "座席 INDEX（0 から）の販売情報を、販売入力と同じ決まりで書き換えて保存します。\n"
        "FIELD は dump の名前: reservationMethod, reservationDate (YYYY-MM-DD), paymentMethod,\n"
        "paymentDate, deliveryMethod, seatType, playGuide, enteredBy, memo（50 文字まで）。\n"
        "paid は入金方法から決まります。変わるのは指定した項目と、それに決まりで\n"
        "付いてくる項目（予約方法の予約日、入金方法の入金日と入金済み）だけです。\n"
        "ほかで同じ座席が変えられていたときや、--if-unsold, --expect の条件に保存の時点で\n"
        "合わないときは、何も書かずに終了コード 1 で終わります。\n",
        {{"--seat", "INDEX", "書き換える座席の配列番号（0 から）"},
         {"--if-unsold", "", "保存の時点で座席が未販売のときだけ書きます"},
         {"--expect", "FIELD=VALUE",
          "保存の時点で FIELD が VALUE のときだけ書きます（空の日付は日付なし）", true},
         kDbOption},
        {"FILE", "FIELD=VALUE..."},
        1,
        RunSet};
    return def;
}

} // namespace trovell::cli
