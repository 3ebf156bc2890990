// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestSupport.h"
#include "../store/PgTestSupport.h"

#include "app/COptionsDlg.h"
#include "model/FileIo.h"
#include "model/PerformanceFiles.h"
#include "model/SeatTypeTable.h"
#include "model/Settings.h"
#include "performance/CFileChoiceDlg.h"
#include "store/PgTransfer.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

// The program over a database holding two halls and two performances; the
// start folder's own DATA is empty, so whatever is listed comes from the
// database.
class DatabaseFileChoiceTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        database.Create();
        database.Init();
        WriteHall("大ホール", 2, 5);
        WriteHall("小ホール", 1, 3);
        WriteFullPerformance("B公演", 4);
        WriteFullPerformance("A公演", 6);
        pg::Connection connection;
        database.Connect(connection);
        pg::ImportFolder(connection, StartFolder());
        for (const char *folder : {"DATA/HALLSYS", "DATA/PLAYSYS"}) {
            fs::remove_all(StartFolder() + folder);
            fs::create_directories(StartFolder() + folder);
        }
    }
    void TearDown() override
    {
        AppTest::TearDown();
        database.Drop();
    }

    // A performance as its creation writes it: seats, seat types, play guides.
    void WriteFullPerformance(const char *name, int seats)
    {
        WritePerformance(name, seats);
        SeatTable t;
        const HallHeader h = SetPerformanceHeader(t, "大ホール", name);
        const std::string key = PerformanceKey(h);
        ASSERT_EQ(t.LoadFile(PerformanceFilePath(StartFolder(), key)), 0);
        SeatTypeTable types;
        types.ResetSeatTypes(0);
        PlayGuideTable guides;
        guides.ResetPlayGuides();
        ASSERT_EQ(SavePerformanceFiles(PerformanceFolderPath(StartFolder(), key),
                                       PerformanceFilePath(StartFolder(), key), guides, types, t),
                  0);
    }

    // Starts the program with the settings file saying where the data is.
    void StartOn(bool useDatabase, const std::string &connection)
    {
        AppSettings settings;
        settings.SetDefaultColors();
        settings.useDatabase = useDatabase;
        settings.connection = connection;
        ASSERT_EQ(SaveSettings(StartFolder(), settings), 0);
        Start();
    }

    // Looks at the database's file choice, then picks name (cancels when "").
    struct Seen
    {
        QStringList entries;
        QString selected;
        QString source;
        bool mayDelete = false;
    };
    ui::ScriptedDialogs::DialogHandler LookThenPick(Seen &seen, const QString &name)
    {
        return [&seen, name](QDialog *dlg) {
            auto *choice = qobject_cast<CFileChoiceDlg *>(dlg);
            if (!choice)
                return int(QDialog::Rejected);
            seen.entries = choice->Entries();
            seen.selected = choice->SelectedEntry();
            if (auto *source = choice->findChild<QLabel *>(QStringLiteral("staticDatabase")))
                seen.source = source->text();
            seen.mayDelete =
                choice->findChild<QPushButton *>(QStringLiteral("button1015"))->isEnabled();
            auto *list = choice->findChild<QListWidget *>();
            const auto items = list->findItems(name, Qt::MatchExactly);
            if (name.isEmpty() || items.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(items.first());
            QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("buttonOk")),
                              Qt::LeftButton);
            return choice->result();
        };
    }

    ScratchDatabase database;
};

TEST_F(DatabaseFileChoiceTest, ListsTheDatabasesHallsAndPerformancesAndOpensTheChosenOne)
{
    StartOn(true, database.Url());
    ASSERT_TRUE(Doc()->UsesDatabase());

    Seen halls;
    Dialogs().QueueDialog(LookThenPick(halls, Utf("小ホール")));
    CommandTable::Instance().Run(cmd::ModeSeatCreation);
    EXPECT_EQ(halls.entries, (QStringList{Utf("小ホール"), Utf("大ホール")}));
    EXPECT_TRUE(halls.source.startsWith(Utf("データベース「trovell_t")))
        << halls.source.toStdString();
    EXPECT_TRUE(halls.mayDelete);
    EXPECT_EQ(Doc()->Seats().GetCount(), 3);
    EXPECT_TRUE(Frame()->windowTitle().contains(Utf("小ホール")));

    struct Case
    {
        int command;
        const char *pick;
        int seats;
    };
    const Case modes[] = {
        {cmd::ModePerformanceCreation, "B公演_200405181830", 4},
        {cmd::ModeReservation, "A公演_200405181830", 6},
        {cmd::ModeReservationList, nullptr, 6}, // the same file kind: nothing is asked
    };
    for (const Case &c : modes) {
        SCOPED_TRACE(c.command);
        Seen performances;
        if (c.pick)
            Dialogs().QueueDialog(LookThenPick(performances, Utf(c.pick)));
        CommandTable::Instance().Run(c.command);
        if (c.pick) {
            EXPECT_EQ(performances.entries,
                      (QStringList{Utf("A公演_200405181830"), Utf("B公演_200405181830")}));
        }
        EXPECT_EQ(Doc()->Seats().GetCount(), c.seats);
    }
    EXPECT_TRUE(Dialogs().AllConsumed());

    // The open performance is preselected the next time.
    Seen again;
    Dialogs().QueueDialog(LookThenPick(again, QString()));
    Doc()->OpenFile();
    EXPECT_EQ(again.selected, Utf("A公演_200405181830"));
    EXPECT_EQ(Doc()->Seats().GetCount(), 6); // cancelled: still open
}

