// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile names and texts met by the program: names that cannot be file or
// folder names are refused by the hall wizard, the hall rename and the
// performance dialog with a message; a name is cut before a double-byte
// character its field cannot hold whole; texts that are not Shift-JIS show as
// U+FFFD; a data folder that takes no writes and a missing "PLAYSYS" are
// reported. Nothing is ever written outside the data folders.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "../core/TempFolder.h"

#include "doc/CommandIds.h"
#include "hall/CHallRenameDlg.h"
#include "hall/HallWizard.h"
#include "model/FileIo.h"
#include "model/SeatTypeTable.h"
#include "performance/CFileChoiceDlg.h"
#include "performance/CPerformanceDlg.h"
#include "render/UiText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWizard>

#include <cstring>
#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;
using ui::CHallWizard;

const QChar kReplacement(0xFFFD);

// Answers the performance dialog with the name, the hall "大ホール" and OK.
ui::ScriptedDialogs::DialogHandler AcceptPerformance(const QString &name)
{
    return [name](QDialog *d) {
        auto *dlg = static_cast<CPerformanceDlg *>(d);
        dlg->SetName(name);
        dlg->SelectHall(QStringLiteral("大ホール"));
        dlg->accept();
        return dlg->result();
    };
}

// True when every file below the start folder lies in the data folders or is
// the settings file.
bool OnlyInsideTheDataFolders(const std::string &startFolder)
{
    for (const std::string &entry : Tree(startFolder)) {
        if (entry == "TROVELL.INI" || entry == "DATA" || entry == "DATA/HALLSYS" ||
            entry == "DATA/PLAYSYS" || entry == "HELP" || entry.rfind("HELP/", 0) == 0)
            continue;
        if (entry.rfind("DATA/HALLSYS/", 0) == 0 &&
            entry.find('/', std::strlen("DATA/HALLSYS/")) == std::string::npos)
            continue;
        if (entry.rfind("DATA/PLAYSYS/", 0) == 0 &&
            std::count(entry.begin(), entry.end(), '/') <= 3)
            continue;
        ADD_FAILURE() << "written outside the data folders: " << entry;
        return false;
    }
    return true;
}

QString Repeat(const QString &s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

const QString kNul = QString(QChar(0));

// Names no dialog lets through: they could lead outside the data folders, or
// cannot be a file name on disk at all.
const QList<QPair<QString, const char *>> &HostileNames()
{
    static const QList<QPair<QString, const char *>> names = {
        {QStringLiteral("a/b"), "slash"},
        {QStringLiteral("/etc/passwd"), "absolute path"},
        {QStringLiteral("a\\b"), "backslash"},
        {QStringLiteral(".."), "parent"},
        {QStringLiteral("../../x"), "up and out"},
        {QStringLiteral("a") + kNul + QStringLiteral("b"), "NUL"},
        {QStringLiteral("a\tb"), "tab"},
        {QStringLiteral("a\nb"), "line feed"},
        {QStringLiteral("\x1b[2J"), "escape"},
        {QStringLiteral("a\x7f"), "delete"},
        {QString(256, u'a'), "256 bytes"},
        {Repeat(QStringLiteral("あ"), 128), "256 bytes of double-byte characters"},
        {QString(252, u'a'), "too long for a file name with its extension"},
        {Repeat(QStringLiteral("あ"), 84), "too long in UTF-8"},
    };
    return names;
}

TEST(HostileInputDialogs, EveryNameDialogRefusesNamesThatCannotBeFileNames)
{
    EnsureGuiApp();
    for (const auto &[name, what] : HostileNames()) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(ui::HallNameProblem(name).isEmpty());
        const CHallRenameDlg::Check rename = CHallRenameDlg::CheckName(name);
        EXPECT_FALSE(rename.message.isEmpty());
        EXPECT_FALSE(CPerformanceDlg::CheckName(name).isEmpty());
    }
    // Characters whose second byte is the byte of "\" are ordinary characters.
    for (const QString &name : {QStringLiteral("表示"), QStringLiteral("ソファ席"),
                                QStringLiteral("能楽堂"), QString(238, u'a')}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ui::HallNameProblem(name), QString());
        EXPECT_EQ(CHallRenameDlg::CheckName(name).message, QString());
        EXPECT_EQ(CPerformanceDlg::CheckName(name), QString());
    }
}

