// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli demo: the sample box office opens in every mode, with its sales.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "model/DataPaths.h"
#include "model/FileCheck.h"
#include "model/SalesTotals.h"
#include "model/SeatRecord.h"
#include "model/ShiftJis.h"

#include <QProcess>

#include <cstdio>

namespace trovell::test {
namespace {

// Runs the command-line program as a separate process on the test's start folder, then inspects
// what it wrote. One test reads the hall, performance and totals files directly, without starting
// the window, and checks seat counts, the share sold and the order of dates. The other starts the
// window and opens the hall, then the performance in three modes, comparing seat counts. Both need
// RunDemo to return 0 first, since everything after it reads the generated files.
class DemoFolderTest : public AppTest
{
protected:
    int RunDemo()
    {
        QProcess cli;
        cli.start(QString::fromUtf8(TROVELL_CLI),
                  {QStringLiteral("demo"), QString::fromStdString(StartFolder())});
        // A process that fails to start or runs past 60 seconds gives -1, which matches neither
        // exit code the tests expect, 0 or 2.
        if (!cli.waitForFinished(60000))
            return -1;
        return cli.exitCode();
    }

    // A file that cannot be opened counts as unsound, so a missing file fails the same check as a
    // damaged one.
    static bool Sound(const std::string &path)
    {
        std::FILE *f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        const FileReport report = CheckFile(f);
        std::fclose(f);
        return report.problems.empty();
    }
};

// Held as UTF-8, so it goes through sjis::Text before it is used in a path or to open the
// performance.
const char *const kKey = "春の演奏会_202704181400";

TEST_F(DemoFolderTest, MakesASoundHallAndPerformanceWithSalesAndTotals)
{
    ASSERT_EQ(RunDemo(), 0);
    const std::string hall = HallFilePath(StartFolder(), sjis::Text("見本ホール"));
    const std::string performance = PerformanceFilePath(StartFolder(), sjis::Text(kKey));
    EXPECT_TRUE(Sound(hall));
    EXPECT_TRUE(Sound(performance));

    SeatTable seats;
    ASSERT_EQ(seats.LoadFile(performance), 0);
    int sold = 0, freePlaced = 0, floors[3] = {0, 0, 0};
    bool methods[kReservationMethodCount] = {};
    for (const SeatRecord &seat : seats.Seats()) {
        sold += IsSold(seat) ? 1 : 0;
        methods[seat.reservationMethod] = true;
        freePlaced += seat.rowNo >= 100 ? 1 : 0;
        if (seat.floor >= 1 && seat.floor <= 2)
            ++floors[seat.floor];
    }
    EXPECT_GT(floors[1], 0);
    EXPECT_GT(floors[2], 0);
    EXPECT_EQ(freePlaced, 8);
    EXPECT_GE(seats.GetCount(), 200);
    EXPECT_LE(seats.GetCount(), 500);
    // With 300 seats, 100 sold passes, while 130 sold gives about 0.433 and fails.
    EXPECT_NEAR(double(sold) / seats.GetCount(), 1.0 / 3, 0.08);
    for (int m = 0; m < kReservationMethodCount; ++m)
        EXPECT_TRUE(methods[m]) << "reservation method " << m;

    // A believable sale: paid on or after its reservation, every date before
    // the performance of 2027/04/18.
    auto day = [](int32_t salesDate) {
        // Packs the date so that integers compare in calendar order: 2027/04/18 becomes 20270418.
        // A date that does not decode becomes 0 and fails the lower bound below.
        const std::optional<CalendarDate> d = DecodeSalesDate(salesDate);
        return d ? d->year * 10000 + d->month * 100 + d->day : 0;
    };
    int paid = 0;
    for (const SeatRecord &seat : seats.Seats()) {
        if (!IsSold(seat))
            continue;
        const int reserved = day(seat.reservationDate);
        EXPECT_GT(reserved, 20270101) << seat.reservationDate;
        EXPECT_LT(reserved, 20270418) << seat.reservationDate;
        // Zero or less means not paid yet, so a reserved seat may lack a payment date.
        if (seat.paymentDate > 0) {
            ++paid;
            EXPECT_GE(day(seat.paymentDate), reserved) << seat.paymentDate;
            EXPECT_LT(day(seat.paymentDate), 20270418) << seat.paymentDate;
        }
    }
    // Without this, the payment checks above would pass even if no seat were paid.
    EXPECT_GT(paid, 20);

    TotalSheet sheet;
    ASSERT_TRUE(ReadTotalFile(TotalFilePath(PerformanceFolderPath(StartFolder(), sjis::Text(kKey))),
                              sheet));
    EXPECT_FALSE(sheet.income.empty());
    EXPECT_FALSE(sheet.expense.empty());

    // A second run leaves the folder as it is.
    EXPECT_EQ(RunDemo(), 2);
}

TEST_F(DemoFolderTest, OpensInEveryMode)
{
    ASSERT_EQ(RunDemo(), 0);
    Start();
    View()->SetMode(SeatCreation);
    ASSERT_EQ(Doc()->OpenHall(sjis::Text("見本ホール")), 0);
    const int hallSeats = Doc()->Seats().GetCount();
    EXPECT_GT(hallSeats, 0);
    for (const EditMode mode : {PerformanceCreation, Reservation, ReservationList}) {
        View()->SetMode(mode);
        // Empties the table first, so the count below can only come from this mode's load, not
        // from seats left by the previous one.
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        ASSERT_EQ(Doc()->OpenPerformance(sjis::Text(kKey)), 0) << "mode " << mode;
        EXPECT_EQ(Doc()->Seats().GetCount(), hallSeats) << "mode " << mode;
    }
    EXPECT_TRUE(Dialogs().Messages().empty());
}

} // namespace
} // namespace trovell::test
