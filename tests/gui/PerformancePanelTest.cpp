// SPDX-License-Identifier: GPL-3.0-or-later
// The performance panel: details, seat details, assignments, legends, settings
// and the change of the performance's details.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "../core/WriteFaults.h"

#include "controls/CFlatButton.h"
#include "doc/CommandIds.h"
#include "view/CNewFileDlg.h"
#include "performance/CFileChoiceDlg.h"
#include "performance/CPerformanceDlg.h"
#include "performance/CPlayGuideDlg.h"
#include "performance/CSeatTypeDlg.h"
#include "controls/ColorSwatch.h"
#include "performance/PerformancePanel.h"
#include "view/SeatMapWnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTime>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace trovell::test {
namespace {

// Drives the performance panel through its own widgets and checks what it shows, what lands in the
// seat table and what reaches the disk. The first fixture starts the application, fills the open
// document directly with six seats, three seat types and two play guides, and makes the panel
// reread them. Tests then emit the lists' activated signal, click buttons found by object name or
// call the panel's slots. Modal dialogs are answered by queued handlers and answers, so these must
// be queued before the action that opens the dialog. The last fixture starts from a hall on disk
// and goes through the menu commands instead.
class PerformancePanelTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base set-up and Start() come first because View() and Doc() are used from here on.
        AppTest::SetUp();
        Start();
        View()->SetMode(PerformanceCreation);
        SeatTable &t = DocumentTestAccess::Seats(*Doc());
        const HallHeader h = test::SetPerformanceHeader(t, "小ホール", "春の公演", "20040518",
                                                        "1830", ReservedSeating);
        // Six seats of row A, 10 apart: indexes 0 to 3 lie on floor 1, 4 and 5 on floor 2. Tests
        // address them by index, so the order of adding matters.
        for (int i = 0; i < 6; ++i) {
            SeatRecord s = MakeSeat(1, i + 1, i * 10, 0, i < 4 ? 1 : 2);
            SetText(s.rowLabel, "A");
            SetText(s.seatLabel, std::to_string(i + 1));
            // Cleared so that only a test's own SetSelected calls decide which seats an assignment
            // reaches.
            s.selected = 0;
            t.AddSeat(&s);
        }
        // Seat types 0, 1 and 3 defined.
        SeatTypeTable &types = DocumentTestAccess::SeatTypes(*Doc());
        // Each entry is read, changed and written back, which keeps its default name, price and
        // colour. All entries are visited because type 9 is defined by default and has to be
        // switched off here.
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry e;
            types.GetSeatType(i, e);
            e.used = (i == 0 || i == 1 || i == 3) ? 1 : 0;
            types.SetSeatType(e, i);
        }
        // Guides 2 and 5 take list places 1 and 2, so a test that mixed up place and index would
        // fail.
        for (int i : {2, 5}) {
            PlayGuideEntry g;
            Doc()->PlayGuides().GetPlayGuide(i, g);
            g.used = 1;
            SetText(g.name, i == 2 ? sjis::Text("ぴあ") : sjis::Text("窓口"));
            DocumentTestAccess::PlayGuides(*Doc()).SetPlayGuide(g, i);
        }
        // The performance's own folder, as creating it made it.
        std::filesystem::create_directories(
            PerformanceFolderPath(StartFolder(), PerformanceKey(h)));
        // The tables were filled without the panel's knowledge, so it has to reread them before a
        // test looks at it.
        Panel()->RefreshFromDocument();
    }

    PerformancePanel *Panel() { return View()->PanelOf<PerformancePanel>(PerformanceCreation); }
    SeatTable &Seats() { return DocumentTestAccess::Seats(*Doc()); }
    int TypeOf(int i) { return Seats().SeatAt(i).seatType; }
    int GuideOf(int i) { return Seats().SeatAt(i).playGuide; }

    QStringList Items(QComboBox *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }

    // Dialog 144 in edit mode, changed and closed with OK.
    static ui::ScriptedDialogs::DialogHandler Edit(const QString &name, int kind = 0)
    {
        // The name is captured by value because the handler runs long after Edit() has returned.
        return [name, kind](QDialog *d) {
            auto *dlg = qobject_cast<CPerformanceDlg *>(d);
            // A dialog of another type is rejected instead of being used through a null pointer;
            // the test's own checks then fail.
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->SetName(name);
            dlg->SetSeatingKind(kind);
            dlg->accept();
            // Returns what accept() left behind, not a fixed Accepted, so the caller sees the
            // dialog's real outcome.
            return dlg->result();
        };
    }

    QString PerformancePath(const char *relative)
    {
        // The parts are joined without adding a separator, so the folder path has to end in one
        // already.
        return QString::fromStdString(PerformancesFolderPath(StartFolder())) + Utf(relative);
    }
};