TEST_F(DatabaseFileChoiceTest, APerformanceWithAnUntypedSeatIsRefusedAndTheOpenOneStays)
{
    {
        pg::Connection connection;
        database.Connect(connection);
        connection.Exec("UPDATE performance_seat SET seat_type = -1 WHERE seat_index = 2 AND "
                        "perf_id = (SELECT perf_id FROM performance WHERE key = $1)",
                        pg::Params().Bytes(sjis::Text("B公演_200405181830")));
    }
    StartOn(true, database.Url());
    Seen first;
    Dialogs().QueueDialog(LookThenPick(first, Utf("A公演_200405181830")));
    CommandTable::Instance().Run(cmd::ModeReservation);
    ASSERT_EQ(Doc()->Seats().GetCount(), 6);

    Seen refused;
    Dialogs().QueueDialog(LookThenPick(refused, Utf("B公演_200405181830")));
    EXPECT_EQ(Doc()->OpenFile(), CTavikDoc::kOpenRefused);
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{Utf("このファイルは席種指定していない座席が含まれています\n"
                              "「B公演_200405181830」は開きませんでした。公演作成ﾓｰﾄﾞで"
                              "全ての座席に席種を指定してから開いてください。")});
    EXPECT_EQ(Doc()->Seats().GetCount(), 6);

    // The same performance opens for performance creation.
    Seen created;
    Dialogs().QueueDialog(LookThenPick(created, Utf("B公演_200405181830")));
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    EXPECT_EQ(Doc()->Seats().GetCount(), 4);
}

TEST_F(DatabaseFileChoiceTest, DeletingIsTheAdministratorsAndClosesTheOpenOne)
{
    StartOn(true, database.Url());
    Seen seen;
    Dialogs().QueueDialog(LookThenPick(seen, Utf("A公演_200405181830")));
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    ASSERT_EQ(Doc()->Seats().GetCount(), 6);

    // Deleting the open performance in the choice closes it.
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *choice = qobject_cast<CFileChoiceDlg *>(dlg);
        QTest::mouseClick(choice->findChild<QPushButton *>(QStringLiteral("button1015")),
                          Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Doc()->OpenFile();
    EXPECT_TRUE(Dialogs().MessageTexts().contains(Utf("「 A公演_200405181830」を削除しました  ")))
        << Dialogs().MessageTexts().join(u'|').toStdString();
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
    pg::Connection admin;
    database.Connect(admin);
    EXPECT_EQ(pg::PerformanceKeys(admin),
              std::vector<std::string>{sjis::Text("B公演_200405181830")});

    // A seller sees the button disabled, and the server refuses anyway.
    const std::string seller = database.LoginRole("seller", pg::kSellerRole);
    pg::Connection selling;
    database.Connect(selling, database.UrlAs(seller));
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CFileChoiceDlg dlg(mode, selling, QString());
        dlg.show();
        EXPECT_FALSE(dlg.findChild<QPushButton *>(QStringLiteral("button1015"))->isEnabled());
        const QStringList before = dlg.Entries();
        Dialogs().ClearRecords();
        Dialogs().QueueAnswer(ui::Answer::Yes);
        dlg.DeleteSelected();
        EXPECT_TRUE(Dialogs().MessageTexts().last().contains(Utf("削除の権限がありません")))
            << Dialogs().MessageTexts().join(u'|').toStdString();
        EXPECT_EQ(dlg.Entries(), before);
    }
    EXPECT_EQ(pg::HallNames(admin).size(), 2u);
}

