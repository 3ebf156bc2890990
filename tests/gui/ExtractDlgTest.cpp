// SPDX-License-Identifier: GPL-3.0-or-later
// The extraction dialog: its boxes laid out by name, "全て選択", the date
// ranges and the texts, and the conditions it hands over.

#include "GuiTestSupport.h"

#include "model/SalesCodes.h"
#include "model/SeatExtract.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "platform/ScriptedDialogs.h"
#include "sales/CExtractDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

#include <cstring>
#include <string>

namespace trovell::test {
namespace {

// Checks how the extraction dialog turns the state of its controls into ExtractConditions. Each
// test builds the dialog from a seat type table, works the controls by their numbers and reads
// Conditions(), which reflects the controls at the moment of the call. Some tests pass the
// conditions on to ExtractSeatIndexes to see which seats remain, and the last one compares those
// seats with the output of the command line tool for the same file. The constant names both the
// fixture's folder and the .PLY file in it.
const std::string kKey = "冬の演奏会_202612241830";

// Check boxes and radio buttons both derive from QAbstractButton, so one helper serves click and
// setChecked on either. It gives null for a control that is no button, so callers must pass a
// button's number.
QAbstractButton *ButtonOf(const CExtractDlg &dlg, int id)
{
    return qobject_cast<QAbstractButton *>(dlg.Control(id));
}

class ExtractDlgTest : public GuiTest
{
protected:
    // Seat types 0, 1, 3, 5, 6, 7 and 9 named; 2, 4 and 8 without a name.
    SeatTypeTable Types() const
    {
        // Starts from the table's default entries. Each entry is read before it is written back,
        // so only its name changes and its other fields stay as they were.
        SeatTypeTable types;
        for (int i : {2, 4, 8}) {
            SeatTypeEntry e;
            types.GetSeatType(i, e);
            SetText(e.name, "");
            types.SetSeatType(e, i);
        }
        for (int i : {6, 7}) {
            SeatTypeEntry e;
            types.GetSeatType(i, e);
            SetText(e.name, sjis::Text(i == 6 ? "車椅子席" : "2F席"));
            types.SetSeatType(e, i);
        }
        return types;
    }
    ui::ScriptedDialogs m_dialogs;
};

TEST_F(ExtractDlgTest, NamedSeatTypesFollowOneAnotherFiveToAColumn)
{
    CExtractDlg dlg(Types());
    // The dialog has to be on screen: isVisible is false for the children of a window that is not
    // shown, and positions count only once the layout has run.
    ShowActive(dlg);
    const int named[] = {0, 1, 3, 5, 6, 7, 9};
    for (int i : {2, 4, 8})
        EXPECT_FALSE(dlg.SeatTypeBox(i)->isVisible()) << i;
    QPoint first = dlg.SeatTypeBox(0)->pos();
    for (int k = 0; k < 7; ++k) {
        QCheckBox *box = dlg.SeatTypeBox(named[k]);
        EXPECT_TRUE(box->isVisible()) << named[k];
        // The control number follows the seat type and not the place on screen: type 5 is the
        // fourth visible box, yet its name is control1232, from 1227 + 5.
        EXPECT_EQ(box->objectName(), QStringLiteral("control%1").arg(1227 + named[k]));
        const QPoint at = box->pos();
        // Places 0 and 5 start a column. Types 0, 1, 3, 5 and 6 fill the first one, and types 7
        // and 9 stand in the second, starting again at the height of the first box.
        if (k % 5 == 0)
            EXPECT_EQ(at.y(), first.y()) << named[k];
        else
            EXPECT_GE(at.y() - dlg.SeatTypeBox(named[k - 1])->pos().y(), 25) << named[k];
        if (k >= 5)
            EXPECT_GT(at.x(), first.x()) << named[k];
        else
            EXPECT_EQ(at.x(), first.x()) << named[k];
    }
    EXPECT_EQ(dlg.SeatTypeBox(7)->text(), Utf("2F席"));
}

TEST_F(ExtractDlgTest, StartsWithNoConditionAndEachSelectAllTicksOnlyItsGroup)
{
    CExtractDlg dlg(Types());
    const ExtractConditions start = dlg.Conditions();
    // A value-initialised array is all false, so this says that no seat type is ticked.
    EXPECT_EQ(start.seatTypes, (std::array<bool, 10>{}));
    EXPECT_EQ(start.playGuide, AnyPlayGuide);
    EXPECT_FALSE(start.reservationRange);
    EXPECT_FALSE(start.paymentRange);
    EXPECT_TRUE(start.enteredBy.empty() && start.memo.empty());
    for (int id : {1223, 1224, 1225, 1226}) {
        ASSERT_TRUE(dlg.DatePicker(id)) << id;
        // The pickers already show today's date, but they stay disabled and no range is handed
        // over until one is chosen.
        EXPECT_FALSE(dlg.DatePicker(id)->isEnabled()) << id;
        EXPECT_EQ(dlg.DatePicker(id)->date(), QDate::currentDate()) << id;
    }

    ButtonOf(dlg, 1179)->click();
    ExtractConditions c = dlg.Conditions();
    EXPECT_EQ(c.seatTypes, (std::array<bool, 10>{true, true, true, true, true, true, true, true,
                                                 true, true})); // hidden ones included
    // Still empty after the seat types' button, so that button reached no further than its own
    // group.
    EXPECT_EQ(c.reservation, (std::array<bool, 7>{}));
    ButtonOf(dlg, 1180)->click();
    ButtonOf(dlg, 1181)->click();
    c = dlg.Conditions();
    EXPECT_EQ(c.reservation, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    EXPECT_EQ(c.payment, (std::array<bool, 5>{true, true, true, true, true}));
    // Two groups have been ticked by now; the delivery group must wait for its own button, 1182.
    EXPECT_EQ(c.delivery, (std::array<bool, 4>{}));
    ButtonOf(dlg, 1182)->click();
    EXPECT_EQ(dlg.Conditions().delivery, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(dlg.Conditions().playGuide, AnyPlayGuide);
}

TEST_F(ExtractDlgTest, RangeChoicesEnableTheirPickersAndTheConditionsFollowTheControls)
{
    CExtractDlg dlg(Types());
    ButtonOf(dlg, 1257)->click();
    EXPECT_TRUE(dlg.DatePicker(1223)->isEnabled());
    EXPECT_TRUE(dlg.DatePicker(1224)->isEnabled());
    EXPECT_FALSE(dlg.DatePicker(1225)->isEnabled());
    dlg.DatePicker(1223)->setDate(QDate(2004, 5, 1));
    dlg.DatePicker(1224)->setDate(QDate(2004, 5, 31));
    // The payment range is switched on and off again: its picker must be locked once more, and no
    // payment range may reach the conditions.
    ButtonOf(dlg, 1259)->click();
    ButtonOf(dlg, 1260)->click();
    EXPECT_FALSE(dlg.DatePicker(1225)->isEnabled());
    ButtonOf(dlg, 1239)->setChecked(true); // 電話
    ButtonOf(dlg, 1244)->setChecked(true); // 未入金
    // Delivery code 3 reads as on every other screen.
    EXPECT_EQ(ButtonOf(dlg, 1254)->text(),
              QString::fromStdString(sjis::ToUtf8(DeliveryMethodText(3, CodeTexts::SalesInput))));
    ButtonOf(dlg, 1254)->setChecked(true); // その他
    // This table gives type 2 no name, so its box is hidden; a hidden box that is ticked still
    // counts in the conditions.
    ButtonOf(dlg, 1229)->setChecked(true); // seat type 2
    ButtonOf(dlg, 1266)->click();
    TypeInto(dlg.EnteredByEdit(), Utf("田"));
    dlg.MemoEdit()->setPlainText(Utf("団体\n2列"));

    const ExtractConditions c = dlg.Conditions();
    ASSERT_TRUE(c.reservationRange);
    EXPECT_EQ(c.reservationRange->from, (CalendarDate{2004, 5, 1}));
    EXPECT_EQ(c.reservationRange->to, (CalendarDate{2004, 5, 31}));
    EXPECT_FALSE(c.paymentRange);
    // Entries not listed are false. Control 1239 sets index 2 here, just as 1244 sets payment
    // index 0 and 1254 delivery index 3.
    EXPECT_EQ(c.reservation, (std::array<bool, 7>{false, false, true}));
    EXPECT_EQ(c.payment, (std::array<bool, 5>{true}));
    EXPECT_EQ(c.delivery, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(c.seatTypes, (std::array<bool, 10>{false, false, true}));
    EXPECT_EQ(c.playGuide, HasPlayGuide);
    EXPECT_EQ(c.enteredBy, sjis::Text("田"));
    // The edit's single line feed is handed over as CR LF, and the text as Shift-JIS.
    EXPECT_EQ(c.memo, sjis::Text("団体\r\n2列"));

    // A character Shift-JIS lacks is in no seat's text, not even in one that
    // holds the "?" it would be replaced by: nothing passes.
    TypeInto(dlg.EnteredByEdit(), Utf("🎵"));
    ExtractConditions unmatched;
    // Only the entered-by text is taken over. The dialog still holds the ticks and the date range
    // from above, which could keep the new seat out by themselves and make the empty result prove
    // nothing.
    unmatched.enteredBy = dlg.Conditions().enteredBy;
    SeatTable table;
    SeatRecord seat;
    SeatTable::InitSeat(seat);
    SetText(seat.enteredBy, "?");
    table.AddSeat(&seat);
    // The text must not turn empty on conversion, because an empty text is what the dialog hands
    // over when no condition is set.
    EXPECT_FALSE(unmatched.enteredBy.empty());
    EXPECT_TRUE(ExtractSeatIndexes(table, unmatched).empty());
}

TEST_F(ExtractDlgTest, TheDialogsConditionsKeepTheSeatsTheCommandLineToolPrints)
{
    const std::string folder = std::string(TROVELL_FIXTURES) + "/sales/" + kKey;
    const std::string file = folder + "/" + kKey + ".PLY";
    SeatTable table;
    ASSERT_EQ(table.LoadFile(file), 0);
    SeatTypeTable types;
    // Seat types come from the same fixture folder as the seats, so the dialog is built with this
    // performance's own types.
    ASSERT_EQ(types.LoadSeatTypes(folder), 0);
    CExtractDlg dlg(types);
    // These settings match the tool's JSON below: 1239 is reservation code 2, 1244 is payment code
    // 0, and the pickers hold the same two dates. A change on one side has to be made on the
    // other.
    ButtonOf(dlg, 1239)->setChecked(true);
    ButtonOf(dlg, 1244)->setChecked(true);
    ButtonOf(dlg, 1257)->click();
    dlg.DatePicker(1223)->setDate(QDate(2026, 11, 1));
    dlg.DatePicker(1224)->setDate(QDate(2026, 12, 31));
    const std::vector<int> passed = ExtractSeatIndexes(table, dlg.Conditions());

    QProcess cli;
    cli.start(QString::fromUtf8(TROVELL_CLI),
              {QStringLiteral("extract"), QString::fromStdString(file), QStringLiteral("--cond"),
               QStringLiteral(R"({"reservation": [2], "payment": [0],)"
                              R"( "reservationRange": [[2026, 11, 1], [2026, 12, 31]]})")});
    // The tool runs as a separate process and gets up to 30 seconds; its exit code is checked
    // before its output is used.
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // Output that is not valid JSON would give an empty array here. The fixed seat indexes checked
    // at the end keep two empty results from passing as agreement.
    const QJsonArray printed = QJsonDocument::fromJson(cli.readAllStandardOutput()).array();
    std::vector<int> expected;
    for (const auto &v : printed)
        expected.push_back(v.toInt());
    EXPECT_EQ(passed, expected);
    // 未入金 keeps the phone seat to be paid at the box office too.
    EXPECT_EQ(passed, (std::vector<int>{13, 25}));
}

} // namespace
} // namespace trovell::test
