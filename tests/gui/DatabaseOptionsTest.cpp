// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"
#include "../core/TempFolder.h"
#include "../store/PgTestSupport.h"

#include "app/COptionsDlg.h"
#include "model/FileIo.h"
#include "platform/ScriptedDialogs.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace trovell;

namespace {

class DatabaseOptionsTest : public test::GuiTest
{
protected:
    ui::ScriptedDialogs dialogs;

    template <class W>
    W *Child(QWidget &dlg, const char *name)
    {
        auto *w = dlg.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A radio button takes clicks on its circle and text only: near its left.
    void Click(QWidget &dlg, const char *name)
    {
        QAbstractButton *b = Child<QAbstractButton>(dlg, name);
        const QPoint at =
            qobject_cast<QRadioButton *>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    void Type(QWidget &dlg, const char *edit, const QString &text)
    {
        test::TypeInto(Child<QLineEdit>(dlg, edit), text);
    }
    QString LastMessage() const
    {
        return dialogs.Messages().empty() ? QString() : dialogs.Messages().back().text;
    }
};

// A database of its own on the test server, for the connection test.
class DatabaseOptionsServerTest : public DatabaseOptionsTest
{
protected:
    void SetUp() override
    {
        DatabaseOptionsTest::SetUp();
        database.Create();
    }
    void TearDown() override { database.Drop(); }

    test::ScratchDatabase database;
};

} // namespace

TEST_F(DatabaseOptionsTest, ShowsTheSettingsPlaceAndKeepsTheChoice)
{
    struct Case
    {
        bool useDatabase;
        std::string connection;
        const char *checked; // the way the text is shown
        const char *edit;    // the edit that shows it
        const char *shown;
    };
    const Case cases[] = {
        {true, "service=box-office", "radioService", "editService", "box-office"},
        {true, "service='box office'", "radioService", "editService", "box office"},
        {true, "host=db dbname=hall", "radioConnection", "editConnection", "host=db dbname=hall"},
        {false, "", "radioService", "editService", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connection);
        AppSettings settings;
        settings.useDatabase = c.useDatabase;
        settings.connection = c.connection;
        COptionsDlg dlg(settings);
        dlg.show();
        EXPECT_TRUE(
            Child<QRadioButton>(dlg, c.useDatabase ? "radioDatabase" : "radioFolder")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dlg, c.checked)->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dlg, c.edit)->text(), test::Utf(c.shown));
        // The database's controls follow the place.
        EXPECT_EQ(Child<QPushButton>(dlg, "buttonTestConnection")->isEnabled(), c.useDatabase);
        EXPECT_EQ(Child<QLineEdit>(dlg, c.edit)->isEnabled(), c.useDatabase);
        EXPECT_EQ(dlg.ConnectionText(), c.connection);
        Click(dlg, "buttonOk");
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(settings.useDatabase, c.useDatabase);
        EXPECT_EQ(settings.connection, c.connection);
    }

    // Folder to a connection string typed in, then the settings file.
    AppSettings settings;
    COptionsDlg dlg(settings);
    dlg.show();
    Click(dlg, "radioDatabase");
    Click(dlg, "radioConnection");
    EXPECT_TRUE(Child<QLineEdit>(dlg, "editConnection")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dlg, "editService")->isEnabled());
    Type(dlg, "editConnection", test::Utf("  postgresql://yamada@db.example/hall  "));
    Click(dlg, "buttonOk");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(settings.useDatabase);
    EXPECT_EQ(settings.connection, "postgresql://yamada@db.example/hall");
    test::TempFolder tmp;
    ASSERT_EQ(SaveSettings(tmp.Path(), settings), 0);
    AppSettings back;
    ASSERT_EQ(LoadSettings(tmp.Path(), back), 0);
    EXPECT_TRUE(back.useDatabase);
    EXPECT_EQ(back.connection, settings.connection);
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(DatabaseOptionsTest, APasswordIsNeverKept)
{
    const QString withPassword[] = {
        test::Utf("host=db dbname=hall password=s3cret"),
        test::Utf("postgresql://yamada:s3cret@db.example/hall"),
    };
    for (const QString &text : withPassword) {
        SCOPED_TRACE(text.toStdString());
        AppSettings settings;
        settings.useDatabase = true;
        settings.connection = "service=box-office";
        COptionsDlg dlg(settings);
        dlg.show();
        Click(dlg, "radioConnection");
        Type(dlg, "editConnection", text);

        // Refused at OK with the way to give a password; the dialog stays.
        dialogs.ClearRecords();
        Click(dlg, "buttonOk");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(LastMessage().contains(QStringLiteral(".pgpass")))
            << LastMessage().toStdString();
        EXPECT_TRUE(LastMessage().contains(QStringLiteral("PGPASSWORD")));
        EXPECT_FALSE(LastMessage().contains(QStringLiteral("s3cret")));
        // So is the connection test, which connects to nothing.
        Click(dlg, "buttonTestConnection");
        EXPECT_TRUE(LastMessage().contains(QStringLiteral(".pgpass")));
        EXPECT_EQ(settings.connection, "service=box-office");

        // On the folder the text is not kept either: the old one stays.
        Click(dlg, "radioFolder");
        Click(dlg, "buttonOk");
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(settings.useDatabase);
        EXPECT_EQ(settings.connection, "service=box-office");
        test::TempFolder tmp;
        ASSERT_EQ(SaveSettings(tmp.Path(), settings), 0);
        std::string file;
        ASSERT_TRUE(ReadWholeFile(tmp.File("TROVELL.INI"), file, kMaxSettingsBytes));
        EXPECT_EQ(file.find("s3cret"), std::string::npos);
    }
}

