// SPDX-License-Identifier: GPL-3.0-or-later
// The sales input dialog: what it shows of a seat, which controls it enables,
// what OK writes into the dialog's seat and the selected seats, and the limits
// of its texts.

#include "GuiTestSupport.h"
#include "../core/SeatBuilders.h"

#include "model/SalesDate.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "platform/ScriptedDialogs.h"
#include "model/ShiftJis.h"
#include "render/UiText.h"
#include "sales/CSalesInputDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <functional>

namespace trovell::test {
namespace {

class SalesInputDlgTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        SetPerformanceHeader(m_seats, "大ホール", "春の公演", "20040518", "1830", FreeSeating);
        for (int i = 0; i < 6; ++i) {
            SeatRecord s = Seat(1, 1, i + 1, i * 10, 0, "B", std::to_string(i + 1).c_str());
            s.seatType = 1;
            m_seats.AddSeat(&s);
        }
        PlayGuideEntry g;
        m_guides.GetPlayGuide(0, g);
        g.used = 1;
        SetText(g.name, sjis::Text("ぴあ"));
        m_guides.SetPlayGuide(g, 0);
    }

    void SetSeatingKind(int kind)
    {
        HallHeader h;
        m_seats.GetHeader(h);
        h.seatingKind = kind;
        m_seats.SetHeader(h);
    }

    // Picks an item as the user does.
    static void Choose(QComboBox *combo, int position)
    {
        combo->setCurrentIndex(position);
        emit combo->activated(position);
    }

    // Runs the dialog for a seat; the script chooses and presses OK.
    bool Run(int seat, std::function<void(CSalesInputDlg &)> script)
    {
        m_dialogs.QueueDialog([script](QDialog *d) {
            auto *dlg = qobject_cast<CSalesInputDlg *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            script(*dlg);
            dlg->accept();
            return dlg->result();
        });
        // As the document writes it: the dialog's seat and every selected seat.
        const std::optional<SalesInput> sale =
            RunSalesInput(m_seats, m_types, m_guides, seat, nullptr);
        if (!sale)
            return false;
        ApplySalesInputToSeats(m_seats, *sale, seat);
        return true;
    }

    ui::ScriptedDialogs m_dialogs;
    SeatTable m_seats;
    SeatTypeTable m_types; // used: 0 SS席, 1 S席, 2 A席, 3 B席, 9 未使用席
    PlayGuideTable m_guides;
};

TEST_F(SalesInputDlgTest, ShowsTheSeatAndEnablesThePickersOfItsMethods)
{
    SeatRecord s;
    m_seats.GetSeat(2, s);
    s.playGuide = 0;
    s.reservationMethod = ReservationMail;
    s.reservationDate = 5182004;
    s.paymentMethod = PaymentNone;
    s.deliveryMethod = DeliveryOther;
    SetText(s.enteredBy, sjis::Text("佐藤"));
    SetText(s.memo, sjis::Text("車椅子"));
    m_seats.SetSeat(s, 2);

    CSalesInputDlg dlg(m_seats, m_types, m_guides);
    dlg.SetSeatIndex(2);
    EXPECT_EQ(dlg.windowTitle(), Utf("座席情報・販売入力"));
    EXPECT_EQ(dlg.Field(1101)->text(), Utf("B"));
    EXPECT_EQ(dlg.Field(1102)->text(), Utf("3"));
    EXPECT_EQ(dlg.Field(1007)->text(), Utf("1"));
    EXPECT_EQ(dlg.Field(1154)->text(), Utf("ぴあ"));
    EXPECT_EQ(dlg.Field(1222)->text(), Utf("8,000"));
    EXPECT_EQ(dlg.Field(1221)->text(), Utf("佐藤"));
    EXPECT_EQ(dlg.Field(1153)->text(), Utf("車椅子"));
    QComboBox *types = dlg.Combo(1048);
    EXPECT_EQ(types->count(), 6);
    EXPECT_EQ(types->itemText(0), Utf("指定なし"));
    EXPECT_EQ(types->currentIndex(), 2); // S席, the second used type
    EXPECT_TRUE(types->isEnabled());     // free seating
    EXPECT_EQ(dlg.Combo(1219)->currentText(), Utf("メール"));
    EXPECT_EQ(dlg.Combo(1220)->currentText(), Utf("その他"));
    EXPECT_EQ(dlg.Combo(1218)->itemText(3), Utf("当日窓口（支払い予定)"));
    EXPECT_EQ(dlg.DatePicker(1223)->date(), QDate(2004, 5, 18));
    EXPECT_EQ(dlg.DatePicker(1223)->displayFormat(), Utf("yyyy/MM/dd"));
    EXPECT_EQ(dlg.DatePicker(1225)->date(), QDate::currentDate());
    EXPECT_TRUE(dlg.DatePicker(1223)->isEnabled());
    EXPECT_FALSE(dlg.DatePicker(1225)->isEnabled());

    // The pickers follow the methods chosen.
    Choose(dlg.Combo(1218), 4);
    EXPECT_TRUE(dlg.DatePicker(1225)->isEnabled());
    Choose(dlg.Combo(1219), 0);
    EXPECT_FALSE(dlg.DatePicker(1223)->isEnabled());
    // Choosing a type shows its price; "指定なし" shows 0.
    Choose(types, 1);
    EXPECT_EQ(dlg.Field(1222)->text(), Utf("10000"));
    Choose(types, 0);
    EXPECT_EQ(dlg.Field(1222)->text(), Utf("0"));

    // A seat without a play guide; all seats reserved locks the seat type.
    SetSeatingKind(ReservedSeating);
    CSalesInputDlg other(m_seats, m_types, m_guides);
    other.SetSeatIndex(0);
    EXPECT_EQ(other.Field(1154)->text(), Utf("プレイガイド指定なし"));
    EXPECT_FALSE(other.Combo(1048)->isEnabled());
    EXPECT_FALSE(other.DatePicker(1223)->isEnabled());
}