TEST_F(PerformancePanelTest, ShowsThePerformanceDetailsAndTheLists)
{
    PerformancePanel *p = Panel();
    EXPECT_EQ(p->Field(1051)->text(), Utf("春の公演"));
    EXPECT_EQ(p->Field(1099)->text(), Utf("小ホール"));
    EXPECT_EQ(p->Field(1153)->text(), Utf("2004/05/18"));
    EXPECT_EQ(p->Field(1154)->text(), Utf("18:30"));
    EXPECT_EQ(p->SeatingLabel()->text(), Utf("全席指定"));
    EXPECT_EQ(Items(p->SeatTypeList()),
              (QStringList{Utf("指定なし"), Utf("SS席"), Utf("S席"), Utf("B席")}));
    EXPECT_EQ(Items(p->PlayGuideList()), (QStringList{Utf("指定なし"), Utf("ぴあ"), Utf("窓口")}));
    EXPECT_TRUE(p->Field(1051)->isReadOnly());

    // The header is read first and written back whole, so the fields not touched here keep their
    // values.
    HallHeader h;
    Seats().GetHeader(h);
    h.seatingKind = 1;
    SetText(h.startTime, "18"); // too short: the time shown stays
    Seats().SetHeader(h);
    p->RefreshFromDocument();
    // The seating text changes in the same refresh, which shows that the time stayed because of
    // its short value and not because nothing was refreshed.
    EXPECT_EQ(p->SeatingLabel()->text(), Utf("全席自由"));
    EXPECT_EQ(p->Field(1154)->text(), Utf("18:30"));
    // Neither reserved (0) nor free (1): the panel has a third text for this.
    h.seatingKind = -1;
    Seats().SetHeader(h);
    p->RefreshFromDocument();
    EXPECT_EQ(p->SeatingLabel()->text(), Utf("席指定タイプ指定なし"));
    // Refreshing twice does not pile up the items.
    EXPECT_EQ(p->SeatTypeList()->count(), 4);
}

TEST_F(PerformancePanelTest, ShowSeatPlacesTheSeatTypeAmongTheDefinedOnes)
{
    SeatRecord s;
    Seats().GetSeat(0, s);
    // Type 3 is the third defined type and so sits at place 3, the same number by chance. Guide 5
    // is the second defined guide and sits at place 2, which tells place from index.
    s.seatType = 3;
    s.playGuide = 5;
    Seats().SetSeat(s, 0);
    PerformancePanel *p = Panel();
    p->ShowSeat(0);
    EXPECT_EQ(p->SeatTypeList()->currentIndex(), 3);
    EXPECT_EQ(p->SeatTypeList()->currentText(), Utf("B席"));
    EXPECT_EQ(p->Field(1049)->text(), Utf("3,000"));
    EXPECT_EQ(p->PlayGuideList()->currentIndex(), 2);
    EXPECT_EQ(p->Field(1101)->text(), Utf("A"));
    EXPECT_EQ(p->Field(1102)->text(), Utf("1"));
    EXPECT_EQ(p->Field(1007)->text(), Utf("1"));

    // Seat 4 was never given a type: the list goes back to its first item and the price to 0.
    p->ShowSeat(4); // no seat type, floor 2
    EXPECT_EQ(p->SeatTypeList()->currentIndex(), 0);
    EXPECT_EQ(p->Field(1049)->text(), Utf("0"));
    EXPECT_EQ(p->Field(1007)->text(), Utf("2"));

    // With no seat the row label is emptied and the type list goes to its first item, while price
    // and floor are left over from seat 4.
    p->ShowSeat(-1); // price and floor keep what they showed
    EXPECT_EQ(p->Field(1049)->text(), Utf("0"));
    EXPECT_EQ(p->Field(1007)->text(), Utf("2"));
    EXPECT_EQ(p->Field(1101)->text(), QString());
    EXPECT_EQ(p->SeatTypeList()->currentIndex(), 0);

    // A type and a guide no longer defined show the item at the count of the
    // defined ones, the last item of each list.
    s.seatType = 2;
    s.playGuide = 7;
    Seats().SetSeat(s, 0);
    p->ShowSeat(0);
    EXPECT_EQ(p->SeatTypeList()->currentIndex(), 3);
    EXPECT_EQ(p->SeatTypeList()->currentText(), Utf("B席"));
    EXPECT_EQ(p->PlayGuideList()->currentIndex(), 2);
    EXPECT_EQ(p->PlayGuideList()->currentText(), Utf("窓口"));
}