// 254 half-width characters and then a double-byte one: its first byte is the
// 255th. An edit that keeps the field's 255 bytes stops before that character,
// never halfway into it; the name is then still too long for a file name.
TEST(HostileInputDialogs, ANameIsCutBeforeTheCharacterWhoseFirstByteIsThe255th)
{
    EnsureGuiApp();
    ui::ScriptedDialogs dialogs;
    const QString typed = QString(254, u'a') + QStringLiteral("あ");
    const QString kanji = Repeat(QStringLiteral("あ"), 127) + QStringLiteral("い");
    EXPECT_EQ(ui::ToSjisLimited(typed, 255), std::string(254, 'a'));
    EXPECT_EQ(ui::ToSjisLimited(kanji, 255).size(), 254u);

    CHallRenameDlg rename;
    rename.SetName(typed);
    auto *renameEdit = rename.findChild<QLineEdit *>(QStringLiteral("name"));
    ASSERT_NE(renameEdit, nullptr);
    EXPECT_EQ(renameEdit->text(), QString(254, u'a'));
    rename.SetName(kanji);
    EXPECT_EQ(renameEdit->text(), Repeat(QStringLiteral("あ"), 127));
    rename.accept();
    EXPECT_EQ(rename.result(), QDialog::Rejected);
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts()[0].startsWith(QStringLiteral("会場名が長すぎます。")));

    CPerformanceDlg performance(std::string("/nonexistent/"));
    auto *nameEdit = performance.findChild<QLineEdit *>(QStringLiteral("performanceName"));
    ASSERT_NE(nameEdit, nullptr);
    TypeInto(nameEdit, typed);
    EXPECT_EQ(nameEdit->text(), QString(254, u'a'));
    nameEdit->clear();
    TypeInto(nameEdit, kanji);
    EXPECT_EQ(nameEdit->text(), Repeat(QStringLiteral("あ"), 127));
    EXPECT_TRUE(
        CPerformanceDlg::CheckName(nameEdit->text()).contains(QStringLiteral("長すぎます")));

    // The wizard's edit has no limit of its own: the page refuses the name.
    EXPECT_TRUE(ui::HallNameProblem(typed).startsWith(QStringLiteral("会場名が長すぎます。")));
}

class HostileInputTest : public AppTest
{
protected:
    const std::string m_key = sjis::Text("春の会_200405181830");

    std::string PerformanceFolder() const { return PerformanceFolderPath(StartFolder(), m_key); }

    // A performance whose every text holds bytes that are not Shift-JIS; its
    // folder and file have a good name. Seat types and play guides too.
    void WriteBadTextPerformance()
    {
        SeatTable t;
        HallHeader h;
        t.GetHeader(h);
        test::Raw(h.hallName, "\xFF"
                              "hall");
        test::Raw(h.performanceName, "\x81 play");
        test::Raw(h.performanceDate, "2004\x80");
        test::Raw(h.startTime, "18\xA0");
        h.seatingKind = ReservedSeating;
        t.SetHeader(h);
        for (int i = 0; i < 4; ++i) {
            SeatRecord s = MakeSeat(1, i + 1, i * 10, 0);
            test::Raw(s.rowLabel, "\x85\x40");
            test::Raw(s.seatLabel, std::to_string(i) + "\xFD");
            test::Raw(s.memo, "\x81");
            test::Raw(s.enteredBy, "\xFC\xFC");
            s.seatType = i % 2;
            s.playGuide = 0;
            s.reservationMethod = i == 0 ? ReservationPhone : ReservationNone;
            t.AddSeat(&s);
        }
        fs::create_directories(PerformanceFolder());
        ASSERT_EQ(t.SaveFile(PerformanceFilePath(StartFolder(), m_key)), 0);
        SeatTypeTable types;
        PlayGuideTable guides;
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry e;
            types.GetSeatType(i, e);
            test::Raw(e.name, "\xFE"
                              "type");
            types.SetSeatType(e, i);
        }
        PlayGuideEntry g{};
        g.used = 1;
        test::Raw(g.name, "guide\x81");
        guides.SetPlayGuide(g, 0);
        ASSERT_EQ(types.SaveSeatTypes(PerformanceFolder()), 0);
        ASSERT_EQ(guides.SavePlayGuides(PerformanceFolder()), 0);
    }

    // Every text the main window's widgets show now.
    QStringList ShownTexts()
    {
        QStringList texts;
        for (QLabel *l : Frame()->findChildren<QLabel *>())
            texts << l->text();
        for (QLineEdit *e : Frame()->findChildren<QLineEdit *>())
            texts << e->text();
        for (QAbstractButton *b : Frame()->findChildren<QAbstractButton *>())
            texts << b->text();
        for (QComboBox *c : Frame()->findChildren<QComboBox *>())
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        for (QListWidget *l : Frame()->findChildren<QListWidget *>())
            for (int i = 0; i < l->count(); ++i)
                texts << l->item(i)->text();
        return texts;
    }

    // Fails every step of every save below the data folder.
    static void FailWritesBelow(const std::string &folder)
    {
        SetWriteFaultHook(
            [folder](FileStep, const std::string &target) { return target.rfind(folder, 0) == 0; });
    }
};