// The reservation and payment dates take typing after a click into them.
TEST_F(SalesInputDlgTest, DatePickersTakeTyping)
{
    CSalesInputDlg dlg(m_seats, m_types, m_guides);
    dlg.SetSeatIndex(2);
    dlg.show();
    QApplication::processEvents();
    for (int id : {1223, 1225}) {
        QDateEdit *picker = dlg.DatePicker(id);
        picker->setEnabled(true);
        QTest::mouseClick(picker->findChild<QLineEdit *>(), Qt::LeftButton, {},
                          QPoint(picker->width() / 2, picker->height() / 2));
        QApplication::processEvents();
        QTest::keyClicks(picker, QStringLiteral("20040518"));
        EXPECT_EQ(picker->date(), QDate(2004, 5, 18)) << id;
    }
}

TEST_F(SalesInputDlgTest, OkWritesTheDialogSeatAndEverySelectedSeat)
{
    for (int i : {1, 3, 4})
        m_seats.SetSelected(i, 1);
    ASSERT_TRUE(Run(5, [](CSalesInputDlg &d) {
        Choose(d.Combo(1219), ReservationPhone);
        d.DatePicker(1223)->setDate(QDate(2004, 5, 18));
        Choose(d.Combo(1218), PaymentTransfer);
        d.DatePicker(1225)->setDate(QDate(2004, 12, 25));
        Choose(d.Combo(1220), DeliveryAtBoxOffice);
        TypeInto(d.Field(1221), Utf("窓口 田中"));
    }));
    for (int i = 0; i < 6; ++i) {
        const SeatRecord &s = m_seats.SeatAt(i);
        const bool written = i == 1 || i == 3 || i == 4 || i == 5;
        EXPECT_EQ(IsSold(s), written) << i;
        if (!written)
            continue;
        EXPECT_EQ(s.reservationDate, 5182004);
        EXPECT_EQ(s.paymentDate, 12252004);
        EXPECT_EQ(s.paid, 1);
        EXPECT_EQ(s.deliveryMethod, DeliveryAtBoxOffice);
        EXPECT_EQ(ui::FromField(s.enteredBy), Utf("窓口 田中"));
        EXPECT_EQ(s.seatType, 1); // the dialog seat's type, unchanged
    }
    // One OK, one undo: every seat written goes back at once.
    m_seats.Undo();
    for (int i : {1, 3, 4, 5})
        EXPECT_FALSE(IsSold(m_seats.SeatAt(i))) << i;
    EXPECT_EQ(m_seats.GetUndoCount(), 0);
}

TEST_F(SalesInputDlgTest, PaymentAndReservationRulesOfTheDialog)
{
    struct Case
    {
        int reservation;
        int payment;
        int32_t reservationDate;
        int paid;
        int32_t paymentDate;
    };
    // The pickers hold dates in every case; the methods decide what is kept.
    const Case cases[] = {
        {ReservationDirect, PaymentDirect, 5182004, 1, 6012004},
        {ReservationFax, PaymentAtBoxOffice, 5182004, 0, 0},
        {ReservationOther, PaymentOther, 5182004, 1, 6012004},
        {ReservationNone, PaymentNone, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Run(0, [&c](CSalesInputDlg &d) {
            Choose(d.Combo(1219), c.reservation);
            d.DatePicker(1223)->setDate(QDate(2004, 5, 18));
            Choose(d.Combo(1218), c.payment);
            d.DatePicker(1225)->setDate(QDate(2004, 6, 1));
        }));
        const SeatRecord &s = m_seats.SeatAt(0);
        EXPECT_EQ(s.reservationMethod, c.reservation);
        EXPECT_EQ(s.reservationDate, c.reservationDate) << c.reservation;
        EXPECT_EQ(s.paymentMethod, c.payment);
        EXPECT_EQ(s.paid, c.paid) << c.payment;
        EXPECT_EQ(s.paymentDate, c.paymentDate) << c.payment;
    }
}