TEST_F(PerformancePanelTest, SeatTypeGoesToTheBandAsOneUndoStepAndEndsTheSelection)
{
    // The current seat belongs to the band without being selected: seat 0 gets the type together
    // with 1 to 3.
    Seats().SetCurrent(0);
    for (int i : {1, 2, 3})
        Seats().SetSelected(i, 1);
    // The third item after "指定なし" is seat type 3.
    emit Panel()->SeatTypeList()->activated(3);
    for (int i : {0, 1, 2, 3}) {
        EXPECT_EQ(TypeOf(i), 3) << i;
        EXPECT_EQ(Seats().IsSelected(i), 0) << i;
    }
    // Seat 4 is neither current nor selected and must stay without a type.
    EXPECT_EQ(TypeOf(4), -1);
    EXPECT_EQ(Seats().GetCurrent(), -1);
    EXPECT_TRUE(Doc()->IsModified());

    // A single Undo takes back all four seats, and since nothing else was changed, the document
    // counts as unmodified again.
    Seats().Undo();
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(TypeOf(i), -1) << i;
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PerformancePanelTest, PlayGuideGoesToTheBandAndKeepsTheSelection)
{
    // The band is seat 5 as the current one plus the selected 1 and 2; it need not be contiguous
    // or on one floor.
    Seats().SetCurrent(5);
    for (int i : {1, 2})
        Seats().SetSelected(i, 1);
    // The signal is emitted by hand because QComboBox sends activated only for a user's choice,
    // not for setCurrentIndex().
    emit Panel()->PlayGuideList()->activated(2); // 窓口, play guide 5
    for (int i : {1, 2, 5})
        EXPECT_EQ(GuideOf(i), 5) << i;
    EXPECT_EQ(GuideOf(0), -1);
    // Unlike a seat type, a play guide leaves the selection and the current seat alone, so the
    // next choice below reaches the same three seats.
    EXPECT_EQ(Seats().IsSelected(1), 1);
    EXPECT_EQ(Seats().GetCurrent(), 5);

    // The first item takes the guide away by writing -1, and this is an undo step of its own: the
    // Undo below brings back guide 5, not the state before both.
    emit Panel()->PlayGuideList()->activated(0); // 指定なし
    for (int i : {1, 2, 5})
        EXPECT_EQ(GuideOf(i), -1) << i;
    Seats().Undo();
    for (int i : {1, 2, 5})
        EXPECT_EQ(GuideOf(i), 5) << i;

    // With no current seat only the selected seats change.
    Seats().SetCurrent(-1);
    // Place 1 is guide 2. Seat 1 is still selected and changes; seat 5 was only in the band as the
    // current seat and keeps 5.
    emit Panel()->PlayGuideList()->activated(1);
    EXPECT_EQ(GuideOf(1), 2);
    EXPECT_EQ(GuideOf(5), 5);
}

