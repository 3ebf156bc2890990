// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/CSalesInputDlg.h"

#include "controls/AccessKeys.h"
#include "controls/TypedDateTime.h"
#include "model/NumberText.h"
#include "model/SalesCodes.h"
#include "model/MergeText.h"
#include "model/SalesDate.h"
#include "view/PerformancePanelText.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "doc/Dialogs.h"
#include "platform/SjisEdit.h"
#include "view/PanelParts.h"
#include "render/UiText.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace trovell {

namespace {

// Fills a modal form with one seat's reservation, payment, delivery and memo, and turns the
// controls back into a SalesInput. The constructor builds the controls; SetSeatIndex must then
// load a seat before Run, which refuses to open without a valid index. A changed reservation or
// payment passes through showEnabling, a chosen seat type through onSeatTypeChosen to showSale.
// The tables are only read: the caller takes Choice after an accepted Run and does the writing. In
// the combos built from codes the item position is the code itself, while a seat type has to be
// translated between position and table index.
template <class Label>
QComboBox *CodeCombo(QWidget *parent, int id, Label label, int count)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("combo%1").arg(id));
    ui::SetControlId(c, id);
    c->setEditable(false);
    for (int code = 0; code < count; ++code)
        c->addItem(ui::FromSjis(label(code)));
    return c;
}

// Starts at today, which is what the picker goes on showing when a seat has no date that
// ShowSalesDate can use.
QDateEdit *DateEdit(QWidget *parent, int id)
{
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QStringLiteral("date%1").arg(id));
    ui::SetControlId(d, id);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    ui::TakeTyping(d);
    return d;
}

int32_t SalesDateOf(const QDateEdit *picker)
{
    const QDate d = picker->date();
    return EncodeSalesDate({d.year(), d.month(), d.day()});
}

// Leaves the picker as it is when the stored value does not decode or names no real day, such as
// 30 February.
void ShowSalesDate(QDateEdit *picker, int32_t salesDate)
{
    if (std::optional<CalendarDate> d = DecodeSalesDate(salesDate)) {
        const QDate date(d->year, d->month, d->day);
        if (date.isValid())
            picker->setDate(date);
    }
}

// A code combo's code; a stored code the combo has no item for reads as 0.
int CodeOf(const QComboBox *combo)
{
    // Qt gives -1 for a combo without a current item, which is the state setCurrentIndex leaves
    // after a code past the last item.
    return std::max(0, combo->currentIndex());
}

} // namespace

