// SPDX-License-Identifier: GPL-3.0-or-later
// Windows on a performance kept in a database: each sees the others' saves
// while its own unsaved sales stay, a seat sold twice is caught at the second
// save, a server that goes away is shown and loses nothing, a login that may
// only sell cannot make halls or performances, and what was sold comes back
// out as files the program opens.

#include "../store/OwnPgServer.h"
#include "../store/PgTestSupport.h"
#include "AppTestSupport.h"

#include "doc/MergeDialogs.h"
#include "hall/HallWizard.h"
#include "performance/CPerformanceDlg.h"
#include "store/FolderStore.h"
#include "store/PgStore.h"
#include "store/PgTransfer.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int kSeats = 10;

// The conflict question of a save, answered by script: the rows asked about
// are kept; the answer keeps this window's version, the other's, or cancels.
class RecordingMergeDialogs : public MergeDialogs
{
public:
    enum class Keep { Mine, Theirs, Cancel };
    Keep keep = Keep::Cancel;
    LayoutAnswer layout = LayoutAnswer::Cancel;
    std::vector<MergeConflictRow> asked;
    int layoutAsked = 0;

    std::optional<std::vector<bool>>
    ResolveConflicts(QWidget *, const std::vector<MergeConflictRow> &rows) override
    {
        asked.insert(asked.end(), rows.begin(), rows.end());
        if (keep == Keep::Cancel)
            return std::nullopt;
        return std::vector<bool>(rows.size(), keep == Keep::Theirs);
    }
    LayoutAnswer AskLayoutChanged(QWidget *, bool) override
    {
        ++layoutAsked;
        return layout;
    }
    std::optional<QString> AskNewName(QWidget *, bool, const QString &) override
    {
        return std::nullopt;
    }
};

class DatabaseAppTest : public AppTest
{
protected:
    // The start folder's performance "春の公演" with kSeats seats in row 1, put
    // into the database at url with its schema.
    void ImportPerformance(const std::string &url)
    {
        WritePerformance("春の公演", kSeats);
        const std::string folder = PerformanceFolderPath(StartFolder(), m_key);
        ASSERT_EQ(SeatTypeTable().SaveSeatTypes(folder), 0);
        ASSERT_EQ(PlayGuideTable().SavePlayGuides(folder), 0);
        pg::Connection connection;
        ASSERT_TRUE(connection.Connect(url)) << connection.Problem();
        pg::InitSchema(connection);
        pg::ImportFolder(connection, StartFolder());
    }

    const std::string m_key = sjis::Text("春の公演") + "_200405181830";
};

class DatabaseWindowsTest : public DatabaseAppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_database.Create();
        ASSERT_FALSE(HasFatalFailure());
        ImportPerformance(m_database.Url());
    }
    void TearDown() override
    {
        m_others.clear();
        AppTest::TearDown();
        m_database.Drop();
    }

    // The program's window on the database's performance, in the reservation mode.
    void StartOn(const std::string &url)
    {
        Start();
        std::string problem;
        ASSERT_TRUE(Doc()->UseDatabase(url, &problem)) << problem;
        View()->SetMode(Reservation);
        ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
        Doc()->UpdateAllViews(UpdateHint::Reload);
    }
    // Another window's document on a connection of its own (made before the
    // program's, it leaves the commands to the program's document).
    CTavikDoc &Other(const std::string &url)
    {
        auto doc = std::make_unique<CTavikDoc>();
        std::string problem;
        EXPECT_TRUE(doc->UseDatabase(url, &problem)) << problem;
        EXPECT_EQ(doc->OpenPerformance(m_key), 0);
        m_others.push_back(std::move(doc));
        return *m_others.back();
    }

    static void Sell(CTavikDoc &doc, int index, int method, const char *by)
    {
        SeatRecord s = doc.Seats().SeatAt(index);
        s.reservationMethod = method;
        s.reservationDate = 5182004;
        SetText(s.enteredBy, sjis::Text(by));
        doc.SetSeats({index}, {s});
    }
    // What the database holds now, read on a connection of its own.
    std::vector<SeatRecord> SeatsInDatabase(const std::string &url)
    {
        pg::Connection connection;
        EXPECT_TRUE(connection.Connect(url)) << connection.Problem();
        PgStore store(connection, PgKind::Performance, m_key);
        SeatTable seats;
        EXPECT_EQ(store.Load(OpenTables{seats}), 0) << store.Problem();
        return seats.Seats();
    }
    // The journal's entries per seat.
    static std::map<int, int> JournalCounts(const std::string &url)
    {
        pg::Connection connection;
        EXPECT_TRUE(connection.Connect(url)) << connection.Problem();
        const pg::Result rows = connection.Exec(
            "SELECT seat_index, count(*)::int FROM sales_journal GROUP BY seat_index");
        std::map<int, int> counts;
        for (int r = 0; r < rows.Rows(); ++r)
            counts[rows.Int(r, 0)] = rows.Int(r, 1);
        return counts;
    }
    static QString SoldText(int sold)
    {
        return u"販売済席数　%1席　残り販売可能席数 %2席"_s.arg(sold).arg(kSeats - sold);
    }

    ScratchDatabase m_database;
    std::vector<std::unique_ptr<CTavikDoc>> m_others;
};