TEST_F(PerformancePanelTest, NothingToAssignLeavesTheDocumentUnchanged)
{
    // The fixture selects no seat, so without a current one the band is empty, and choosing a type
    // must not mark the document as modified.
    Seats().SetCurrent(-1);
    emit Panel()->SeatTypeList()->activated(1);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PerformancePanelTest, LegendsShowTheDefinedEntriesAndTheGuidePages)
{
    PerformancePanel *p = Panel();
    EXPECT_EQ(p->SeatTypeLegendName(0)->text(), Utf("SS席"));
    // Legend rows are packed: types 0, 1 and 3 fill rows 0 to 2, so row 2 shows type 3, and row 3
    // has neither name nor colour.
    EXPECT_EQ(p->SeatTypeLegendName(2)->text(), Utf("B席"));
    EXPECT_EQ(p->SeatTypeLegendSwatch(2)->Color(), MakeColorRef(180, 255, 180));
    EXPECT_EQ(p->SeatTypeLegendName(3)->text(), QString());
    EXPECT_FALSE(p->SeatTypeLegendSwatch(3)->Color());
    EXPECT_EQ(p->PlayGuideLegendName(1)->text(), Utf("窓口"));
    EXPECT_EQ(p->PlayGuideLegendSwatch(1)->Color(), MakeColorRef(150, 255, 230));

    // The swatches are drawn: a filled seat-type swatch, a framed play guide.
    p->resize(1100, 700);
    QImage typeImg = p->SeatTypeLegendSwatch(0)->grab().toImage();
    EXPECT_EQ(QColor(typeImg.pixel(typeImg.width() / 2, typeImg.height() / 2)),
              QColor(200, 170, 170));
    QImage guideImg = p->PlayGuideLegendSwatch(0)->grab().toImage();
    // The corner pixel carries the guide's colour and the centre does not, which is what makes it
    // a frame and not a filled box.
    EXPECT_EQ(QColor(guideImg.pixel(0, 0)), QColor(255, 255, 0));
    EXPECT_NE(QColor(guideImg.pixel(guideImg.width() / 2, guideImg.height() / 2)),
              QColor(255, 255, 0));

    auto *next = p->findChild<QPushButton *>(QStringLiteral("button1180"));
    auto *prev = p->findChild<QPushButton *>(QStringLiteral("button1149"));
    // Neither guide 2 nor guide 5 belongs to the second page, so all its rows have to be emptied
    // and not left showing the first page.
    next->click();
    EXPECT_EQ(p->PlayGuidePage(), 1);
    for (int r = 0; r < PerformancePanel::kLegendRows; ++r) {
        EXPECT_EQ(p->PlayGuideLegendName(r)->text(), QString());
        EXPECT_FALSE(p->PlayGuideLegendSwatch(r)->Color());
    }
    // The second page is the last one; a further press stays there.
    next->click();
    EXPECT_EQ(p->PlayGuidePage(), 1);
    prev->click();
    EXPECT_EQ(p->PlayGuideLegendName(0)->text(), Utf("ぴあ"));
}

TEST_F(PerformancePanelTest, ZoomAndFloorButtonsDriveTheMap)
{
    PerformancePanel *p = Panel();
    // The geometry checked below follows from this size.
    p->resize(1100, 700);
    SeatMapWnd *map = p->Map();
    ASSERT_NE(map, nullptr);
    // The map takes the room left of the controls, 10 pixels from them.
    const QRect controls =
        p->findChild<QWidget *>(QStringLiteral("performanceControls"))->geometry();
    // The map starts 5 pixels in from the top left. Its width ends 10 pixels short of the
    // controls, and its height is 700 less 5 at the top and 5 at the bottom.
    EXPECT_EQ(map->geometry(), QRect(5, 5, controls.left() - 10 - 5, 690));
    // QRect::right() is the last pixel inside, one less than left plus width: 1100 - 5 - 1 = 1094
    // leaves a margin of 5.
    EXPECT_EQ(controls.right(), 1100 - 5 - 1);
    // A known starting zoom, since the buttons work relative to the present one: 100 doubles to
    // 200, then halves twice to 50.
    map->SetZoom(1.0);
    auto click = [p](const char *name) {
        p->findChild<QPushButton *>(QString::fromUtf8(name))->click();
    };
    EXPECT_EQ(p->Field(1230)->text(), QStringLiteral("100"));
    click("button1010");
    EXPECT_EQ(p->Field(1230)->text(), QStringLiteral("200"));
    click("button1009");
    click("button1009");
    EXPECT_EQ(p->Field(1230)->text(), QStringLiteral("50"));

    // Seats on floors 1 and 2: the button names the floor its next press shows.
    click("button1215");
    EXPECT_EQ(map->GetFloor(), 1);
    EXPECT_EQ(p->FloorButton()->text(), Utf("2階(&L)"));
    click("button1215");
    EXPECT_EQ(map->GetFloor(), 2);
    EXPECT_EQ(p->FloorButton()->text(), Utf("1階(&L)"));
    click("button1215");
    EXPECT_EQ(map->GetFloor(), 1);
    // This button sets the floor to 0, after which the caption offers floor 1 again.
    click("button1212");
    EXPECT_EQ(map->GetFloor(), 0);
    EXPECT_EQ(p->FloorButton()->text(), Utf("1階(&L)"));
}

