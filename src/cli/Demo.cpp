// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli demo FOLDER: a sample box office that a new user can open at once.
// The files are made by the same operations as the program's: the hall wizard's
// seat generator, the aisle and seat commands of hall design, the default seat
// types and play guides of a new performance, the sales input's rules and the
// totals' TOTAL.CSV.

#include "cli/Commands.h"

#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "model/SalesDate.h"
#include "model/SalesInput.h"
#include "model/SalesTotals.h"
#include "model/SeatCommands.h"
#include "model/SeatGenerator.h"
#include "model/SeatRecord.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace trovell::cli {

namespace {

std::string Sjis(const char *utf8)
{
    return sjis::FromUtf8(utf8).value_or(std::string());
}

// The first seat of floor, row and seat number, or -1.
int FindSeat(const SeatTable &table, int floor, int rowNo, int seatNo)
{
    const std::vector<SeatRecord> &seats = table.Seats();
    for (size_t i = 0; i < seats.size(); ++i)
        if (seats[i].floor == floor && seats[i].rowNo == rowNo && seats[i].seatNo == seatNo)
            return static_cast<int>(i);
    return -1;
}

void MakeCurrent(SeatTable &table, int floor, int rowNo, int seatNo)
{
    const int index = FindSeat(table, floor, rowNo, seatNo);
    if (index < 0)
        throw CliError("見本の会場を作れませんでした");
    table.SetCurrent(index);
}

// The hall: twelve rows of twenty seats downstairs with two aisles between the
// blocks and a cross aisle after row 6, five rows of sixteen in the balcony, and
// eight box seats placed freely beside the stalls.
void BuildHall(SeatTable &table)
{
    table.RemoveAllSeats();
    table.ResetHeader();
    table.ClearRowLabels();
    HallHeader header;
    table.GetHeader(header);
    SetText(header.hallName, Sjis("見本ホール"));
    std::memset(header.performanceName, 0, sizeof header.performanceName);
    std::memset(header.performanceDate, 0, sizeof header.performanceDate);
    std::memset(header.startTime, 0, sizeof header.startTime);
    table.SetHeader(header);

    FloorLayouts floors{};
    floors[0] = {12, 20, NamingAlphabet, NamingNumber, false};
    floors[1] = {5, 16, NamingAlphabet, NamingNumber, true};
    NormalizeFloorLayouts(floors);
    GenerateSeats(table, floors);

    MakeCurrent(table, 1, 1, 5);
    InsertAisleRight(table, AisleCurrentFloor);
    MakeCurrent(table, 1, 1, 15);
    InsertAisleRight(table, AisleCurrentFloor);
    MakeCurrent(table, 1, 6, 1);
    InsertAisleBelow(table);

    int right = INT_MIN;
    int top = INT_MAX;
    for (const SeatRecord &seat : table.Seats())
        if (seat.floor == 1) {
            right = std::max(right, seat.x);
            top = std::min(top, seat.y);
        }
    for (int box = 0; box < 2; ++box)
        for (int s = 1; s <= 4; ++s) {
            SeatPlacement seat;
            seat.rowNo = 100 + box;
            seat.seatNo = s;
            seat.rowLabel = box == 0 ? "BOX-A" : "BOX-B";
            seat.seatLabel = std::to_string(s);
            seat.x = right + 40 + 10 * (s - 1);
            seat.y = top + 20 + 15 * box;
            seat.floor = 1;
            if (AddNewSeat(table, seat) != 0)
                throw CliError("見本の会場を作れませんでした");
        }
    table.SetCurrent(-1);
    table.BuildRowLabels();
}

// The calendar day `days` after (or before, when negative) a day.
CalendarDate DaysAfter(const CalendarDate &day, int days)
{
    using namespace std::chrono;
    const sys_days moved = sys_days(year_month_day(year(day.year), month(unsigned(day.month)),
                                                   std::chrono::day(unsigned(day.day)))) +
                           std::chrono::days(days);
    const year_month_day ymd(moved);
    return CalendarDate{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

// Seat types by place (the reserved-seating defaults), play guides for a
// share of the seats, and about a third of the seats sold with every method.
// Every seat is reserved between two months and three days before the
// performance, and paid (when it is) on the day of its reservation or within
// ten days after, never on or after the day of the performance.
void SellSeats(SeatTable &table, const HallHeader &header, const CalendarDate &performance)
{
    static const char *const kNames[] = {"山田", "佐藤", "鈴木", "受付A", "受付B"};
    static const char *const kMemos[] = {
        "", "車椅子のお客様（通路側）", "団体（市民合唱団 10名）", "招待", "", "当日受け取り",
        "", "学生割引の確認済み"};
    uint32_t state = 20270418u;
    const int count = table.GetCount();
    for (int i = 0; i < count; ++i) {
        SeatRecord seat;
        table.GetSeat(i, seat);
        if (seat.rowNo >= 100)
            seat.seatType = 0; // the boxes
        else if (seat.floor == 1)
            seat.seatType = seat.rowNo <= 3 ? 0 : seat.rowNo <= 8 ? 1 : 2;
        else
            seat.seatType = seat.rowNo <= 2 ? 2 : 3;
        state = state * 1103515245u + 12345u;
        const uint32_t roll = (state >> 8) % 30;
        if (roll < 4)
            seat.playGuide = static_cast<int32_t>(roll % 3);
        if (roll % 3 == 0 && seat.playGuide < 0) {
            SalesInput input = SalesInputOf(seat, header, 0);
            const int n = i / 3;
            input.reservationMethod = 1 + n % (kReservationMethodCount - 1);
            const int before = 3 + (n * 7) % 58;
            const CalendarDate reserved = DaysAfter(performance, -before);
            input.reservationDate = EncodeSalesDate(reserved);
            input.paymentMethod = n % kPaymentMethodCount;
            input.paymentDate =
                EncodeSalesDate(DaysAfter(reserved, std::min((n * 5) % 11, before - 1)));
            input.deliveryMethod = (n / 2) % kDeliveryMethodCount;
            input.enteredBy = Sjis(kNames[n % 5]);
            input.memo = Sjis(kMemos[n % 8]);
            ApplySalesInput(input, seat);
        }
        table.SetSeat(seat, i);
    }
}

void WriteTotals(const std::string &folder)
{
    TotalSheet sheet;
    sheet.income.push_back({Sjis("協賛金（商店会）"), "50,000", Sjis("3月入金")});
    sheet.income.push_back({Sjis("プログラム販売"), "12,000", Sjis("1部 300円")});
    sheet.expense.push_back({Sjis("会場使用料"), "120,000", Sjis("前日の準備を含む")});
    sheet.expense.push_back({Sjis("出演料"), "300,000", ""});
    sheet.expense.push_back({Sjis("チラシ印刷"), "35,000", Sjis("2000部")});
    if (!SaveTotalFile(TotalFilePath(folder), sheet))
        throw CliError("TOTAL.CSV を書き込めません");
}

int RunDemo(const ParsedArgs &args)
{
    const std::string start = args.Positional(0);
    if (std::filesystem::exists(HallFilePath(start, Sjis("見本ホール"))))
        throw CliError("見本はもうあります: " + start);
    CFileUtil files;
    if (files.MakeFolders(HallFolderPath(start)) != 0 ||
        files.MakeFolders(PerformancesFolderPath(start)) != 0)
        throw CliError("フォルダを作れません: " + start);

    SeatTable table;
    BuildHall(table);
    HallHeader header;
    table.GetHeader(header);
    if (table.SaveFile(HallFilePath(start, header.hallName)) != 0)
        throw CliError("会場ファイルを書き込めません");

    SetText(header.performanceName, Sjis("春の演奏会"));
    const CalendarDate day{2027, 4, 18};
    SetText(header.performanceDate, PerformanceDateText(day));
    SetText(header.startTime, StartTimeText(14, 0));
    header.seatingKind = ReservedSeating;
    table.SetHeader(header);
    SellSeats(table, header, day);

    const std::string key = PerformanceKey(header);
    const std::string folder = PerformanceFolderPath(start, key);
    if (folder.empty() || files.MakeFolders(folder) != 0)
        throw CliError("公演フォルダを作れません");
    SeatTypeTable seatTypes;
    seatTypes.ResetSeatTypes(ReservedSeating);
    PlayGuideTable playGuides;
    static const char *const kGuides[] = {"駅前プレイガイド", "市民会館チケット窓口", "ネット販売"};
    for (int g = 0; g < 3; ++g) {
        PlayGuideEntry entry;
        playGuides.GetPlayGuide(g, entry);
        entry.used = 1;
        SetText(entry.name, Sjis(kGuides[g]));
        playGuides.SetPlayGuide(entry, g);
    }
    if (playGuides.SavePlayGuides(folder) != 0 || seatTypes.SaveSeatTypes(folder) != 0 ||
        table.SaveFile(PerformanceFilePath(start, key)) != 0)
        throw CliError("公演ファイルを書き込めません");
    WriteTotals(folder);
    return kExitOk;
}

} // namespace

const CommandSpec &DemoCommand()
{
    static const CommandSpec def{
        "demo",
        "FOLDER",
        "見本のデータを FOLDER の DATA に作ります。\n"
        "2 階建ての会場、販売の進んだ公演、収入と支出。Trovell を FOLDER で起動すると開けます。\n",
        {},
        {"FOLDER"},
        1,
        RunDemo};
    return def;
}

} // namespace trovell::cli