TEST_F(DatabaseWindowsTest, AnotherWindowsSaleShowsWhileUnsavedSalesAndUndoStay)
{
    // Made before the program's document, so that the program's answers the commands.
    CTavikDoc &other = Other(m_database.Url());
    StartOn(m_database.Url());
    Sell(*Doc(), 5, ReservationDirect, "窓口"); // unsaved here
    Doc()->UpdateAllViews(UpdateHint::Redraw);
    EXPECT_EQ(Frame()->StatusText(2), SoldText(1));

    Sell(other, 2, ReservationPhone, "電話係");
    ASSERT_EQ(other.SavePerformance(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(Frame()->StatusText(2), SoldText(2), 5000);
    EXPECT_EQ(Doc()->Seats().SeatAt(2).reservationMethod, ReservationPhone);
    EXPECT_TRUE(Doc()->IsModified());
    // Undo takes back this window's sale, not the other's.
    CommandTable::Instance().Run(cmd::EditUndo);
    EXPECT_EQ(Doc()->Seats().SeatAt(5).reservationMethod, 0);
    EXPECT_EQ(Doc()->Seats().SeatAt(2).reservationMethod, ReservationPhone);
    CommandTable::Instance().Run(cmd::EditRedo);

    SaveAnsweringYes();
    EXPECT_FALSE(Doc()->IsModified()) << Dialogs().MessageTexts().join(u'|').toStdString();
    const std::vector<SeatRecord> saved = SeatsInDatabase(m_database.Url());
    EXPECT_EQ(saved[2].reservationMethod, ReservationPhone);
    EXPECT_EQ(saved[5].reservationMethod, ReservationDirect);
    // The other window takes this one's sale in, in its turn.
    QTRY_COMPARE_WITH_TIMEOUT(other.Seats().SeatAt(5).reservationMethod, ReservationDirect, 5000);
    EXPECT_EQ(JournalCounts(m_database.Url()), (std::map<int, int>{{2, 1}, {5, 1}}));
}

TEST_F(DatabaseWindowsTest, TheEntriesOfTheTotalsAreSavedIntoTheDatabase)
{
    StartOn(m_database.Url());
    TableStore *store = Doc()->Store();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Files(), nullptr);
    TotalSheet base;
    store->LoadTotals(base);
    TotalSheet mine = base;
    mine.income.insert(mine.income.begin(), TotalEntry{sjis::Text("協賛金"), "5000", ""});
    // Another window saved an expense meanwhile: both are kept.
    pg::Connection connection;
    ASSERT_TRUE(connection.Connect(m_database.Url()));
    PgStore theirs(connection, PgKind::Performance, m_key);
    SeatTable seats;
    ASSERT_EQ(theirs.Load(OpenTables{seats}), 0);
    TotalSheet other = base;
    other.expense.insert(other.expense.begin(), TotalEntry{sjis::Text("会場費"), "30000", ""});
    ASSERT_EQ(theirs.SaveTotalsMerged(base, other).status, TotalSaveStatus::Saved);

    const TotalSaveReport report = store->SaveTotalsMerged(base, mine);
    ASSERT_EQ(report.status, TotalSaveStatus::Saved) << report.problem;
    EXPECT_TRUE(report.merged);
    TotalSheet read;
    ASSERT_TRUE(theirs.LoadTotals(read));
    EXPECT_EQ(StoredSheet(read), StoredSheet(report.written));
    EXPECT_EQ(read.income.front().description, sjis::Text("協賛金"));
    EXPECT_EQ(read.expense.front().description, sjis::Text("会場費"));
}

TEST_F(DatabaseWindowsTest, ASellerCannotMakeHallsOrPerformances)
{
    // The same window connected as an administrator, then as a seller.
    struct Case
    {
        const char *group;
        const char *suffix;
        bool mayChange;
    };
    Start();
    for (const Case c :
         {Case{pg::kAdminRole, "admin", true}, Case{pg::kSellerRole, "seller", false}}) {
        SCOPED_TRACE(c.group);
        std::string problem;
        ASSERT_TRUE(
            Doc()->UseDatabase(m_database.UrlAs(m_database.LoginRole(c.suffix, c.group)), &problem))
            << problem;
        View()->SetMode(Reservation);
        ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
        CommandTable &commands = CommandTable::Instance();
        EXPECT_EQ(Doc()->MayChangeLayouts(), c.mayChange);
        EXPECT_EQ(commands.IsEnabled(cmd::ModePerformanceCreation), c.mayChange);
        EXPECT_TRUE(commands.IsEnabled(cmd::SalesInput)); // selling goes on
        // The seat commands of the creation modes follow.
        View()->SetMode(PerformanceCreation);
        EXPECT_EQ(commands.IsEnabled(cmd::SeatAdd), c.mayChange);
        EXPECT_EQ(commands.IsEnabled(cmd::SeatDelete), c.mayChange);
        View()->SetMode(SeatCreation);
        EXPECT_EQ(commands.IsEnabled(cmd::ModeSeatCreation), c.mayChange);
        EXPECT_EQ(commands.IsEnabled(cmd::AisleBelow), c.mayChange);
    }
}

// A new performance made in an administrator's window goes into the database
// whole and is open there; another connection lists and opens it; a new name
// saves it under its new key. A key that is there already, and a seller, are
// refused and nothing is made.
TEST_F(DatabaseWindowsTest, AnAdministratorsWindowMakesAPerformanceInTheDatabase)
{
    // The hall "小ホール" (2 rows of 3 seats) in the database too.
    {
        QTemporaryDir other;
        ASSERT_TRUE(other.isValid());
        const std::string start = other.path().toStdString() + "/";
        SeatTable hall;
        HallHeader h;
        hall.GetHeader(h);
        SetText(h.hallName, sjis::Text("小ホール"));
        hall.SetHeader(h);
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 3; ++i) {
                SeatRecord seat = MakeSeat(r + 1, i + 1, i * 10, r * 10);
                hall.AddSeat(&seat);
            }
        std::filesystem::create_directories(HallFolderPath(start));
        std::filesystem::create_directories(PerformancesFolderPath(start));
        ASSERT_EQ(hall.SaveFile(HallFilePath(start, sjis::Text("小ホール"))), 0);
        pg::Connection connection;
        ASSERT_TRUE(connection.Connect(m_database.Url())) << connection.Problem();
        pg::ImportFolder(connection, start);
    }
    const std::string adminUrl = m_database.UrlAs(m_database.LoginRole("admin", pg::kAdminRole));
    const std::string sellerUrl = m_database.UrlAs(m_database.LoginRole("seller", pg::kSellerRole));
    const std::string newKey = sjis::Text("夏の公演") + "_200407011900";
    auto queueDialog = [this] {
        Dialogs().QueueDialog([](QDialog *d) {
            auto *dlg = static_cast<CPerformanceDlg *>(d);
            EXPECT_EQ(dlg->Halls(), QStringList{u"小ホール"_s});
            dlg->SetName(u"夏の公演"_s);
            dlg->SetDate(QDate(2004, 7, 1));
            dlg->SetTime(QTime(19, 0));
            dlg->SetSeatingKind(FreeSeating);
            dlg->SelectHall(u"小ホール"_s);
            dlg->accept();
            return dlg->result();
        });
    };

    StartOn(adminUrl);
    View()->SetMode(PerformanceCreation);
    queueDialog();
    ASSERT_EQ(Doc()->CreatePerformance(), 0);
    EXPECT_TRUE(Dialogs().Messages().empty());
    // Open from the database, as if chosen in the file choice.
    ASSERT_NE(Doc()->Store(), nullptr);
    EXPECT_EQ(Doc()->Store()->Files(), nullptr);
    EXPECT_TRUE(Doc()->Title().contains(u"夏の公演_200407011900"_s))
        << Doc()->Title().toStdString();
    EXPECT_EQ(Doc()->Seats().GetCount(), 6);
    EXPECT_FALSE(std::filesystem::exists(PerformanceFolderPath(StartFolder(), newKey)));

    {
        pg::Connection other;
        ASSERT_TRUE(other.Connect(m_database.Url())) << other.Problem();
        const std::vector<std::string> keys = pg::PerformanceKeys(other);
        EXPECT_NE(std::find(keys.begin(), keys.end(), newKey), keys.end());
        CTavikDoc doc;
        std::string problem;
        ASSERT_TRUE(doc.UseDatabase(m_database.Url(), &problem)) << problem;
        ASSERT_EQ(doc.OpenPerformance(newKey), 0);
        HallHeader header;
        doc.Seats().GetHeader(header);
        EXPECT_EQ(GetText(header.hallName), sjis::Text("小ホール"));
        EXPECT_EQ(GetText(header.performanceName), sjis::Text("夏の公演"));
        EXPECT_EQ(header.seatingKind, FreeSeating);
        ASSERT_EQ(doc.Seats().GetCount(), 6);
        EXPECT_EQ(doc.Seats().SeatAt(5).rowNo, 2);
        SeatTypeTable fresh;
        fresh.ResetSeatTypes(FreeSeating);
        SeatTypeEntry got, want;
        doc.SeatTypes().GetSeatType(0, got);
        fresh.GetSeatType(0, want);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
        // A sale in the new performance saves there.
        Sell(doc, 0, 1, "A");
        EXPECT_EQ(doc.SavePerformance(), 0);
    }

    // The same key again: refused before anything is written.
    queueDialog();
    Dialogs().ClearRecords();
    EXPECT_EQ(Doc()->CreatePerformance(), -1);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(
        Dialogs().Messages()[0].text.contains(u"同じ名前、時間の公演がデータベースにあります"_s));

    // Changing the name, date or time saves it under the new key, where the
    // window then has it; a key that is taken is refused, not overwritten.
    HallHeader changed;
    Doc()->Seats().GetHeader(changed);
    SetText(changed.performanceName, sjis::Text("秋の公演"));
    ASSERT_EQ(Doc()->RenamePerformance(changed), 0);
    const std::string autumnKey = sjis::Text("秋の公演") + "_200407011900";
    {
        pg::Connection other;
        ASSERT_TRUE(other.Connect(m_database.Url())) << other.Problem();
        std::vector<std::string> expected{m_key, newKey, autumnKey};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pg::PerformanceKeys(other), expected);
    }
    EXPECT_TRUE(Doc()->Title().contains(u"秋の公演_200407011900"_s))
        << Doc()->Title().toStdString();
    Dialogs().ClearRecords();
    SetText(changed.performanceName, sjis::Text("夏の公演"));
    EXPECT_EQ(Doc()->RenamePerformance(changed), -1);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(Dialogs().Messages()[0].text.contains(u"既にあります"_s));
    EXPECT_TRUE(Doc()->Title().contains(u"秋の公演_200407011900"_s));

    // A seller's window is refused at once; the server refuses a seller too.
    std::string problem;
    ASSERT_TRUE(Doc()->UseDatabase(sellerUrl, &problem)) << problem;
    Dialogs().ClearRecords();
    EXPECT_EQ(Doc()->CreatePerformance(), -1);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(Dialogs().Messages()[0].text.contains(u"管理の役割"_s));
    pg::Connection seller;
    ASSERT_TRUE(seller.Connect(sellerUrl)) << seller.Problem();
    SeatTable seats;
    ASSERT_TRUE(pg::LoadHall(seller, sjis::Text("小ホール"), seats));
    const std::string sellersKey = sjis::Text("冬の公演") + "_200410011900";
    for (const std::string &key : {sellersKey, newKey}) {
        try {
            pg::CreatePerformance(seller, key, seats, SeatTypeTable(), PlayGuideTable());
            ADD_FAILURE() << "made by a seller";
        } catch (const pg::Error &error) {
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
    pg::Connection admin;
    ASSERT_TRUE(admin.Connect(adminUrl)) << admin.Problem();
    const std::vector<std::string> keys = pg::PerformanceKeys(admin);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), sellersKey), keys.end());
    // An administrator meeting a key made meanwhile is told so.
    try {
        pg::CreatePerformance(admin, newKey, seats, SeatTypeTable(), PlayGuideTable());
        ADD_FAILURE() << "made twice";
    } catch (const pg::Error &error) {
        EXPECT_NE(std::string(error.what()).find("既にあります"), std::string::npos);
    }
    EXPECT_EQ(pg::PerformanceKeys(admin), keys);
}