// Keeps references to the three tables, so they must outlive the dialog.
CSalesInputDlg::CSalesInputDlg(const SeatTable &seats, const SeatTypeTable &seatTypes,
                               const PlayGuideTable &playGuides, QWidget *parent)
    : QDialog(parent), m_seats(seats), m_seatTypes(seatTypes), m_playGuides(playGuides)
{
    setObjectName(QStringLiteral("CSalesInputDlg"));
    setWindowTitle(QStringLiteral("座席情報・販売入力"));
    setFont(ui::GothicFont(12));

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(8);
    layout->addLayout(grid);

    m_floor = ui::ReadOnlyField(this, 1007, 36);
    m_rowLabel = ui::ReadOnlyField(this, 1101, 64);
    m_seatLabel = ui::ReadOnlyField(this, 1102, 64);
    grid->addLayout(ui::SeatPlaceRow(this, m_floor, m_rowLabel, m_seatLabel), 0, 0, 1, 4);

    // What OK is about to write: the seats and their total price.
    m_saleSeats = ui::ReadOnlyField(this, 0, 0);
    // These three fields are made with control id 0, so they get their object names here and are
    // reached through their own accessors, not through Field.
    m_saleSeats->setObjectName(QStringLiteral("saleSeats"));
    m_saleCount = ui::ReadOnlyField(this, 0, 0);
    m_saleCount->setObjectName(QStringLiteral("saleCount"));
    m_saleTotal = ui::ReadOnlyField(this, 0, 100);
    m_saleTotal->setObjectName(QStringLiteral("saleTotal"));
    m_saleTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("販売する座席"), this), 9, 0);
    grid->addWidget(m_saleSeats, 9, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("席数"), this), 10, 0);
    grid->addWidget(m_saleCount, 10, 1);
    grid->addWidget(new QLabel(QStringLiteral("合計金額"), this), 10, 2);
    grid->addWidget(m_saleTotal, 10, 3);

    m_typeCombo = new QComboBox(this);
    m_typeCombo->setObjectName(QStringLiteral("combo1048"));
    ui::SetControlId(m_typeCombo, 1048);
    // Position 0 stands for no type, and the used types follow in table order with unused entries
    // skipped. If only entries 1 and 4 are used they sit at positions 1 and 2, so a position must
    // never be taken for a table index.
    m_typeCombo->addItem(ui::FromSjis(SeatTypeUnsetChoice()));
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        m_seatTypes.GetSeatType(i, e);
        if (e.used != 0)
            m_typeCombo->addItem(ui::FromField(e.name));
    }
    m_price = ui::ReadOnlyField(this, 1222, 100);
    m_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(new QLabel(QStringLiteral("席種(&T)"), this), 1, 0);
    grid->addWidget(m_typeCombo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("金額"), this), 1, 2);
    grid->addWidget(m_price, 1, 3);

    m_playGuide = ui::ReadOnlyField(this, 1154, 0);
    grid->addWidget(new QLabel(QStringLiteral("プレイガイド"), this), 2, 0);
    grid->addWidget(m_playGuide, 2, 1, 1, 3);

    // Items are added in code order from 0, which lets loadSeat pass a stored code to
    // setCurrentIndex and Choice read it back as the index.
    m_reservation = CodeCombo(this, 1219, ReservationMethodText, kReservationMethodCount);
    m_reservationDate = DateEdit(this, 1223);
    grid->addWidget(new QLabel(QStringLiteral("予約方法(&R)"), this), 3, 0);
    grid->addWidget(m_reservation, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("予約日(&Y)"), this), 3, 2);
    grid->addWidget(m_reservationDate, 3, 3);

    m_payment = CodeCombo(
        this, 1218, [](int code) { return PaymentMethodText(code, CodeTexts::SalesInput); },
        kPaymentMethodCount);
    m_paymentDate = DateEdit(this, 1225);
    grid->addWidget(new QLabel(QStringLiteral("入金方法(&P)"), this), 4, 0);
    grid->addWidget(m_payment, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("入金日(&N)"), this), 4, 2);
    grid->addWidget(m_paymentDate, 4, 3);

    m_delivery = CodeCombo(
        this, 1220, [](int code) { return DeliveryMethodText(code, CodeTexts::SalesInput); },
        kDeliveryMethodCount);
    grid->addWidget(new QLabel(QStringLiteral("受渡方法(&D)"), this), 5, 0);
    grid->addWidget(m_delivery, 5, 1);

    m_enteredBy = new QLineEdit(this);
    m_enteredBy->setObjectName(QStringLiteral("edit1221"));
    ui::SetControlId(m_enteredBy, 1221);
    // Choice applies the same byte limit again when it converts the text.
    ui::KeepSjisBytes(m_enteredBy, kEnteredByMaxBytes);
    grid->addWidget(new QLabel(QStringLiteral("入力者名(&I)"), this), 6, 0);
    grid->addWidget(m_enteredBy, 6, 1, 1, 3);

    m_memo = new QLineEdit(this);
    m_memo->setObjectName(QStringLiteral("edit1153"));
    ui::SetControlId(m_memo, 1153);
    m_memo->setMinimumWidth(420);
    ui::KeepSjisText(m_memo, kMemoMaxBytes, kMemoMaxChars);
    grid->addWidget(new QLabel(QStringLiteral("メモ（５０文字まで）(&M)"), this), 7, 0, 1, 4);
    grid->addWidget(m_memo, 8, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    ui::BuddyGridCaptions(grid);

    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);

    // The activated signal comes only from the user's choice, so loadSeat can set this combo
    // without overwriting m_seatType. The two below use currentIndexChanged, which also fires when
    // code sets the index, so showEnabling already runs while a seat is being loaded.
    connect(m_typeCombo, &QComboBox::activated, this, &CSalesInputDlg::onSeatTypeChosen);
    connect(m_reservation, &QComboBox::currentIndexChanged, this, &CSalesInputDlg::showEnabling);
    connect(m_payment, &QComboBox::currentIndexChanged, this, &CSalesInputDlg::showEnabling);

    m_reservationDate->setEnabled(false);
    m_paymentDate->setEnabled(false);
    m_typeCombo->setEnabled(false);
}

// An index out of range is stored but loads nothing; Run checks it again and ends as cancelled.
void CSalesInputDlg::SetSeatIndex(int index)
{
    m_index = index;
    if (m_index >= 0 && m_index < m_seats.GetCount())
        loadSeat();
}