// Payment and delivery belong to a sale: with "未販売" they are not offered,
// and OK never stores an unsold seat as paid or handed over.
TEST_F(SalesInputDlgTest, AnUnsoldSeatIsNeitherPaidNorHandedOver)
{
    CSalesInputDlg dlg(m_seats, m_types, m_guides);
    dlg.SetSeatIndex(0);
    for (QWidget *w :
         {static_cast<QWidget *>(dlg.Combo(1218)), static_cast<QWidget *>(dlg.Combo(1220)),
          static_cast<QWidget *>(dlg.DatePicker(1225))})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    Choose(dlg.Combo(1219), ReservationPhone);
    EXPECT_TRUE(dlg.Combo(1218)->isEnabled());
    EXPECT_TRUE(dlg.Combo(1220)->isEnabled());
    Choose(dlg.Combo(1218), PaymentTransfer);
    Choose(dlg.Combo(1220), DeliveryOther);
    EXPECT_TRUE(dlg.DatePicker(1225)->isEnabled());
    // Back to unsold: payment and delivery go with the sale.
    Choose(dlg.Combo(1219), ReservationNone);
    EXPECT_FALSE(dlg.Combo(1218)->isEnabled());
    EXPECT_FALSE(dlg.DatePicker(1225)->isEnabled());
    EXPECT_EQ(dlg.Combo(1218)->currentIndex(), PaymentNone);
    EXPECT_EQ(dlg.Combo(1220)->currentIndex(), DeliveryNone);

    // Whatever the combos were left at, OK writes an unsold seat unpaid.
    ASSERT_TRUE(Run(0, [](CSalesInputDlg &d) {
        Choose(d.Combo(1219), ReservationPhone);
        Choose(d.Combo(1218), PaymentTransfer);
        d.DatePicker(1225)->setDate(QDate(2004, 6, 1));
        Choose(d.Combo(1220), DeliveryOther);
        Choose(d.Combo(1219), ReservationNone);
        const QSignalBlocker block(d.Combo(1218));
        d.Combo(1218)->setCurrentIndex(PaymentTransfer);
    }));
    const SeatRecord &s = m_seats.SeatAt(0);
    EXPECT_EQ(s.reservationMethod, ReservationNone);
    EXPECT_EQ(s.paymentMethod, PaymentNone);
    EXPECT_EQ(s.paid, 0);
    EXPECT_EQ(s.paymentDate, 0);
    EXPECT_EQ(s.deliveryMethod, DeliveryNone);
}

// The dialog says which seats OK writes and what they cost.
TEST_F(SalesInputDlgTest, ShowsTheSeatsItWritesAndTheirTotalPrice)
{
    for (int i : {3, 4})
        m_seats.SetSelected(i, 1);
    SeatRecord sold = m_seats.SeatAt(4);
    sold.reservationMethod = ReservationPhone;
    m_seats.PutSeat(sold, 4, 1);
    CSalesInputDlg dlg(m_seats, m_types, m_guides);
    dlg.SetSeatIndex(2);
    EXPECT_EQ(dlg.SaleSeatsField()->text(), Utf("1階 B列 3番 ほか2席"));
    EXPECT_EQ(dlg.SaleCountField()->text(), Utf("3席（うち販売済み1席）"));
    EXPECT_EQ(dlg.SaleTotalField()->text(), Utf("24,000円")); // three S席 at 8,000
    // A seat type chosen here is the type of every seat written.
    Choose(dlg.Combo(1048), 1); // SS席
    EXPECT_EQ(dlg.SaleTotalField()->text(), Utf("30,000円"));

    // One seat alone: its place and its price.
    m_seats.ClearSelection();
    CSalesInputDlg one(m_seats, m_types, m_guides);
    one.SetSeatIndex(0);
    EXPECT_EQ(one.SaleSeatsField()->text(), Utf("1階 B列 1番"));
    EXPECT_EQ(one.SaleCountField()->text(), Utf("1席"));
    EXPECT_EQ(one.SaleTotalField()->text(), Utf("8,000円"));
}