TEST_F(PerformancePanelTest, AssignedSeatTypeColoursTheMap)
{
    PerformancePanel *p = Panel();
    p->resize(1100, 700);
    SeatMapWnd *map = p->Map();
    map->SetZoom(1.0);
    // No current seat, so the band is exactly the four selected seats. Assigning the type also
    // ends the selection, so the seats are drawn without it.
    Seats().SetCurrent(-1);
    for (int i = 0; i < 4; ++i)
        Seats().SetSelected(i, 1);
    emit p->SeatTypeList()->activated(3); // B席 (180, 255, 180)
    QImage img = map->viewport()->grab().toImage();
    int green = 0;
    // Every second pixel is sampled both ways, about a quarter of the image, so more than 50 hits
    // stand for roughly 200 pixels. Only exact matches count, which leaves out blended edges.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (QColor(img.pixel(x, y)) == QColor(180, 255, 180))
                ++green;
    EXPECT_GT(green, 50);
}

TEST_F(PerformancePanelTest, SettingsApplyOnOkOnly)
{
    PerformancePanel *p = Panel();
    // The whole entry is kept for comparison, so a change to any field shows, not just to the name
    // typed in the dialog.
    SeatTypeEntry before;
    Doc()->SeatTypes().GetSeatType(1, before);

    // The handler types a name and then rejects the dialog; the edit must stay in the dialog and
    // not reach the table.
    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CSeatTypeDlg *>(d);
        dlg->NameEdit(1)->setText(QStringLiteral("X"));
        return int(QDialog::Rejected);
    });
    p->findChild<QPushButton *>(QStringLiteral("button1044"))->click();
    SeatTypeEntry e;
    Doc()->SeatTypes().GetSeatType(1, e);
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);

    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CSeatTypeDlg *>(d);
        // Type 2 is not defined in the fixture. Once ticked it comes between types 1 and 3, taking
        // list place 3 and legend row 2 from type 3.
        dlg->UsedBox(2)->setChecked(true);
        dlg->NameEdit(2)->setText(QStringLiteral("学生"));
        dlg->accept();
        return dlg->result();
    });
    p->findChild<QPushButton *>(QStringLiteral("button1044"))->click();
    EXPECT_EQ(Items(p->SeatTypeList()).at(3), Utf("学生"));
    EXPECT_EQ(p->SeatTypeLegendName(2)->text(), Utf("学生"));
    EXPECT_FALSE(Doc()->IsModified()); // settings are no seat change

    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CPlayGuideDlg *>(d);
        // Guide 12 becomes the third defined guide, last in the list, and is found in the first
        // row of the second legend page.
        dlg->UsedBox(12)->setChecked(true);
        dlg->NameEdit(12)->setText(QStringLiteral("電話"));
        dlg->accept();
        return dlg->result();
    });
    p->findChild<QPushButton *>(QStringLiteral("button1118"))->click();
    EXPECT_EQ(Items(p->PlayGuideList()).last(), Utf("電話"));
    p->ShowPlayGuidePage(1);
    EXPECT_EQ(p->PlayGuideLegendName(0)->text(), Utf("電話"));
    // Nothing is left in the queue, so each click did open its dialog.
    EXPECT_TRUE(Dialogs().AllConsumed());
}

TEST_F(PerformancePanelTest, ChangingOnlyTheSeatingTypeChangesNothing)
{
    // The name is the one the performance already has. The seating kind is not part of the
    // performance key, so the key stays the same and the OK counts as no change.
    Dialogs().QueueDialog(Edit(Utf("春の公演"), 1));
    Panel()->findChild<QPushButton *>(QStringLiteral("button1194"))->click();
    EXPECT_TRUE(Dialogs().Messages().empty());
    HallHeader h;
    Seats().GetHeader(h);
    EXPECT_EQ(h.seatingKind, 0);
    // A real change first saves the performance under its old name. SetUp made only the folder, so
    // the missing file shows that no save was run.
    EXPECT_FALSE(
        QFileInfo::exists(PerformancePath("春の公演_200405181830/春の公演_200405181830.PLY")));
}

