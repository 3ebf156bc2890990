// SPDX-License-Identifier: GPL-3.0-or-later
// The takings of a performance: ticket counts from the seats, the income and
// expense entries and their file, the balance, and the CSV form of the grids.

#include "cli/JsonRead.h"
#include "model/CsvCell.h"
#include "model/FileIo.h"
#include "model/GridCsv.h"
#include "model/SalesTotals.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include "ReferenceFiles.h"
#include "SeatBuilders.h"
#include "TempFolder.h"
#include "WriteFaults.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell {
namespace {

using sjis::Text;

// Follows amounts from typed or stored text into entries, from there into sums and grids, and on
// into CSV. Entries and grids hold amounts as text with thousands separators; the sums read that
// text back into 64-bit numbers, and the file and CSV writers take the separators off again. The
// fixture test compares a stored performance with expected JSON grids and CSV bytes. The file
// tests work in temporary folders and make single write steps fail, to check that a failed save
// leaves the old file as it was.
std::string SalesFixture(const std::string &name)
{
    return std::string(TROVELL_FIXTURES) + "/sales/" + name;
}
// Names the folder and also, with .PLY added, the seat file inside it.
const std::string kSalesFolder = "冬の演奏会_202612241830";

// A grid decoded to UTF-8 against a JSON array of rows of strings.
void ExpectGridIs(const TextGrid &grid, const cli::JsonValue &rows)
{
    // The sizes are asserted because the loops index the expected rows by the grid's own size. A
    // failed assertion leaves only this function, so the calling test still goes on to its next
    // grid.
    ASSERT_EQ(grid.size(), rows.Size());
    for (std::size_t r = 0; r < grid.size(); ++r) {
        ASSERT_EQ(grid[r].size(), rows[r].Size()) << "row " << r;
        for (std::size_t c = 0; c < grid[r].size(); ++c)
            EXPECT_EQ(sjis::ToUtf8(grid[r][c]), rows[r][c].Str()) << "row " << r << " col " << c;
    }
}

// Takes UTF-8 literals and stores them as Shift-JIS, the encoding in which entries are compared
// and saved.
TotalEntry Entry(const char *description, const char *amount, const char *note)
{
    return TotalEntry{Text(description), Text(amount), Text(note)};
}

TEST(TicketTotals, SoldByReservationDateUnsoldOtherwiseAndSeatsWithoutTypeLeftOut)
{
    SeatTable table;
    // Numbers and places each seat by the table's current count, so no two seats share a number or
    // an x position.
    auto add = [&table](int type, int32_t reservationDate, int32_t method) {
        SeatRecord s = test::Seat(1, 1, table.GetCount() + 1, table.GetCount() * 10);
        s.seatType = type;
        s.reservationDate = reservationDate;
        s.reservationMethod = method;
        table.AddSeat(&s);
    };
    add(1, 5182004, ReservationPhone);
    add(1, 0, ReservationNone);
    // A reservation method without a date does not count as sold.
    add(2, -1, ReservationDirect);
    // A sold seat without a type appears in no row and not in the total either: of the five seats,
    // the total row shows 2 sold and 2 unsold.
    add(-1, 5182004, ReservationPhone);
    add(9, 5192004, ReservationDirect);
    SeatTypeTable types;
    SeatTypeEntry e;
    // The one entry is filled anew from the table before each price change, so a type keeps its
    // other values when it is written back.
    types.GetSeatType(1, e);
    e.price = 3000;
    types.SetSeatType(e, 1);
    types.GetSeatType(2, e);
    e.price = 1500;
    types.SetSeatType(e, 2);
    types.GetSeatType(9, e);
    e.price = 0;
    types.SetSeatType(e, 9);

    const TextGrid grid = TicketGrid(types, CountTickets(table));
    // A heading, the types 0 to 9 and the total make 12 rows, so type t stands in row t + 1.
    ASSERT_EQ(grid.size(), 12u);
    // The columns after the name are price, sold, takings and unsold. The name is compared with
    // itself, which leaves it out of the test.
    EXPECT_EQ(grid[2], (TextRow{grid[2][0], "3,000", "1", "3,000", "1"}));
    EXPECT_EQ(grid[3], (TextRow{grid[3][0], "1,500", "0", "0", "1"}));
    // Type 9 costs nothing, but its seat still counts as sold; takings of 0 are no sign of an
    // unsold seat.
    EXPECT_EQ(grid[10], (TextRow{grid[10][0], "0", "1", "0", "0"}));
    EXPECT_EQ(grid[11], (TextRow{Text("合計"), "-", "2", "3,000", "2"}));
    EXPECT_EQ(TicketTotal(types, CountTickets(table)), 3000);
}

TEST(TicketTotals, TotalsBeyondThirtyTwoBitsAreNotWrappedAround)
{
    std::array<TicketCount, 10> counts{};
    // 50,000 tickets at 100,000 make 5,000,000,000, more than 32 bits can hold. The product has to
    // be formed in 64 bits; widening it afterwards would come too late.
    counts[0].sold = 50000;
    SeatTypeTable types;
    SeatTypeEntry e;
    types.GetSeatType(0, e);
    e.price = 100000;
    types.SetSeatType(e, 0);
    const TextGrid grid = TicketGrid(types, counts);
    EXPECT_EQ(grid[1][3], "5,000,000,000");
    EXPECT_EQ(grid[11][3], "5,000,000,000");
    EXPECT_EQ(GridCsvCell(grid[11][3]), "5000000000");
    // Groups are counted from the right over the digits alone, so the minus sign never gets a
    // comma after it.
    EXPECT_EQ(FormatThousands64(-1234567), "-1,234,567");
}

TEST(TotalsFixture, TheSoldPerformanceGivesTheExpectedGridsAndTicketFile)
{
    const std::string folder = SalesFixture(kSalesFolder);
    SeatTable seats;
    // The loaders report success in opposite ways: the seat and seat type loaders give 0,
    // ReadTotalFile gives true. Each is asserted, since the grids mean nothing without all three.
    ASSERT_EQ(seats.LoadFile(folder + "/" + kSalesFolder + ".PLY"), 0);
    SeatTypeTable types;
    ASSERT_EQ(types.LoadSeatTypes(folder), 0);
    TotalSheet sheet;
    ASSERT_TRUE(ReadTotalFile(TotalFilePath(folder), sheet));
    const TotalsGrids grids = BuildTotalsGrids(seats, types, sheet);

    const cli::JsonValue expected = cli::ReadJson(testref::ReadBytes(SalesFixture("totals.json")));
    ExpectGridIs(grids.ticket, expected["ticket"]);
    ExpectGridIs(grids.income, expected["income"]);
    ExpectGridIs(grids.expense, expected["expense"]);
    ExpectGridIs(grids.balance, expected["balance"]);
    EXPECT_FALSE(grids.BalanceNegative());
    // Compared byte for byte, so encoding, line ends and quoting count as well as the values.
    EXPECT_EQ(GridCsvText(grids.ticket), testref::ReadBytes(SalesFixture("TICKET.CSV")));
}

TEST(EntryAmounts, ShownAsReadAddedAndEditedAndStoredAsPlainNumbers)
{
    struct Case
    {
        const char *typed;
        const char *read;   // from the file
        const char *added;  // a new entry
        const char *edited; // an edited entry
        const char *plain;  // what the entry dialog offers and the file stores
    };
    // An empty amount becomes 0 when read from the file or edited, but stays empty in a new entry.
    // A fraction is cut off and not rounded, so 1.5 gives 1.
    const Case cases[] = {
        {"", "0", "", "0", ""},
        {"1.5", "1", "1", "1", "1"},
        {"-500", "-500", "-500", "-500", "-500"},
        {"-1500", "-1,500", "-1,500", "-1,500", "-1500"},
        // Typed as the grid shows amounts, and read back the same way.
        {"-5,000", "-5,000", "-5,000", "-5,000", "-5000"},
        {"12,345", "12,345", "12,345", "12,345", "12345"},
        {"30000", "30,000", "30,000", "30,000", "30000"},
        {"0", "0", "0", "0", "0"},
        // Beyond 32 bits: kept whole, not held at 2,147,483,647.
        {"3000000000", "3,000,000,000", "3,000,000,000", "3,000,000,000", "3000000000"},
        {"2147483648", "2,147,483,648", "2,147,483,648", "2,147,483,648", "2147483648"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(AmountReadText(c.typed), c.read);
        EXPECT_EQ(AmountAddedText(c.typed), c.added);
        EXPECT_EQ(AmountEditedText(c.typed), c.edited);
        // Starts from the added form, so it also shows that the separators come off again: 12,345
        // goes back to 12345, and an empty amount stays empty.
        EXPECT_EQ(PlainAmount(AmountAddedText(c.typed)), c.plain);
    }
}

TEST(EntrySums, EmptyAmountsAreLeftOutAndNegativesLowerTheTotal)
{
    const TotalEntries entries{Entry("会場費", "50,000", ""), Entry("返金", "-500", ""),
                               Entry("", "", "")};
    // 50,000 - 500 = 49,500; the entry without an amount adds nothing.
    EXPECT_EQ(EntrySum(entries), 49500);
    const TextGrid grid = EntryGrid(entries);
    ASSERT_EQ(grid.size(), 5u);
    EXPECT_EQ(grid.back(), (TextRow{Text("合計"), "49,500", ""}));
    // Without entries the heading and the total row remain. EntryButtonState relies on this count
    // of 2 to tell that row 1 is the total.
    EXPECT_EQ(EntryGrid({}).size(), 2u);
}

TEST(TotalFile, EntriesComeBackAfterASaveAndReopen)
{
    test::TempFolder dir;
    TotalSheet sheet;
    // The texts imitate section lines: a description beginning with 支出, a note that is exactly 支出:
    // and, among the expenses, a description 収入:. None of them may switch the section on reading,
    // because their lines also hold commas.
    sheet.income = {Entry("寄付", "30,000", "協賛会"), Entry("支出の払い戻し", "1", "支出:"),
                    Entry("物販", "", "")};
    sheet.expense = {Entry("収入印紙", "200", "収入"), Entry("印刷費", "-500", "返金"),
                     Entry("収入:", "", "")};
    const std::string path = TotalFilePath(dir.Path());
    ASSERT_TRUE(SaveTotalFile(path, sheet));
    // Amounts are stored without separators, so 30,000 is written as 30000. An entry with an empty
    // amount and note keeps both commas.
    EXPECT_EQ(testref::ReadBytes(path),
              Text("収入:\r\n寄付,30000,協賛会\r\n支出の払い戻し,1,支出:\r\n物販,,\r\n"
                   "支出:\r\n収入印紙,200,収入\r\n印刷費,-500,返金\r\n収入:,,\r\n"));

    TotalSheet back;
    ASSERT_TRUE(ReadTotalFile(path, back));
    TotalSheet expected = sheet;
    expected.income[2].amount = "0"; // an empty amount shows 0 once read back
    expected.expense[2].amount = "0";
    EXPECT_EQ(back.income, expected.income);
    EXPECT_EQ(back.expense, expected.expense);
}

// TOTAL.CSV written by another program (or by hand) may hold amounts beyond 32
// bits; they are read, summed and written back whole, and sums that would pass
// the 64-bit limits stop there instead of wrapping round.
TEST(TotalFile, AmountsBeyondThirtyTwoBitsAreKeptWhole)
{
    test::TempFolder dir;
    const std::string path = TotalFilePath(dir.Path());
    const std::string text = Text("収入:\r\n助成金,3000000000,\r\n寄付,30000,\r\n"
                                  "支出:\r\n会場費,5000000000,\r\n");
    test::WriteBytes(path, text);
    TotalSheet sheet;
    ASSERT_TRUE(ReadTotalFile(path, sheet));
    EXPECT_EQ(sheet.income[0].amount, "3,000,000,000");
    // 3,000,000,000 + 30,000; the smaller entry shows that the sum goes on exactly beyond 32 bits.
    EXPECT_EQ(EntrySum(sheet.income), 3000030000);
    EXPECT_EQ(EntrySum(sheet.expense), 5000000000);
    EXPECT_EQ(PlainAmount(sheet.income[0].amount), "3000000000");
    // Without ticket takings the balance is 3,000,030,000 - 5,000,000,000 = -1,999,970,000.
    const TextGrid balance = BalanceGrid(0, EntrySum(sheet.income), EntrySum(sheet.expense));
    EXPECT_EQ(balance[4][1], "-1,999,970,000");
    ASSERT_TRUE(SaveTotalFile(path, sheet));
    // The separators added on reading are for display only, so a file that is read and saved
    // unchanged keeps its exact bytes.
    EXPECT_EQ(testref::ReadBytes(path), text);

    const int64_t most = std::numeric_limits<int64_t>::max();
    // The first amount alone is beyond 64 bits and the second is the limit itself, so the sum must
    // stop at the limit both while reading and while adding.
    const TotalEntries huge{Entry("a", "99999999999999999999999", ""),
                            Entry("b", "9,223,372,036,854,775,807", "")};
    EXPECT_EQ(EntrySum(huge), most);
    // Subtracting a negative expense adds it, so all three parts push upwards and the result stays
    // at the limit.
    EXPECT_EQ(Balance(most, most, -most), most);
    // Here -most - most passes the lower end. The smallest value is one below -most, so the two
    // limits are not mirror images.
    EXPECT_EQ(Balance(-most, 0, most), std::numeric_limits<int64_t>::min());
}

TEST(TotalFile, SectionsAreTheWholeSectionLinesWithOrWithoutCarriageReturn)
{
    // The line before the first section and the 合計 line are dropped, the latter because totals are
    // worked out anew. 支出の部 and 収入の部 only begin like section names and so remain entries.
    const TotalSheet sheet =
        ParseTotalText(Text("前置き,1,\r\n収入:\n寄付,1000,a,b\r\n合計,1000,\r\n"
                            "支出:\r\n支出の部,5,\n収入の部,6,\r\n,,\r\n"
                            "切手\r\n"));
    // Only the first two commas separate fields; whatever follows them, commas included, is the
    // note.
    EXPECT_EQ(sheet.income, (TotalEntries{Entry("寄付", "1,000", "a,b")}));
    // A line of bare commas is still an entry, and a line without commas is a description alone.
    // Both get the amount 0, as an empty amount does on reading.
    EXPECT_EQ(sheet.expense, (TotalEntries{Entry("支出の部", "5", ""), Entry("収入の部", "6", ""),
                                           Entry("", "0", ""), Entry("切手", "0", "")}));
}

TEST(TotalFile, AMissingFileGivesOneEmptyEntryInEachList)
{
    test::TempFolder dir;
    TotalSheet sheet;
    // False does not mean an untouched sheet: both lists are still filled, with one blank entry
    // each.
    EXPECT_FALSE(ReadTotalFile(TotalFilePath(dir.Path()), sheet));
    EXPECT_EQ(sheet.income, TotalEntries(1));
    EXPECT_EQ(sheet.expense, TotalEntries(1));
    // A file with both sections and no entries has no entries at all.
    const TotalSheet empty = ParseTotalText(Text("収入:\r\n支出:\r\n"));
    EXPECT_TRUE(empty.income.empty());
    EXPECT_TRUE(empty.expense.empty());
}

TEST(TotalFile, AFailedSaveLeavesTheOldFile)
{
    test::TempFolder dir;
    const std::string path = TotalFilePath(dir.Path());
    TotalSheet old;
    old.income = {Entry("寄付", "1", "")};
    ASSERT_TRUE(SaveTotalFile(path, old));
    const std::string before = testref::ReadBytes(path);
    TotalSheet changed;
    changed.expense = {Entry("会場費", "50,000", "")};
    // Goes through every step of a save and lets each one fail in turn, so no point of failure is
    // left out.
    for (int step = 1; step <= test::CountSteps([&] { SaveTotalFile(path, changed); }); ++step) {
        // The loop condition is evaluated before every round and is given a save of the changed
        // sheet, so the old file has to be put back first, and before the fault is set up.
        ASSERT_TRUE(SaveTotalFile(path, old));
        test::StepFault fault(step);
        EXPECT_FALSE(SaveTotalFile(path, changed)) << fault.What();
        EXPECT_EQ(testref::ReadBytes(path), before) << fault.What();
        // The folder must hold the total file and nothing else; a temporary file left behind by
        // the failed save would show up here.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{kTotalFileName}) << fault.What();
    }
}

TEST(EntryText, CommaIsRefused)
{
    EXPECT_TRUE(EntryTextFits(Text("収入印紙「支出」")));
    // The comma separates the fields of a stored line: a description a,b would come back as the
    // description a with b taken for the amount.
    EXPECT_FALSE(EntryTextFits("a,b"));
    EXPECT_FALSE(EntryTextFits(Text("会場費、,")));
}

TEST(EntryButtons, StatesAtTheFirstLastAndTotalRows)
{
    struct Case
    {
        int row;
        int rowCount;
        EntryButtons expected; // edit, remove, up, down, add
    };
    // Row 0 is the heading and the last row is the total, so the entries are rows 1 to rowCount -
    // 2, which is 1 to 3 of 5. Moving up needs an entry above, moving down needs one below, and
    // adding is possible everywhere.
    const Case cases[] = {
        {1, 5, {true, true, false, true, true}},    // first entry
        {2, 5, {true, true, true, true, true}},     // middle
        {3, 5, {true, true, true, false, true}},    // last entry
        {4, 5, {false, false, false, false, true}}, // total row
        {1, 3, {true, true, false, false, true}},   // the only entry
        {1, 2, {false, false, false, false, true}}, // no entries: row 1 is the total row
    };
    for (const Case &c : cases)
        EXPECT_EQ(EntryButtonState(c.row, c.rowCount), c.expected)
            << "row " << c.row << " of " << c.rowCount;
}

TEST(BalanceGrid, DifferenceOfTakingsIncomeAndExpenses)
{
    // 170,000 + 30,000 - 212,345 = -12,345.
    const TextGrid grid = BalanceGrid(170000, 30000, 212345);
    EXPECT_EQ(grid[0], (TextRow{Text("項目"), Text("金額")}));
    EXPECT_EQ(grid[1][1], "170,000");
    EXPECT_EQ(grid[3], (TextRow{Text("支出合計"), "212,345"}));
    EXPECT_EQ(grid[4], (TextRow{Text("差額"), "-12,345"}));
    EXPECT_LT(Balance(170000, 30000, 212345), 0);
    // The leading minus belongs to a number, so the cell is written bare and not turned into text.
    EXPECT_EQ(GridCsvText({grid[4]}), Text("差額,-12345\r\n"));
}

TEST(GridCsv, CellsAreNumbersOnlyWhenWholeAndQuotedWhenTheyHoldSeparators)
{
    struct Case
    {
        const char *cell;
        const char *written;
    };
    // Commas count as separators only where they form groups of three: 10,000 becomes 10000, but
    // 1,23 is text and is quoted for its comma. A plus sign and leading zeros go, while -0 keeps
    // its sign. Text that begins with a sign or = gets quotes and an apostrophe, so that a
    // spreadsheet does not calculate it.
    const Case cases[] = {
        {"-12,345", "-12345"},
        {"10,000", "10000"},
        {"12,345,678", "12345678"},
        {"+7", "7"},
        {"007", "7"},
        {"0", "0"},
        {"-0", "-0"},
        {"0,000", "0"},
        {"", ""},
        // The totals' "nothing here" stays a dash.
        {"-", "-"},
        {"2F席", "2F席"},
        {"1,23", "\"1,23\""},
        {"A,B席", "\"A,B席\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"SS席", "SS席"},
        // A cell is a number only when the whole cell is one: a sign or a blank
        // before digits does not make the rest of it go away.
        {" 12", " 12"},
        {" 7日分", " 7日分"},
        {"-5円", "\"'-5円\""},
        {"-2F席", "\"'-2F席\""},
        {"+3席", "\"'+3席\""},
        {"+1名", "\"'+1名\""},
        {"12 ", "12 "},
        {"1.5", "1.5"},
        {"=1+1", "\"'=1+1\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sjis::ToUtf8(GridCsvCell(Text(c.cell))), c.written) << c.cell;
}

// Every export's cells: kept on their row, never run as formulas, numbers left
// as numbers.
TEST(CsvCell, CellsStayOnTheirRowAndFormulasStayText)
{
    struct Case
    {
        const char *cell;
        const char *written;
    };
    // Unlike GridCsvCell, this leaves numbers as they are written: +7 keeps its sign, and -12,345
    // keeps its comma and is quoted for it. A formula sign counts at the start of the cell, also
    // behind a tab or carriage return, but not later on, so a=1 stays bare. ー is a Japanese letter
    // and not a minus.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\"b,c", "\"a\"\"b,c\""},
        {"two\nlines", "\"two\nlines\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"=1+1", "\"'=1+1\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1+1", "\"'+1+1\""},
        {"-1+1", "\"'-1+1\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\t=1", "\"'\t=1\""},
        {"\r=1", "\"'\r=1\""},
        {"=", "\"'=\""},
        {"-5", "-5"},
        {"+7", "+7"},
        {"-12,345", "\"-12,345\""},
        {"-", "-"},
        {"a=1", "a=1"},
        {"メモ=1", "メモ=1"},
        {"ー=", "ー="},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sjis::ToUtf8(QuoteCsvCell(Text(c.cell))), c.written) << c.cell;
}

TEST(GridCsv, GridsFollowOneAnotherWithAnEmptyLineBetween)
{
    const TextGrid a{{"x", "1,000"}, {Text("2F席"), "A,B"}};
    const TextGrid b{{"y"}};
    EXPECT_EQ(GridCsvText(a), Text("x,1000\r\n2F席,\"A,B\"\r\n"));
    // The empty line stands between two grids and not after the last one. The same grid may be
    // passed twice.
    EXPECT_EQ(GridsCsvText({&a, &b, &b}), Text("x,1000\r\n2F席,\"A,B\"\r\n\r\ny\r\n\r\ny\r\n"));
}

TEST(GridCsv, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    test::TempFolder dir;
    const std::string path = dir.File("out.csv");
    const TextGrid a{{"old"}};
    const TextGrid b{{"new"}};
    ASSERT_TRUE(WriteGridsCsv(path, {&a}));
    // Set up only after the old file is in place, so the failure hits the second write.
    test::StepFault fault(1);
    EXPECT_FALSE(WriteGridsCsv(path, {&b}));
    EXPECT_EQ(testref::ReadBytes(path), "old\r\n");
    EXPECT_FALSE(WriteGridsCsv("", {&b}));

    // Every export dialog writes through here: what is not a regular file at
    // the chosen name is refused and left as it is.
    const std::string fifo = dir.File("fifo.csv");
    // Nothing reads from this pipe, so simply opening it for writing would wait without end. The
    // target's kind has to be checked before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = dir.File("null.csv");
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    for (const std::string &target : {fifo, device, dir.Path()}) {
        // Reset for each target, so that the code left by the one before cannot satisfy the check.
        int error = 0;
        EXPECT_FALSE(WriteGridsCsv(target, {&b}, &error)) << target;
        EXPECT_EQ(error, kErrorNotRegularFile) << target;
    }
    struct stat st;
    EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    // lstat looks at the link itself. stat would follow it to the device and could not tell
    // whether the link is still there.
    EXPECT_TRUE(::lstat(device.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
}

} // namespace
} // namespace trovell