TEST_F(DatabaseOptionsTest, OkTakesThePlaceBeforeItCloses)
{
    struct Call
    {
        bool useDatabase;
        std::string connection;
    };
    std::vector<Call> calls;
    bool succeed = true;
    const auto change = [&](bool db, const std::string &text, std::string *problem) {
        calls.push_back({db, text});
        if (!succeed)
            *problem = "データベースに接続できません: no route";
        return succeed;
    };

    AppSettings settings;
    settings.useDatabase = true;
    settings.connection = "service=box-office";
    {
        COptionsDlg same(settings);
        same.SetPlaceChange(change);
        same.show();
        Click(same, "buttonOk");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].useDatabase);
        EXPECT_EQ(calls[0].connection, "service=box-office");
        calls.clear();
    }
    {
        succeed = false;
        COptionsDlg dlg(settings);
        dlg.SetPlaceChange(change);
        dlg.show();
        Type(dlg, "editService", QStringLiteral("other"));
        Click(dlg, "buttonOk");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].useDatabase);
        EXPECT_EQ(calls[0].connection, "service=other");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(LastMessage().contains(QStringLiteral("no route")));
        EXPECT_EQ(settings.connection, "service=box-office"); // as it was

        succeed = true;
        Click(dlg, "radioFolder");
        Click(dlg, "buttonOk");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_FALSE(calls[1].useDatabase);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(settings.useDatabase);
        EXPECT_EQ(settings.connection, "service=other"); // kept for the next time
    }
    {
        // A database chosen without a name says so and moves nothing.
        COptionsDlg dlg(settings);
        dlg.SetPlaceChange(change);
        dlg.show();
        Click(dlg, "radioDatabase");
        Click(dlg, "radioService");
        QLineEdit *service = Child<QLineEdit>(dlg, "editService");
        service->setFocus();
        service->selectAll();
        QTest::keyClick(service, Qt::Key_Delete);
        Click(dlg, "buttonOk");
        EXPECT_EQ(calls.size(), 2u);
        EXPECT_TRUE(LastMessage().contains(QStringLiteral("サービス名を入力")));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
}

TEST_F(DatabaseOptionsServerTest, ConnectionTestSaysWhatItFound)
{
    struct Case
    {
        const char *name;
        bool initBefore; // make the schema before this case
        std::string text;
        ui::Icon icon;
        QStringList said;
    };
    const std::string url = database.Url();
    const Case cases[] = {
        {"no schema",
         false,
         url,
         ui::Icon::Warning,
         {QStringLiteral("接続しました"), QStringLiteral("トロベルの表がありません"),
          QStringLiteral("db init")}},
        {"reachable",
         true,
         url,
         ui::Icon::Information,
         {QStringLiteral("接続しました"), QStringLiteral("スキーマの版: 1"),
          QStringLiteral("役割: 管理")}},
        {"wrong database",
         false,
         url + "_other",
         ui::Icon::Warning,
         {QStringLiteral("データベースがありません")}},
        {"unreachable",
         false,
         "host=/nonexistent/trovell port=5432",
         ui::Icon::Warning,
         {QStringLiteral("サーバーに接続できません")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.initBefore)
            database.Init();
        AppSettings settings;
        settings.useDatabase = true;
        COptionsDlg dlg(settings);
        dlg.show();
        Click(dlg, "radioConnection");
        Type(dlg, "editConnection", QString::fromStdString(c.text));
        dialogs.ClearRecords();
        Click(dlg, "buttonTestConnection");
        ASSERT_EQ(dialogs.Messages().size(), 1u);
        const ui::ScriptedDialogs::Shown &shown = dialogs.Messages().front();
        EXPECT_EQ(shown.caption, QStringLiteral("接続テスト"));
        EXPECT_EQ(shown.icon, c.icon);
        for (const QString &words : c.said)
            EXPECT_TRUE(shown.text.contains(words)) << shown.text.toStdString();
        EXPECT_TRUE(dlg.isVisible()); // the test changes no setting
        EXPECT_TRUE(settings.connection.empty());
    }
}

TEST_F(DatabaseOptionsTest, TheConnectionTestShowsItWaitsAndCanBeStopped)
{
    test::TempFolder tmp;
    test::SilentServer silent(tmp.Path());
    AppSettings settings;
    settings.useDatabase = true;
    settings.connection = silent.Text();
    COptionsDlg dlg(settings);
    dlg.show();
    dialogs.CancelProgressAt(0);
    Click(dlg, "buttonTestConnection");
    EXPECT_EQ(dialogs.ProgressShown(),
              QStringList{QStringLiteral("データベースに接続しています…")});
    EXPECT_EQ(LastMessage(), QStringLiteral("接続テストをやめました。"));
    silent.Close(); // the attempt ends, and the dialog with it
}

TEST_F(DatabaseOptionsServerTest, ConnectionTestNamesTheSellingRole)
{
    database.Init();
    const std::string seller = database.LoginRole("seller", pg::kSellerRole);
    AppSettings settings;
    settings.useDatabase = true;
    settings.connection = database.UrlAs(seller);
    COptionsDlg dlg(settings);
    dlg.show();
    Click(dlg, "buttonTestConnection");
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("役割: 販売")))
        << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().contains(QString::fromStdString(seller)));
}