TEST_F(SalesInputDlgTest, SeatTypeIsChosenOnlyWhenSeatsAreNotAllReserved)
{
    m_seats.SetSelected(3, 1);
    // Free seating: "指定なし" removes the type of every seat written.
    ASSERT_TRUE(Run(2, [](CSalesInputDlg &d) { Choose(d.Combo(1048), 0); }));
    EXPECT_EQ(m_seats.SeatAt(2).seatType, -1);
    EXPECT_EQ(m_seats.SeatAt(3).seatType, -1);
    EXPECT_EQ(m_seats.SeatAt(4).seatType, 1);
    // A type the combo does not offer stays unless another one is chosen.
    SeatRecord s;
    m_seats.GetSeat(0, s);
    s.seatType = 5;
    m_seats.SetSeat(s, 0);
    ASSERT_TRUE(Run(0, [](CSalesInputDlg &d) { EXPECT_EQ(d.Combo(1048)->currentIndex(), -1); }));
    EXPECT_EQ(m_seats.SeatAt(0).seatType, 5);
    EXPECT_EQ(m_seats.SeatAt(3).seatType, 5); // the selected seat takes the dialog seat's

    // All seats reserved: the type stays whatever the combo says.
    SetSeatingKind(ReservedSeating);
    ASSERT_TRUE(Run(4, [](CSalesInputDlg &d) { d.Combo(1048)->setCurrentIndex(0); }));
    EXPECT_EQ(m_seats.SeatAt(4).seatType, 1);
    EXPECT_EQ(m_seats.SeatAt(3).seatType, 5);
    EXPECT_TRUE(IsSold(m_seats.SeatAt(3)) == IsSold(m_seats.SeatAt(4)));
}

TEST_F(SalesInputDlgTest, WithoutASeatItSaysSoAndWritesNothing)
{
    EXPECT_FALSE(RunSalesInput(m_seats, m_types, m_guides, -1, nullptr).has_value());
    EXPECT_EQ(m_dialogs.MessageTexts(), QStringList{Utf("編集する座席を選択してください")});
    EXPECT_TRUE(m_dialogs.DialogsRun().isEmpty());
    EXPECT_EQ(m_seats.GetUndoCount(), 0);

    // Cancel writes nothing either.
    m_dialogs.QueueDialog([](QDialog *d) {
        d->reject();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(RunSalesInput(m_seats, m_types, m_guides, 0, nullptr).has_value());
    EXPECT_EQ(m_seats.GetUndoCount(), 0);
}

TEST_F(SalesInputDlgTest, MemoStopsAtFiftyCharactersAndEnteredByAt255Bytes)
{
    CSalesInputDlg dlg(m_seats, m_types, m_guides);
    dlg.SetSeatIndex(0);
    ShowActive(dlg);
    QLineEdit *memo = dlg.Field(1153);
    TypeInto(memo, QString(60, u'x'));
    EXPECT_EQ(memo->text(), QString(50, u'x'));
    // Typing on into a full memo adds nothing.
    memo->setCursorPosition(10);
    QInputMethodEvent more;
    more.setCommitString(Utf("あ"));
    QApplication::sendEvent(memo, &more);
    EXPECT_EQ(memo->text(), QString(50, u'x'));

    QLineEdit *by = dlg.Field(1221);
    QString wide;
    for (int i = 0; i < 130; ++i)
        wide += u'名'; // 260 bytes
    TypeInto(by, QString(u'a') + wide);
    EXPECT_EQ(ui::SjisLength(by->text()), 255); // 'a' and 127 whole characters
    EXPECT_EQ(by->text(), QString(u'a') + wide.left(127));

    // A longer memo already stored shows whole and stays whole through OK.
    SeatRecord s;
    m_seats.GetSeat(1, s);
    const std::string stored(120, 'm');
    SetText(s.memo, stored);
    m_seats.SetSeat(s, 1);
    ASSERT_TRUE(Run(1, [](CSalesInputDlg &d) { EXPECT_EQ(d.Field(1153)->text().size(), 120); }));
    EXPECT_EQ(GetText(m_seats.SeatAt(1).memo), stored);
    dlg.close();
}

TEST_F(SalesInputDlgTest, LineBreaksTabsAndEscapesOfAPasteNeverEnterTheTexts)
{
    CSalesInputDlg dlg(m_seats, m_types, m_guides);
    dlg.SetSeatIndex(0);
    ShowActive(dlg);
    for (const int id : {1153, 1221}) { // the memo, the entered-by name
        SCOPED_TRACE(id);
        QLineEdit *edit = dlg.Field(id);
        edit->clear();
        TypeInto(edit, Utf("受付"));
        QApplication::clipboard()->setText(Utf("電話\r\n山田\t様\x1b[0m\u0085。\x7f"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), Utf("受付電話山田様[0m。"));
        // So are those an input method commits, and what was there stays.
        QInputMethodEvent commit;
        commit.setCommitString(Utf("\n了"));
        QApplication::sendEvent(edit, &commit);
        EXPECT_EQ(edit->text(), Utf("受付電話山田様[0m。了"));
    }
    dlg.close();
}

} // namespace
} // namespace trovell::test