// The hall wizard in an administrator's window makes the hall in the database
// and opens it from there, and the hall is renamed there; a name there already
// is replaced only when the user agrees; a seller is refused.
TEST_F(DatabaseWindowsTest, TheHallWizardMakesTheHallInTheDatabase)
{
    const std::string adminUrl = m_database.UrlAs(m_database.LoginRole("admin", pg::kAdminRole));
    // Names the hall "Hall 2" with one floor of rows x seats and finishes; the
    // wizard is cancelled if it is still open then (a No to overwriting).
    auto typeInto = [](QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    auto queueWizard = [this, typeInto](const QString &rows, const QString &seats) {
        Dialogs().QueueDialog([rows, seats, typeInto](QDialog *d) {
            auto *w = static_cast<ui::CHallWizard *>(d);
            typeInto(w->PageHall()->NameEdit(), u"Hall 2"_s);
            QTest::mouseClick(w->button(QWizard::NextButton), Qt::LeftButton);
            typeInto(w->PageSeat()->RowsEdit(), rows);
            typeInto(w->PageSeat()->SeatsEdit(), seats);
            QTest::mouseClick(w->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(w->button(QWizard::FinishButton), Qt::LeftButton);
            if (w->result() != QDialog::Accepted)
                w->reject();
            return w->result();
        });
    };
    auto seatsInDatabase = [&] {
        pg::Connection other;
        EXPECT_TRUE(other.Connect(m_database.Url())) << other.Problem();
        SeatTable seats;
        EXPECT_TRUE(pg::LoadHall(other, std::string("Hall 2"), seats));
        return seats.GetCount();
    };

    StartOn(adminUrl);
    View()->SetMode(SeatCreation);
    queueWizard(u"3"_s, u"4"_s);
    ASSERT_EQ(Doc()->RunHallWizard(), 0);
    EXPECT_TRUE(Dialogs().Messages().empty());
    ASSERT_NE(Doc()->Store(), nullptr);
    EXPECT_EQ(Doc()->Store()->Files(), nullptr);
    EXPECT_EQ(Doc()->Seats().GetCount(), 12);
    EXPECT_EQ(seatsInDatabase(), 12);
    EXPECT_FALSE(std::filesystem::exists(HallFilePath(StartFolder(), std::string("Hall 2"))));

    // The same name: asked, and replaced only on Yes.
    struct Case
    {
        ui::Answer answer;
        int result;
        int seats;
    };
    for (const Case c : {Case{ui::Answer::No, -1, 12}, Case{ui::Answer::Yes, 0, 4}}) {
        Dialogs().ClearRecords();
        queueWizard(u"2"_s, u"2"_s);
        Dialogs().QueueAnswer(c.answer);
        EXPECT_EQ(Doc()->RunHallWizard(), c.result);
        ASSERT_EQ(Dialogs().Messages().size(), 1u);
        EXPECT_EQ(Dialogs().Messages()[0].text, u"同じ名前の会場があります。上書きしますか？"_s);
        EXPECT_EQ(seatsInDatabase(), c.seats);
        EXPECT_EQ(Doc()->Seats().GetCount(), c.seats);
    }

    // Renamed in the database, the open layout under the new name; a name that
    // is taken is replaced only when the user agrees.
    auto hallNames = [&] {
        pg::Connection other;
        EXPECT_TRUE(other.Connect(m_database.Url())) << other.Problem();
        return pg::HallNames(other);
    };
    {
        pg::Connection admin;
        ASSERT_TRUE(admin.Connect(adminUrl)) << admin.Problem();
        pg::CreateHall(admin, "Hall 9", SeatTable(), false);
    }
    Dialogs().ClearRecords();
    EXPECT_EQ(Doc()->RenameHall("Hall 3", {}), HallRenameResult::Renamed);
    EXPECT_EQ(hallNames(), (std::vector<std::string>{"Hall 3", "Hall 9"}));
    ASSERT_NE(Doc()->Store(), nullptr);
    EXPECT_EQ(Doc()->Store()->Files(), nullptr);
    HallHeader header;
    Doc()->Seats().GetHeader(header);
    EXPECT_EQ(GetText(header.hallName), "Hall 3");
    for (const bool agree : {false, true}) {
        EXPECT_EQ(Doc()->RenameHall("Hall 9", [agree] { return agree; }),
                  agree ? HallRenameResult::Renamed : HallRenameResult::Declined);
        const std::vector<std::string> expected =
            agree ? std::vector<std::string>{"Hall 9"}
                  : std::vector<std::string>{"Hall 3", "Hall 9"};
        EXPECT_EQ(hallNames(), expected);
    }
    {
        pg::Connection reader;
        ASSERT_TRUE(reader.Connect(m_database.Url())) << reader.Problem();
        SeatTable renamed;
        ASSERT_TRUE(pg::LoadHall(reader, "Hall 9", renamed));
        EXPECT_EQ(renamed.GetCount(), 4);
    }
    EXPECT_TRUE(Dialogs().Messages().empty());

    std::string problem;
    ASSERT_TRUE(Doc()->UseDatabase(
        m_database.UrlAs(m_database.LoginRole("seller", pg::kSellerRole)), &problem))
        << problem;
    Dialogs().ClearRecords();
    EXPECT_EQ(Doc()->RunHallWizard(), -1);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(Dialogs().Messages()[0].text.contains(u"管理の役割"_s));
}

// Three windows, each on its own connection, sell one performance.
TEST_F(DatabaseWindowsTest, ThreeWindowsSellOnePerformance)
{
    CTavikDoc &a = Other(m_database.Url());
    CTavikDoc &b = Other(m_database.Url());
    CTavikDoc &c = Other(m_database.Url());
    RecordingMergeDialogs bQuestions;
    b.SetMergeDialogs(&bQuestions);

    Sell(a, 0, ReservationDirect, "窓口A");
    Sell(b, 1, ReservationPhone, "窓口B");
    Sell(c, 2, ReservationDirect, "窓口C");
    ASSERT_EQ(a.SavePerformance(), 0);
    ASSERT_EQ(b.SavePerformance(), 0);
    ASSERT_EQ(c.SavePerformance(), 0);
    // Each sees the other two's sales.
    for (CTavikDoc *doc : {&a, &b, &c})
        for (int seat = 0; seat < 3; ++seat)
            QTRY_VERIFY_WITH_TIMEOUT(IsSold(doc->Seats().SeatAt(seat)), 5000);

    // Seat 7 sold in a and in b: a's save wins, b's is caught and asks.
    Sell(a, 7, ReservationDirect, "窓口A");
    Sell(b, 7, ReservationPhone, "窓口B");
    ASSERT_EQ(a.SavePerformance(), 0);
    bQuestions.keep = RecordingMergeDialogs::Keep::Cancel;
    EXPECT_NE(b.SavePerformance(), 0);
    ASSERT_EQ(bQuestions.asked.size(), 1u);
    EXPECT_TRUE(bQuestions.asked[0].soldTwice);
    EXPECT_EQ(bQuestions.asked[0].item, u"座席"_s);
    EXPECT_TRUE(b.IsModified()); // nothing written, nothing lost
    EXPECT_EQ(SeatsInDatabase(m_database.Url())[7].reservationMethod, ReservationDirect);
    // Kept as the other window sold it: b takes a's sale, and c sees it.
    bQuestions.keep = RecordingMergeDialogs::Keep::Theirs;
    ASSERT_EQ(b.SavePerformance(), 0);
    EXPECT_EQ(b.Seats().SeatAt(7).reservationMethod, ReservationDirect);
    QTRY_COMPARE_WITH_TIMEOUT(c.Seats().SeatAt(7).reservationMethod, ReservationDirect, 5000);

    // The journal lists every change once.
    EXPECT_EQ(JournalCounts(m_database.Url()),
              (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {7, 1}}));

    // The export gives back files that the file store opens, with the sales.
    QTemporaryDir out;
    pg::Connection connection;
    ASSERT_TRUE(connection.Connect(m_database.Url()));
    pg::ExportFolder(connection, out.path().toStdString() + "/");
    FolderStore files(PerformanceFiles(out.path().toStdString() + "/", m_key));
    SeatTable seats;
    SeatTypeTable types;
    PlayGuideTable guides;
    ASSERT_EQ(files.Load(OpenTables{seats, &types, &guides}), 0) << files.Problem();
    const std::vector<SeatRecord> inDatabase = SeatsInDatabase(m_database.Url());
    ASSERT_EQ(seats.Seats().size(), inDatabase.size());
    for (std::size_t i = 0; i < inDatabase.size(); ++i)
        EXPECT_EQ(std::memcmp(&seats.Seats()[i], &inDatabase[i], sizeof(SeatRecord)), 0) << i;
    EXPECT_EQ(seats.SeatAt(7).reservationMethod, ReservationDirect);
}

TEST_F(DatabaseWindowsTest, AChangedLayoutIsReloadedFromTheDatabase)
{
    CTavikDoc &a = Other(m_database.Url());
    CTavikDoc &b = Other(m_database.Url());
    RecordingMergeDialogs bQuestions;
    bQuestions.layout = LayoutAnswer::Reload;
    b.SetMergeDialogs(&bQuestions);

    SeatRecord added = MakeSeat(2, 1, 0, 10);
    SeatTable &aSeats = DocumentTestAccess::Seats(a);
    aSeats.AddSeat(&added);
    aSeats.RecordUndo(aSeats.GetCount() - 1, UndoGroup::None, UndoKind::Inserted);
    ASSERT_EQ(a.SavePerformance(), 0);

    // b went back to the folder meanwhile; its performance is the database's still.
    b.UseFolder();
    Sell(b, 4, ReservationPhone, "窓口B");
    EXPECT_NE(b.SavePerformance(), 0);
    EXPECT_EQ(bQuestions.layoutAsked, 1);
    EXPECT_EQ(b.Seats().GetCount(), kSeats + 1); // a's layout, read again
    ASSERT_NE(b.Store(), nullptr);
    EXPECT_EQ(b.Store()->Files(), nullptr);
    EXPECT_FALSE(IsSold(SeatsInDatabase(m_database.Url())[4]));
}

// A server that goes away and comes back during a session.
class LostServerTest : public DatabaseAppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_server.Create();
        ASSERT_FALSE(HasFatalFailure());
        ImportPerformance(m_server.Url());
    }

    OwnPgServer m_server;
};

