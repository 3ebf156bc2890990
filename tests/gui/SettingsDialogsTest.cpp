// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs 139 (seat types) and 143 (play guides).

#include "PerformanceTestSupport.h"

#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"
#include "performance/CPlayGuideDlg.h"
#include "controls/ColorSwatch.h"
#include "performance/CSeatTypeDlg.h"
#include "platform/ScriptedDialogs.h"
#include "model/ShiftJis.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

using namespace trovell;

namespace {

// Drives the two settings dialogs through their own widgets and checks what their result tables
// hold before and after OK. A dialog is built from a table, edited row by row, then ended with
// accept() or reject(), and Result() is compared with the starting table or with expected entries.
// Message boxes and colour choosers go to the fixture's script, so a colour has to be queued
// before the click that asks for it.
bool SameSeatTypes(const SeatTypeTable &a, const SeatTypeTable &b)
{
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry x, y;
        a.GetSeatType(i, x);
        b.GetSeatType(i, y);
        // Compares whole entries, with the reserved bytes and whatever stands behind the end of a
        // name, so this is stricter than equal names, prices and colours.
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return false;
    }
    return true;
}

class SettingsDialogs : public trovell::test::GuiTest
{
protected:
    // gtest builds a new fixture for each test, so colours queued and messages recorded in one
    // test do not reach the next.
    ui::ScriptedDialogs script;
};

} // namespace