TEST_F(HostileInputTest, TextsThatAreNotShiftJisShowAsReplacementInEveryMode)
{
    WriteBadTextPerformance();
    Start();
    ShowActive(*Frame());
    for (int mode : {PerformanceCreation, Reservation, ReservationList}) {
        SCOPED_TRACE(mode);
        View()->SetMode(mode);
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        DocumentTestAccess::Seats(*Doc()).ResetHeader();
        ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
        ASSERT_EQ(Doc()->Seats().GetCount(), 4);
        DocumentTestAccess::Seats(*Doc()).SetCurrent(0);
        Doc()->UpdateAllViews(UpdateHint::Reload);
        // Painted whole: seat labels, legends, lists.
        const QImage shot = Frame()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(Doc()->Title().contains(kReplacement)) << Doc()->Title().toStdString();
        EXPECT_TRUE(Frame()->windowTitle().contains(kReplacement));
    }
    View()->SetMode(PerformanceCreation);
    Doc()->UpdateAllViews(UpdateHint::Reload);
    bool shown = false;
    for (const QString &t : ShownTexts())
        shown = shown || t.contains(kReplacement);
    EXPECT_TRUE(shown);
    // Every text converts with U+FFFD for the bad bytes, never dropping the rest.
    HallHeader h;
    Doc()->Seats().GetHeader(h);
    EXPECT_EQ(ui::FromField(h.hallName), QString(kReplacement) + QStringLiteral("hall"));
    EXPECT_EQ(ui::FromField(h.performanceName), QString(kReplacement) + QStringLiteral(" play"));
    EXPECT_EQ(ui::FromField(h.performanceDate), QStringLiteral("2004") + kReplacement);
    const SeatRecord &s = Doc()->Seats().SeatAt(0);
    for (const QString &text : {ui::FromField(s.rowLabel), ui::FromField(s.seatLabel),
                                ui::FromField(s.memo), ui::FromField(s.enteredBy)})
        EXPECT_TRUE(text.contains(kReplacement)) << text.toStdString();

    // The header's performance name is no folder name, but a save goes to the
    // folder the performance was opened from: there and nowhere else.
    const auto before = Tree(StartFolder());
    MakeChange();
    SaveAnsweringYes();
    EXPECT_FALSE(Dialogs().MessageTexts().contains(QStringLiteral("保存できませんでした。")));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Tree(StartFolder()), before);
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(PerformanceFilePath(StartFolder(), m_key)), 0);
    EXPECT_EQ(saved.GetCount(), 5);
}