TEST_F(PerformancePanelTest, ANewNameSavesBothAndSwitchesToTheNewOne)
{
    // The seating kind is changed along with the name; this time it is taken over.
    Dialogs().QueueDialog(Edit(Utf("夏の公演"), 1));
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Panel()->OnChangeDetails();
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].text,
              Utf("別名で新たにファイルを作成します。現在編集中のファイルは削除されません。"));
    EXPECT_EQ(Dialogs().Messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(Dialogs().Messages()[0].icon, ui::Icon::Information);
    // Nothing had saved the old performance so far, so its file can only come from the save that
    // precedes the switch.
    EXPECT_TRUE(
        QFileInfo::exists(PerformancePath("春の公演_200405181830/春の公演_200405181830.PLY")));
    for (const char *f :
         {"夏の公演_200405181830/夏の公演_200405181830.PLY", "夏の公演_200405181830/RESEVESYS.DAT",
          "夏の公演_200405181830/PLAYGUIDE.DAT"})
        EXPECT_TRUE(QFileInfo::exists(PerformancePath(f))) << f;
    HallHeader h;
    Seats().GetHeader(h);
    // The key is name, underscore, date and time, in Shift-JIS as the header stores its text.
    EXPECT_EQ(PerformanceKey(h), sjis::Text("夏の公演_200405181830"));
    EXPECT_EQ(h.seatingKind, 1);
    // The dialog handler set only the name and the kind; the hall has to be carried over into the
    // new header.
    EXPECT_EQ(GetText(h.hallName), sjis::Text("小ホール"));
    EXPECT_EQ(Panel()->Field(1051)->text(), Utf("夏の公演"));
    EXPECT_EQ(Panel()->SeatingLabel()->text(), Utf("全席自由"));
    EXPECT_TRUE(Doc()->Title().endsWith(Utf("夏の公演_200405181830")));
}

TEST_F(PerformancePanelTest, ANameThatExistsAsksBeforeOverwriting)
{
    const QString other = PerformancePath("秋の公演_200405181830/");
    QDir().mkpath(other);
    // The folder holds no performance file, only this one. That is enough for the name to count as
    // taken and for the overwrite question to appear.
    QFile stale(other + QStringLiteral("TOTAL.CSV"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // No: nothing changes.
    Dialogs().QueueDialog(Edit(Utf("秋の公演")));
    Dialogs().QueueAnswer(ui::Answer::No);
    Panel()->OnChangeDetails();
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].text,
              Utf("同じ名前、日時の公演ファイルが存在します。\n上書きしますか？"));
    HallHeader h;
    Seats().GetHeader(h);
    EXPECT_EQ(GetText(h.performanceName), sjis::Text("春の公演"));
    EXPECT_EQ(QDir(other).entryList(QDir::Files), QStringList{QStringLiteral("TOTAL.CSV")});
    // Declining also holds back the save of the present performance under its old name.
    EXPECT_FALSE(
        QFileInfo::exists(PerformancePath("春の公演_200405181830/春の公演_200405181830.PLY")));

    // Yes: this performance is saved into the other's folder; what the save does
    // not write (its totals) stays.
    Dialogs().QueueDialog(Edit(Utf("秋の公演")));
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Panel()->OnChangeDetails();
    Seats().GetHeader(h);
    EXPECT_EQ(GetText(h.performanceName), sjis::Text("秋の公演"));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("TOTAL.CSV")));
    EXPECT_TRUE(QFileInfo::exists(other + Utf("秋の公演_200405181830.PLY")));
}