// Commas pass only between full groups of three digits: 12,345,678 gives 12345678, but 1,00 gives
// nothing. The range is that of int32_t, so 2147483647 passes, 2147483648 does not, and
// -2147483648 still does.
TEST(SeatTypePrice, OnlyIntegersAreTaken)
{
    struct Case
    {
        const char *text;
        // Empty means the text was refused, which keeps it apart from the valid price 0.
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"10000", 10000},
        {" 8000 ", 8000},
        {"-500", -500},
        {"+7", 7},
        {"1,000", 1000},
        {"12,345,678", 12345678},
        {"abc", {}},
        {"", {}},
        {"12a", {}},
        {"1.5", {}},
        {"1,00", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CSeatTypeDlg::ParsePrice(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(SettingsDialogs, SeatTypeDialogShowsTheTableAndAppliesTheEnablingRule)
{
    SeatTypeTable table; // reserved-seating defaults
    CSeatTypeDlg dlg(table);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("席種の設定"));
    EXPECT_EQ(dlg.NameEdit(0)->text(), QStringLiteral("SS席"));
    EXPECT_EQ(dlg.PriceEdit(0)->text(), QStringLiteral("10000"));
    EXPECT_TRUE(dlg.UsedBox(0)->isChecked());
    EXPECT_TRUE(dlg.NameEdit(0)->isEnabled());
    EXPECT_EQ(dlg.NameEdit(4)->text(), QStringLiteral("C席"));
    // Row 4 is unused by default: it still shows its name, but the fields are disabled until its
    // box is checked.
    EXPECT_FALSE(dlg.NameEdit(4)->isEnabled());
    EXPECT_FALSE(dlg.PriceEdit(4)->isEnabled());
    EXPECT_TRUE(dlg.PriceEdit(0)->alignment() & Qt::AlignRight);

    // Row 9 keeps its name and price; only its check box and colour change here.
    EXPECT_EQ(dlg.NameEdit(9)->text(), QStringLiteral("未使用席"));
    EXPECT_TRUE(dlg.NameEdit(9)->isReadOnly());
    EXPECT_TRUE(dlg.PriceEdit(9)->isReadOnly());
    // Row 8 is the counter-check that read-only fields do not begin before row 9.
    EXPECT_FALSE(dlg.NameEdit(8)->isReadOnly());

    // Unchecking only disables the fields. Their text stays and is stored on OK, as the checks of
    // entry 1 below show.
    dlg.UsedBox(1)->setChecked(false);
    EXPECT_FALSE(dlg.NameEdit(1)->isEnabled());
    EXPECT_FALSE(dlg.PriceEdit(1)->isEnabled());
    dlg.UsedBox(4)->setChecked(true);
    EXPECT_TRUE(dlg.PriceEdit(4)->isEnabled());

    dlg.NameEdit(4)->setText(QStringLiteral("学生席"));
    // The comma is dropped on the way into the table, where 1500 is expected.
    dlg.PriceEdit(4)->setText(QStringLiteral("1,500"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    SeatTypeEntry e;
    dlg.Result().GetSeatType(1, e);
    EXPECT_EQ(e.used, 0); // written with used = 0, name and price kept
    EXPECT_EQ(GetText(e.name), sjis::Text("S席"));
    EXPECT_EQ(e.price, 8000);
    dlg.Result().GetSeatType(4, e);
    EXPECT_EQ(e.used, 1);
    EXPECT_EQ(GetText(e.name), sjis::Text("学生席"));
    EXPECT_EQ(e.price, 1500);
    for (char b : e.reserved)
        EXPECT_EQ(b, 0);
}

TEST_F(SettingsDialogs, PriceThatIsNoIntegerKeepsTheDialogOpenAndTheTable)
{
    SeatTypeTable table;
    CSeatTypeDlg dlg(table);
    // A valid edit next to the bad price in row 2: accept() takes all rows or none, so this name
    // must not reach the result either.
    dlg.NameEdit(0)->setText(QStringLiteral("特別席"));
    dlg.PriceEdit(2)->setText(QStringLiteral("abc"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(script.MessageTexts(), QStringList{CSeatTypeDlg::PriceMessage()});
    EXPECT_EQ(script.MessageTexts()[0], QStringLiteral("整数を入力してください。"));
    EXPECT_TRUE(SameSeatTypes(dlg.Result(), table));
    dlg.reject();
    EXPECT_TRUE(SameSeatTypes(dlg.Result(), table));
}

TEST_F(SettingsDialogs, ChosenColourShowsAtOnceAndIsStoredOnlyOnOk)
{
    SeatTypeTable table;
    SeatTypeEntry before;
    table.GetSeatType(2, before);

    {
        CSeatTypeDlg dlg(table);
        script.QueueColor(QColor(10, 20, 30));
        dlg.ColorButton(2)->click();
        // The chooser opens on the row's present colour, here the default of row 2.
        EXPECT_EQ(script.LastColorInitial(), QColor(225, 225, 158));
        // The row already has the new colour while Result() still holds the old one until OK.
        EXPECT_EQ(dlg.RowColor(2), MakeColorRef(10, 20, 30));
        // The dialog is not shown here, so it gets a size by hand before the swatch is drawn into
        // an image.
        dlg.resize(dlg.sizeHint());
        QImage img(dlg.Swatch(2)->size(), QImage::Format_RGB32);
        dlg.Swatch(2)->render(&img);
        EXPECT_EQ(QColor(img.pixel(img.width() / 2, img.height() / 2)), QColor(10, 20, 30));
        dlg.reject();
        EXPECT_TRUE(SameSeatTypes(dlg.Result(), table));
    }
    {
        CSeatTypeDlg dlg(table);
        // An empty answer must leave the row's colour alone, not turn it into some default.
        script.QueueColor(std::nullopt); // the colour chooser cancelled
        dlg.ColorButton(2)->click();
        EXPECT_EQ(dlg.RowColor(2), before.colour);
        script.QueueColor(QColor(10, 20, 30));
        dlg.ColorButton(9)->click();
        dlg.accept();
        SeatTypeEntry e;
        dlg.Result().GetSeatType(9, e);
        EXPECT_EQ(e.colour, MakeColorRef(10, 20, 30));
        dlg.Result().GetSeatType(2, e);
        EXPECT_EQ(e.colour, before.colour);
    }
}

TEST_F(SettingsDialogs, NamesStopAt255ShiftJisBytes)
{
    SeatTypeTable table;
    CSeatTypeDlg dlg(table);
    dlg.NameEdit(0)->setText(QString(300, u'a'));
    // One byte per letter: 300 are cut to 255.
    EXPECT_EQ(dlg.NameEdit(0)->text().size(), 255);
    dlg.NameEdit(1)->setText(QString(200, QChar(0x5E2D))); // 席, two bytes each
    // The limit counts bytes, not characters: 127 characters take 254 bytes, and a 128th would
    // need 256.
    EXPECT_EQ(dlg.NameEdit(1)->text().size(), 127);
    dlg.accept();
    SeatTypeEntry e;
    dlg.Result().GetSeatType(1, e);
    EXPECT_EQ(GetText(e.name).size(), 254u);
}

TEST_F(SettingsDialogs, PlayGuideDialogEditsACopy)
{
    PlayGuideTable table; // defaults: none used
    CPlayGuideDlg dlg(table);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("プレイガイド設定"));
    EXPECT_FALSE(dlg.NameEdit(0)->isEnabled());
    dlg.UsedBox(0)->setChecked(true);
    EXPECT_TRUE(dlg.NameEdit(0)->isEnabled());
    dlg.NameEdit(0)->setText(QStringLiteral("チケットぴあ"));
    // Rows 0 and 19 are both edited, so a result that applied just one row would fail.
    dlg.UsedBox(19)->setChecked(true);
    dlg.NameEdit(19)->setText(QStringLiteral("窓口"));
    script.QueueColor(QColor(1, 2, 3));
    dlg.ColorButton(19)->click();
    EXPECT_EQ(script.LastColorInitial(), QColor(180, 180, 180));

    PlayGuideEntry e;
    dlg.Result().GetPlayGuide(0, e);
    EXPECT_EQ(e.used, 0); // nothing applied before OK

    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    dlg.Result().GetPlayGuide(0, e);
    EXPECT_EQ(e.used, 1);
    EXPECT_EQ(GetText(e.name), sjis::Text("チケットぴあ"));
    // Row 0's colour was not touched, so its default red has to survive OK.
    EXPECT_EQ(e.colour, MakeColorRef(255, 0, 0));
    dlg.Result().GetPlayGuide(19, e);
    EXPECT_EQ(GetText(e.name), sjis::Text("窓口"));
    EXPECT_EQ(e.colour, MakeColorRef(1, 2, 3));
    // The table given to the dialog stays as it was even after OK; the edits have to be fetched
    // from Result().
    table.GetPlayGuide(0, e);
    EXPECT_EQ(e.used, 0);
}