// Copies the seat into the controls, brings their enabled state in line, and then collects the
// seats that the sale will cover.
void CSalesInputDlg::loadSeat()
{
    SeatRecord seat;
    m_seats.GetSeat(m_index, seat);
    HallHeader header;
    m_seats.GetHeader(header);
    m_seatTypeChoosable = header.seatingKind != ReservedSeating;

    m_rowLabel->setText(ui::FromField(seat.rowLabel));
    m_seatLabel->setText(ui::FromField(seat.seatLabel));
    m_floor->setText(QString::number(seat.floor));

    // A seat type that is not offered has no item: the combo shows none and the
    // seat keeps its type unless another one is chosen.
    m_seatType = seat.seatType;
    // Three cases: a negative type selects item 0, an offered type its translated position, and
    // any other type -1, a blank combo. Choice returns m_seatType and not the combo's position,
    // which is how a type that is not offered survives.
    m_typeCombo->setCurrentIndex(seat.seatType < 0 ? 0
                                 : IsListedSeatType(m_seatTypes, seat.seatType)
                                     ? SalesSeatTypePosition(m_seatTypes, seat.seatType)
                                     : -1);
    m_price->setText(perf::PriceText(m_seatTypes, seat.seatType));

    if (seat.playGuide < 0) {
        m_playGuide->setText(ui::FromSjis(NoPlayGuideText()));
    } else {
        // Zeroed first, so that the name reads as empty if the lookup fills nothing in.
        PlayGuideEntry g;
        std::memset(&g, 0, sizeof g);
        m_playGuides.GetPlayGuide(seat.playGuide, g);
        m_playGuide->setText(ui::FromField(g.name));
    }

    ShowSalesDate(m_reservationDate, seat.reservationDate);
    m_reservation->setCurrentIndex(seat.reservationMethod);
    ShowSalesDate(m_paymentDate, seat.paymentDate);
    m_payment->setCurrentIndex(seat.paymentMethod);
    m_delivery->setCurrentIndex(seat.deliveryMethod);
    m_enteredBy->setText(ui::FromField(seat.enteredBy));
    m_memo->setText(ui::FromField(seat.memo));

    // Needed even though the combos' signals have already called it. For an unsold seat with a
    // stored delivery method, the delivery is set after the last of those signals and would stay
    // on show without this call. An index that does not change sends no signal at all.
    showEnabling();
    m_typeCombo->setEnabled(m_seatTypeChoosable);

    // The dialog's seat goes first, whether selected or not, because showSale names the front one.
    // The loop skips it so that it is not counted twice.
    m_saleIndexes.clear();
    m_saleIndexes.push_back(m_index);
    const int count = m_seats.GetCount();
    for (int i = 0; i < count; ++i)
        if (i != m_index && m_seats.SeatAt(i).selected != 0)
            m_saleIndexes.push_back(i);
    showSale();
}

void CSalesInputDlg::showSale()
{
    if (m_saleIndexes.empty())
        return;
    const int count = static_cast<int>(m_saleIndexes.size());
    // Names the first seat and counts the rest: three seats give its place followed by " ほか2席".
    QString seats = QString::fromStdString(SeatPlaceText(m_seats.SeatAt(m_saleIndexes.front())));
    if (count > 1)
        seats += QStringLiteral(" ほか%1席").arg(count - 1);
    m_saleSeats->setText(seats);
    int sold = 0;
    int64_t total = 0;
    for (const int i : m_saleIndexes) {
        const SeatRecord &seat = m_seats.SeatAt(i);
        // The dialog's own seat is left out, so this tells how many of the other seats already
        // carry a sale.
        if (i != m_index && IsSold(seat))
            ++sold;
        // A seat type chosen here is written into every seat.
        const int type = m_seatTypeChoosable ? m_seatType : seat.seatType;
        // An unset type (-1) or one outside the table adds nothing to the total.
        if (type >= 0 && type < kSeatTypeCount) {
            SeatTypeEntry e;
            m_seatTypes.GetSeatType(type, e);
            total += e.price;
        }
    }
    m_saleCount->setText(sold > 0 ? QStringLiteral("%1席（うち販売済み%2席）").arg(count).arg(sold)
                                  : QStringLiteral("%1席").arg(count));
    // The sign is taken off first, or "-100" would become "-,100". Commas go in from the right:
    // 1234567 has 7 digits, so they land at 4 and then at 1, giving 1,234,567.
    QString digits = QString::number(total < 0 ? -total : total);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    m_saleTotal->setText((total < 0 ? QStringLiteral("-") : QString()) + digits +
                         QStringLiteral("円"));
}