TEST_F(PerformancePanelTest, AFailedSaveOntoAnotherPerformanceLeavesBothAsTheyWere)
{
    // The other performance: its three files and its totals, as saved earlier.
    const std::string otherKey = sjis::Text("秋の公演_200405181830");
    const std::string otherFolder = PerformanceFolderPath(StartFolder(), otherKey);
    SeatTable otherSeats;
    test::SetPerformanceHeader(otherSeats, "小ホール", "秋の公演", "20040518", "1830",
                               ReservedSeating);
    // This seat differs from those of the open performance, so a file overwritten by a failed save
    // would not match its earlier bytes.
    SeatRecord seat = MakeSeat(3, 1, 0, 0);
    otherSeats.AddSeat(&seat);
    std::filesystem::create_directories(otherFolder);
    ASSERT_EQ(otherSeats.SaveFile(PerformanceFilePath(StartFolder(), otherKey)), 0);
    SeatTypeTable otherTypes;
    ASSERT_EQ(otherTypes.SaveSeatTypes(otherFolder), 0);
    PlayGuideTable otherGuides;
    ASSERT_EQ(otherGuides.SavePlayGuides(otherFolder), 0);
    {
        // The block closes the stream, so the bytes are on disk before the folder is read for
        // comparison.
        std::ofstream totals(otherFolder + "/TOTAL.CSV");
        totals << "1,2,3\r\n";
    }
    auto contents = [&] {
        // Maps each file name to its bytes. Comparing two such maps catches changed content as
        // well as files that are missing or left over.
        std::map<std::string, std::string> files;
        for (const auto &e : std::filesystem::directory_iterator(otherFolder)) {
            std::string bytes;
            EXPECT_TRUE(ReadWholeFile(e.path().string(), bytes));
            files[e.path().filename().string()] = bytes;
        }
        return files;
    };
    const auto before = contents();
    ASSERT_EQ(before.size(), 4u);

    auto rename = [&] {
        Dialogs().QueueDialog(Edit(Utf("秋の公演")));
        Dialogs().QueueAnswer(ui::Answer::Yes);
        Panel()->OnChangeDetails();
    };
    // A prefix test: rfind with position 0 can only match at the start. Faults thus strike only
    // paths in the other folder, and the save under the old name goes through.
    auto intoOther = [&](const std::string &target) { return target.rfind(otherFolder, 0) == 0; };
    // Each step of the save into the other folder fails in turn, until the save
    // has fewer steps than the fault waits for and goes through.
    for (int n = 1;; ++n) {
        // Drops the messages of earlier rounds, so the last one checked below belongs to this
        // round.
        Dialogs().ClearRecords();
        // Declared outside the inner block because the fault object is gone by the time the result
        // is checked and the folder is read again.
        bool injected = false;
        {
            StepFault fault(n, intoOther);
            rename();
            injected = fault.Injected();
            if (injected) {
                EXPECT_EQ(Dialogs().MessageTexts().last(), Utf("変更することができませんでした。"))
                    << fault.What();
            }
        }
        HallHeader h;
        Seats().GetHeader(h);
        if (!injected) {
            // At least the first three steps must have been made to fail. Without this, a fault
            // that never struck would end the loop in round 1 with nothing tested.
            EXPECT_GT(n, 3);
            EXPECT_EQ(GetText(h.performanceName), sjis::Text("秋の公演"));
            EXPECT_EQ(contents().at("TOTAL.CSV"), before.at("TOTAL.CSV"));
            break;
        }
        // The header still has its old name, which also means that the next round's dialog is a
        // real change again.
        EXPECT_EQ(GetText(h.performanceName), sjis::Text("春の公演")) << n;
        EXPECT_EQ(contents(), before) << n;
        EXPECT_TRUE(
            QFileInfo::exists(PerformancePath("春の公演_200405181830/春の公演_200405181830.PLY")));
    }
}

TEST_F(PerformancePanelTest, AFolderThatCannotBeMadeLeavesTheHeader)
{
    // A plain file where the new performance's folder would go.
    const QString blocker = PerformancePath("冬の公演_200405181830");
    QFile f(blocker);
    // Opening for writing creates the empty file that takes the folder's name.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Dialogs().QueueDialog(Edit(Utf("冬の公演")));
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Panel()->OnChangeDetails();
    EXPECT_EQ(Dialogs().MessageTexts().last(), Utf("変更することができませんでした。"));
    // The header may only change once the new folder is there; otherwise the document would carry
    // a name with nothing on disk.
    HallHeader h;
    Seats().GetHeader(h);
    EXPECT_EQ(GetText(h.performanceName), sjis::Text("春の公演"));
    // Saved under its old name before the attempt.
    EXPECT_TRUE(
        QFileInfo::exists(PerformancePath("春の公演_200405181830/春の公演_200405181830.PLY")));
}

} // namespace
} // namespace trovell::test