TEST_F(LostServerTest, TheWindowShowsItSavesNothingTwiceAndReconnectsByItself)
{
    Start();
    std::string problem;
    ASSERT_TRUE(Doc()->UseDatabase(m_server.Url(), &problem)) << problem;
    View()->SetMode(Reservation);
    ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
    QLabel *pane = Frame()->ConnectionPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isVisibleTo(Frame()));

    SeatRecord s = Doc()->Seats().SeatAt(3);
    s.reservationMethod = ReservationDirect;
    s.reservationDate = 5182004;
    Doc()->SetSeats({3}, {s});

    m_server.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(pane->isVisibleTo(Frame()), 5000);
    EXPECT_TRUE(Doc()->ConnectionLost());

    // The save says why it could not, and keeps the sale.
    SaveAnsweringYes();
    ASSERT_FALSE(Dialogs().MessageTexts().isEmpty());
    EXPECT_TRUE(Dialogs().MessageTexts().last().contains(u"接続できません"_s))
        << Dialogs().MessageTexts().join(u'|').toStdString();
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->Seats().SeatAt(3).reservationMethod, ReservationDirect);

    m_server.Start();
    QTRY_VERIFY_WITH_TIMEOUT(!pane->isVisibleTo(Frame()), 10000);
    SaveAnsweringYes();
    EXPECT_FALSE(Doc()->IsModified()) << Dialogs().MessageTexts().join(u'|').toStdString();

    pg::Connection connection;
    ASSERT_TRUE(connection.Connect(m_server.Url()));
    const pg::Result rows =
        connection.Exec("SELECT seat_index, count(*)::int FROM sales_journal GROUP BY seat_index");
    ASSERT_EQ(rows.Rows(), 1);
    EXPECT_EQ(rows.Int(0, 0), 3);
    EXPECT_EQ(rows.Int(0, 1), 1);
    PgStore store(connection, PgKind::Performance, m_key);
    SeatTable seats;
    ASSERT_EQ(store.Load(OpenTables{seats}), 0);
    EXPECT_EQ(seats.SeatAt(3).reservationMethod, ReservationDirect);
}

} // namespace
} // namespace trovell::test
