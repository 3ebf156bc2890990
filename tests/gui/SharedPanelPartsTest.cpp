// SPDX-License-Identifier: GPL-3.0-or-later
// The parts the performance and the reservation panel share: the sales panels
// take them from the view's shared parts, not from the performance panel's
// folder, and both panels show the performance through one details widget.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "performance/PerformancePanel.h"
#include "sales/ReservationPanel.h"
#include "view/PerformanceDetails.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace trovell::test {
namespace {

TEST(SharedPanelParts, TheSalesAndViewPartsIncludeNothingOfThePerformanceFolder)
{
    const QRegularExpression include(QStringLiteral(R"(#include\s+"performance/[^"]+")"));
    int files = 0;
    for (const char *folder : {"sales", "view", "controls"}) {
        QDirIterator it(QStringLiteral(TROVELL_SOURCE_DIR "/src/ui/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            const auto found = include.match(QString::fromUtf8(file.readAll()));
            EXPECT_FALSE(found.hasMatch())
                << path.toStdString() << ": " << found.captured().toStdString();
        }
    }
    EXPECT_GT(files, 20);
}

class SharedDetailsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Start();
    }

    // What a panel's details widget shows: name, hall, date, time, seating.
    static QStringList Shown(const ui::PerformanceDetails *d)
    {
        return {d->NameField()->text(), d->HallField()->text(), d->DateField()->text(),
                d->TimeField()->text(),
                d->SeatingLabel() ? d->SeatingLabel()->text() : d->SeatingField()->text()};
    }
};

TEST_F(SharedDetailsTest, BothPanelsShowThePerformanceThroughOneDetailsWidget)
{
    auto *perf = View()->PanelOf<PerformancePanel>(PerformanceCreation);
    auto *sales = View()->PanelOf<ReservationPanel>(Reservation);
    const auto perfDetails = perf->findChildren<ui::PerformanceDetails *>();
    const auto salesDetails = sales->findChildren<ui::PerformanceDetails *>();
    ASSERT_EQ(perfDetails.size(), 1);
    ASSERT_EQ(salesDetails.size(), 1);
    // The panels' fields are the widget's, under each panel's numbers.
    EXPECT_EQ(perf->Field(1153), perfDetails[0]->DateField());
    EXPECT_EQ(perf->Field(1154), perfDetails[0]->TimeField());
    EXPECT_EQ(perf->SeatingLabel(), perfDetails[0]->SeatingLabel());
    EXPECT_EQ(sales->Field(1157), salesDetails[0]->DateField());
    EXPECT_EQ(sales->Field(1158), salesDetails[0]->TimeField());
    EXPECT_EQ(sales->Field(1211), salesDetails[0]->SeatingField());

    struct Case
    {
        const char *date, *time;
        int seating;
        const char *shown[5]; // name, hall, date, time, seating
    };
    // One after the other: a too short date or time leaves what was shown.
    const Case cases[] = {
        {"20040518",
         "1830",
         ReservedSeating,
         {"春の公演", "小ホール", "2004/05/18", "18:30", "全席指定"}},
        {"20261224",
         "0900",
         FreeSeating,
         {"春の公演", "小ホール", "2026/12/24", "09:00", "全席自由"}},
        {"2026", "18", 7, {"春の公演", "小ホール", "2026/12/24", "09:00", "席指定タイプ指定なし"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        SetPerformanceHeader(DocumentTestAccess::Seats(*Doc()), "小ホール", "春の公演", c.date,
                             c.time, c.seating);
        perf->RefreshFromDocument();
        sales->ShowPerformance();
        QStringList expected;
        for (const char *text : c.shown)
            expected << Utf(text);
        EXPECT_EQ(Shown(perfDetails[0]), expected);
        EXPECT_EQ(Shown(salesDetails[0]), expected);
    }
}

} // namespace
} // namespace trovell::test