namespace trovell::test {
namespace {

// The whole road of a new user: a performance from a hall, seat types and play
// guides defined and given to seats, saved, closed and opened again.
class PerformanceRoadTest : public AppTest
{
};

TEST_F(PerformanceRoadTest, CreatedAndAssignedPerformanceReopensAsLeft)
{
    // The hall has to be on disk before a performance is made from it; its 2 by 5 seats are the
    // ten counted below.
    WriteHall("小ホール", 2, 5);
    Start();
    Dialogs().QueueDialog([](QDialog *d) { // the start dialog: "公演の新規作成"
        auto *start = qobject_cast<ui::CNewFileDlg *>(d);
        start->Button(ui::CNewFileDlg::kNewPerformance)->click();
        return start->result();
    });
    // Queued second because FileNew opens the start dialog first and then this one; handlers are
    // used in the order queued.
    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CPerformanceDlg *>(d);
        dlg->SetName(QStringLiteral("A"));
        dlg->SetDate(QDate(2004, 5, 18));
        dlg->SetTime(QTime(18, 30));
        dlg->accept();
        return dlg->result();
    });
    CommandTable::Instance().Run(cmd::FileNew);
    ASSERT_EQ(View()->GetMode(), PerformanceCreation);
    ASSERT_EQ(Doc()->Seats().GetCount(), 10);
    EXPECT_TRUE(Doc()->Title().endsWith(QStringLiteral("A_200405181830")));

    PerformancePanel *p = View()->PanelOf<PerformancePanel>(PerformanceCreation);
    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CPlayGuideDlg *>(d);
        dlg->UsedBox(0)->setChecked(true);
        dlg->NameEdit(0)->setText(QStringLiteral("窓口"));
        dlg->accept();
        return dlg->result();
    });
    p->OnPlayGuideSettings();

    // This reference is used past closing and reopening: the document empties and refills the same
    // table.
    SeatTable &seats = DocumentTestAccess::Seats(*Doc());
    seats.SetCurrent(-1);
    seats.ClearSelection(); // the test hall's seats come with selected = -1
    for (int i = 0; i < 5; ++i)
        seats.SetSelected(i, 1);
    // The guide has to come first: it keeps the selection, while the seat type ends it and would
    // leave the guide no seats.
    emit p->PlayGuideList()->activated(1);
    emit p->SeatTypeList()->activated(2); // S席
    // The selection is over, so the current seat 9 alone gets the next type.
    seats.SetCurrent(9);
    // Types 0 to 3 and 9 are defined by default, so the fifth item is type 9.
    emit p->SeatTypeList()->activated(5); // 未使用席
    EXPECT_TRUE(Doc()->IsModified());

    Dialogs().QueueAnswer(ui::Answer::Yes); // "上書き保存します。よろしいですか？"
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_FALSE(Doc()->IsModified());
    CommandTable::Instance().Run(cmd::FileClose);
    EXPECT_EQ(seats.GetCount(), 0);

    Dialogs().QueueDialog([](QDialog *d) {
        auto *choice = qobject_cast<CFileChoiceDlg *>(d);
        auto *list = choice->findChild<QListWidget *>();
        const auto items = list->findItems(QStringLiteral("A_200405181830"), Qt::MatchExactly);
        // If the saved performance is not offered, the dialog is rejected and the seat count below
        // ends the test.
        if (items.isEmpty())
            return int(QDialog::Rejected);
        list->setCurrentItem(items.first());
        choice->accept();
        return choice->result();
    });
    // With no document open, changing to this mode brings up the file choice answered above.
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    ASSERT_EQ(seats.GetCount(), 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seats.SeatAt(i).seatType, 1) << i;
        EXPECT_EQ(seats.SeatAt(i).playGuide, 0) << i;
        EXPECT_EQ(seats.SeatAt(i).selected, 0) << i;
    }
    EXPECT_EQ(seats.SeatAt(9).seatType, 9);
    // Seat 5 was in neither band and has to come back without a type.
    EXPECT_EQ(seats.SeatAt(5).seatType, -1);
    EXPECT_EQ(p->PlayGuideLegendName(0)->text(), QStringLiteral("窓口"));
    EXPECT_EQ(p->Field(1051)->text(), QStringLiteral("A"));
    p->ShowSeat(0);
    EXPECT_EQ(p->SeatTypeList()->currentText(), QStringLiteral("S席"));
    EXPECT_EQ(p->PlayGuideList()->currentText(), QStringLiteral("窓口"));
    EXPECT_TRUE(Dialogs().AllConsumed());
}

} // namespace
} // namespace trovell::test