void CSalesInputDlg::showEnabling()
{
    // Payment and delivery belong to a sale: an unsold seat has neither, as in
    // the reservation list.
    const bool sold = ReservationPickerEnabled(m_reservation->currentIndex());
    if (!sold) {
        // The payment combo's change signal calls this method, so without the blockers the reset
        // would re-enter it. The choices are really cleared: going back to a sold reservation does
        // not restore them.
        const QSignalBlocker blockPayment(m_payment);
        const QSignalBlocker blockDelivery(m_delivery);
        m_payment->setCurrentIndex(PaymentNone);
        m_delivery->setCurrentIndex(DeliveryNone);
    }
    m_reservationDate->setEnabled(sold);
    m_payment->setEnabled(sold);
    m_delivery->setEnabled(sold);
    // Read after the reset above, so the payment date follows the payment method now shown.
    m_paymentDate->setEnabled(sold && PaymentPickerEnabled(m_payment->currentIndex()));
}

// Updates the price of one seat and then the total, which uses the new type for every seat of the
// sale. A position that stands for no type shows a price of 0.
void CSalesInputDlg::onSeatTypeChosen(int position)
{
    m_seatType = SalesSeatTypeAt(m_seatTypes, position);
    int price = 0;
    if (m_seatType >= 0) {
        SeatTypeEntry e;
        m_seatTypes.GetSeatType(m_seatType, e);
        price = e.price;
    }
    m_price->setText(QString::number(price));
    showSale();
}

SalesInput CSalesInputDlg::Choice() const
{
    SalesInput c;
    c.enteredBy = ui::ToSjisLimited(m_enteredBy->text(), kEnteredByMaxBytes);
    c.memo = ui::ToSjisLimited(m_memo->text(), kMemoMaxBytes);
    c.seatTypeChoosable = m_seatTypeChoosable;
    c.seatType = m_seatType;
    c.reservationMethod = CodeOf(m_reservation);
    // Both dates are returned even while their pickers are disabled, so a date alone does not mean
    // that there was a reservation or payment.
    c.reservationDate = SalesDateOf(m_reservationDate);
    c.paymentMethod = CodeOf(m_payment);
    c.paymentDate = SalesDateOf(m_paymentDate);
    c.deliveryMethod = CodeOf(m_delivery);
    // Repeats the rule of showEnabling on the code that is returned, since CodeOf turns a blank
    // reservation combo into 0.
    if (!ReservationPickerEnabled(c.reservationMethod)) {
        c.paymentMethod = PaymentNone;
        c.deliveryMethod = DeliveryNone;
    }
    return c;
}

void CSalesInputDlg::accept()
{
    QDialog::accept();
}

// The message hangs on the parent because this dialog is not on screen. The result is also set, so
// that result() agrees with the value returned.
int CSalesInputDlg::Run()
{
    if (m_index < 0 || m_index >= m_seats.GetCount()) {
        ui::ShowMessage(parentWidget(), QStringLiteral("編集する座席を選択してください"));
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return ui::RunModal(this);
}

// Gives null for any other id, a combo's or a date picker's included.
QLineEdit *CSalesInputDlg::Field(int id) const
{
    switch (id) {
    case 1101: return m_rowLabel;
    case 1102: return m_seatLabel;
    case 1007: return m_floor;
    case 1222: return m_price;
    case 1154: return m_playGuide;
    case 1221: return m_enteredBy;
    case 1153: return m_memo;
    default: return nullptr;
    }
}

QComboBox *CSalesInputDlg::Combo(int id) const
{
    switch (id) {
    case 1048: return m_typeCombo;
    case 1219: return m_reservation;
    case 1218: return m_payment;
    case 1220: return m_delivery;
    default: return nullptr;
    }
}

QDateEdit *CSalesInputDlg::DatePicker(int id) const
{
    return id == 1223 ? m_reservationDate : id == 1225 ? m_paymentDate : nullptr;
}

std::optional<SalesInput> RunSalesInput(const SeatTable &seats, const SeatTypeTable &seatTypes,
                                        const PlayGuideTable &playGuides, int seatIndex,
                                        QWidget *parent)
{
    CSalesInputDlg dlg(seats, seatTypes, playGuides, parent);
    dlg.SetSeatIndex(seatIndex);
    if (dlg.Run() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Choice();
}

} // namespace trovell