TEST_F(DatabaseFileChoiceTest, StartUpTakesTheSettingsPlace)
{
    StartOn(true, database.Url());
    EXPECT_TRUE(Doc()->UsesDatabase());
    EXPECT_TRUE(Dialogs().Messages().empty());
    auto *place = Frame()->findChild<QLabel *>(QStringLiteral("placePane"));
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isVisibleTo(Frame()));
    EXPECT_TRUE(place->text().startsWith(Utf("データベース「trovell_t")))
        << place->text().toStdString();
}

TEST_F(DatabaseFileChoiceTest, StartUpAsksAgainWhileTheServerCannotBeReached)
{
    // Yes tries again, No leaves the folder for this run; the setting stays.
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Dialogs().QueueAnswer(ui::Answer::No);
    StartOn(true, "host=/nonexistent/trovell port=5432");
    EXPECT_FALSE(Doc()->UsesDatabase());
    EXPECT_FALSE(Frame()->findChild<QLabel *>(QStringLiteral("placePane"))->isVisibleTo(Frame()));
    ASSERT_EQ(Dialogs().Messages().size(), 2u);
    EXPECT_TRUE(Dialogs().Messages()[0].text.startsWith(Utf("データベースに接続できません。")));
    EXPECT_EQ(Dialogs().Messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(App().m_settings.useDatabase);
    EXPECT_EQ(App().m_settings.connection, "host=/nonexistent/trovell port=5432");
}

TEST_F(DatabaseFileChoiceTest, StartUpDropsAPasswordWrittenIntoTheSettingsFile)
{
    StartOn(true, database.Url() + " password=s3cret");
    EXPECT_FALSE(Doc()->UsesDatabase());
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(Dialogs().Messages()[0].text.contains(QStringLiteral(".pgpass")));
    EXPECT_FALSE(Dialogs().Messages()[0].text.contains(QStringLiteral("s3cret")));
    App().ExitInstance();
    std::string file;
    ASSERT_TRUE(ReadWholeFile(StartFolder() + kSettingsFileName, file, kMaxSettingsBytes));
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
}

TEST_F(DatabaseFileChoiceTest, OptionsMoveTheDocumentBetweenFolderAndDatabase)
{
    StartOn(false, "");
    ASSERT_FALSE(Doc()->UsesDatabase());
    const auto choose = [](const std::string &text, bool expectClosed) {
        return [text, expectClosed](QDialog *dlg) {
            auto *options = qobject_cast<COptionsDlg *>(dlg);
            if (!options)
                return int(QDialog::Rejected);
            for (const char *radio : {"radioDatabase", "radioConnection"}) {
                auto *b = options->findChild<QRadioButton *>(QString::fromLatin1(radio));
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            }
            TypeInto(options->findChild<QLineEdit *>(QStringLiteral("editConnection")),
                     QString::fromStdString(text));
            QTest::mouseClick(options->findChild<QPushButton *>(QStringLiteral("buttonOk")),
                              Qt::LeftButton);
            EXPECT_EQ(options->result() == QDialog::Accepted, expectClosed);
            return options->result() == QDialog::Accepted ? options->result()
                                                          : int(QDialog::Rejected);
        };
    };

    // A server that cannot be reached: said in the dialog, nothing changes.
    Dialogs().QueueDialog(choose("host=/nonexistent/trovell port=5432", false));
    CommandTable::Instance().Run(cmd::Options);
    EXPECT_FALSE(Doc()->UsesDatabase());
    EXPECT_FALSE(App().m_settings.useDatabase);
    EXPECT_TRUE(Dialogs().MessageTexts().last().contains(Utf("データの置き場所は変えていません")));

    Dialogs().QueueDialog(choose(database.Url(), true));
    CommandTable::Instance().Run(cmd::Options);
    EXPECT_TRUE(Doc()->UsesDatabase());
    EXPECT_TRUE(Frame()->findChild<QLabel *>(QStringLiteral("placePane"))->isVisibleTo(Frame()));
    EXPECT_TRUE(App().m_settings.useDatabase);
    EXPECT_EQ(App().m_settings.connection, database.Url());

    // Back to the folder.
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *b = dlg->findChild<QRadioButton *>(QStringLiteral("radioFolder"));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("buttonOk")),
                          Qt::LeftButton);
        return dlg->result();
    });
    CommandTable::Instance().Run(cmd::Options);
    EXPECT_FALSE(Doc()->UsesDatabase());
    EXPECT_FALSE(Frame()->findChild<QLabel *>(QStringLiteral("placePane"))->isVisibleTo(Frame()));
    EXPECT_FALSE(App().m_settings.useDatabase);
    EXPECT_TRUE(Dialogs().AllConsumed());
}

} // namespace
} // namespace trovell::test