TEST_F(HostileInputTest, ADataFolderThatTakesNoWritesIsReportedEverywhere)
{
    WriteHall("大ホール", 2, 3);
    Start();
    const std::string data = DataFolderPath(StartFolder());
    const auto before = Tree(StartFolder());
    const std::string settingsBefore = [&] {
        std::string s;
        ReadWholeFile(StartFolder() + "TROVELL.INI", s);
        return s;
    }();
    FailWritesBelow(StartFolder());

    // The hall wizard's new hall.
    Dialogs().QueueDialog([](QDialog *d) {
        auto *w = static_cast<CHallWizard *>(d);
        TypeInto(w->PageHall()->NameEdit(), QStringLiteral("新ホール"));
        w->next();
        TypeInto(w->PageSeat()->RowsEdit(), QStringLiteral("2"));
        TypeInto(w->PageSeat()->SeatsEdit(), QStringLiteral("3"));
        w->next();
        w->next();
        w->accept();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(Doc()->RunHallWizard(), -1);
    ASSERT_FALSE(Dialogs().MessageTexts().isEmpty());
    EXPECT_TRUE(Dialogs().MessageTexts().last().contains(QStringLiteral("保存できませんでした")));
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);

    // The open hall's Save command.
    Doc()->OpenHall(sjis::Text("大ホール"));
    MakeChange();
    SaveAnsweringYes();
    EXPECT_EQ(Dialogs().MessageTexts().last(), QStringLiteral("保存できませんでした。"));
    EXPECT_TRUE(Doc()->IsModified());

    // A new performance: its folder can be made, but none of its files written.
    DocumentTestAccess::Seats(*Doc()).ClearUndo();
    Dialogs().ClearRecords();
    Dialogs().QueueDialog(AcceptPerformance(QStringLiteral("春の会")));
    Doc()->CreatePerformance();
    EXPECT_EQ(Dialogs().MessageTexts().last(),
              QStringLiteral("公演ファイルを保存できませんでした。"));

    // The settings file at the end keeps what it held.
    EXPECT_NE(App().SaveSettings(), 0);
    SetWriteFaultHook(nullptr);
    std::string settingsAfter;
    ReadWholeFile(StartFolder() + "TROVELL.INI", settingsAfter);
    EXPECT_EQ(settingsAfter, settingsBefore);
    // No file was written; at most the performance's empty folder was made.
    std::vector<std::string> after = Tree(StartFolder());
    std::erase_if(after, [](const std::string &e) {
        return e.rfind("DATA/PLAYSYS/", 0) == 0 && e.find('/', 13) == std::string::npos;
    });
    EXPECT_EQ(after, before);
}

TEST_F(HostileInputTest, AMissingPerformanceFolderIsReportedAndMadeAgainOnlyByCreation)
{
    WriteHall("大ホール", 2, 3);
    Start();
    const std::string performances = PerformancesFolderPath(StartFolder());
    ASSERT_TRUE(fs::is_directory(performances));
    // A performance open while its folders vanish.
    fs::create_directories(PerformanceFolder());
    {
        SeatTable t;
        HallHeader h;
        t.GetHeader(h);
        SetText(h.performanceName, sjis::Text("春の会"));
        SetText(h.performanceDate, "20040518");
        SetText(h.startTime, "1830");
        t.SetHeader(h);
        SeatRecord s = MakeSeat(1, 1, 0, 0);
        s.seatType = 0;
        t.AddSeat(&s);
        ASSERT_EQ(t.SaveFile(PerformanceFilePath(StartFolder(), m_key)), 0);
    }
    View()->SetMode(PerformanceCreation);
    ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
    fs::remove_all(performances);

    // Saving does not make the folder again: it fails and says so.
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Yes);
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_EQ(Dialogs().MessageTexts().last(), QStringLiteral("保存できませんでした。"));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_FALSE(fs::exists(performances));

    // The file choice lists no performance and opens nothing.
    int listed = -1;
    Dialogs().QueueDialog([&](QDialog *d) {
        if (auto *list = d->findChild<QListWidget *>())
            listed = list->count();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(Doc()->OpenFile(), -1);
    EXPECT_EQ(listed, 0);

    // Creating a performance makes the folders along its path.
    DocumentTestAccess::Seats(*Doc()).ClearUndo();
    Dialogs().ClearRecords();
    Dialogs().QueueDialog(AcceptPerformance(QStringLiteral("夏の会")));
    EXPECT_EQ(Doc()->CreatePerformance(), 0);
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty())
        << Dialogs().MessageTexts().join(u'|').toStdString();
    EXPECT_TRUE(fs::is_directory(performances));
    EXPECT_TRUE(OnlyInsideTheDataFolders(StartFolder()));
}

// The start dialog's ways of making files, given hostile names, leave nothing
// anywhere.
TEST_F(HostileInputTest, HostileNamesInTheWizardAndThePerformanceDialogWriteNothing)
{
    WriteHall("大ホール", 1, 2);
    Start();
    const auto before = Tree(StartFolder());
    for (const auto &[name, what] : HostileNames()) {
        SCOPED_TRACE(what);
        Dialogs().ClearRecords();
        bool refused = false;
        Dialogs().QueueDialog([&, name = name](QDialog *d) {
            auto *w = static_cast<CHallWizard *>(d);
            w->PageHall()->NameEdit()->setText(name);
            w->next();
            refused = w->currentId() == CHallWizard::kPageHall;
            w->reject();
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(Doc()->RunHallWizard(), -1);
        EXPECT_TRUE(refused);
        EXPECT_EQ(Dialogs().MessageTexts().size(), 1);

        Dialogs().ClearRecords();
        bool stayedOpen = false;
        Dialogs().QueueDialog([&, name = name](QDialog *d) {
            auto *dlg = static_cast<CPerformanceDlg *>(d);
            dlg->SetName(name);
            dlg->SelectHall(QStringLiteral("大ホール"));
            dlg->accept();
            stayedOpen = dlg->result() != QDialog::Accepted;
            dlg->reject();
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(Doc()->CreatePerformance(), -1);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(Dialogs().MessageTexts().size(), 1);
    }
    EXPECT_EQ(Tree(StartFolder()), before);
}

} // namespace
} // namespace trovell::test
