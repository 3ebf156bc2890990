// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/CExtractDlg.h"

#include "controls/AccessKeys.h"
#include "controls/TypedDateTime.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "platform/ControlId.h"
#include "render/UiText.h"
#include "view/PanelParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace trovell {

namespace {

// Builds the dialog that collects the conditions of a seat extraction and converts between its
// controls and an ExtractConditions. The constructor gives the input controls numeric IDs through
// withId and keeps most of them in members; the check boxes sit in arrays whose index is the index
// of the flag in the conditions. Conditions() reads the controls, and SetConditions() is its
// inverse, so the result of one can be handed to the other to bring a dialog back to an earlier
// state. The "含まない" buttons are not kept in members and are reached by ID through Control().
template <class W>
W *withId(W *widget, int controlId)
{
    // The object name carries the same number as the ID, so the box with ID 1237 is "control1237".
    // The widget comes back with its own type, which lets callers create, number and store it in
    // one expression.
    widget->setObjectName(QStringLiteral("control%1").arg(controlId));
    ui::SetControlId(widget, controlId);
    return widget;
}

// "全て選択" with its access letter.
QString selectAllText(QChar key)
{
    return QStringLiteral("全て選択(&%1)").arg(key);
}

// Check boxes with labels and consecutive IDs (except where given), in a column,
// with their "全て選択" button under them. The group's access letter leads to its
// first box; the button has a letter of its own.
template <std::size_t N>
QGroupBox *methodGroup(QWidget *parent, const QString &caption, std::array<QCheckBox *, N> &boxes,
                       const std::array<const char *, N> &labels, const std::array<int, N> &ids,
                       int allId, QChar allKey)
{
    auto *group = new QGroupBox(caption, parent);
    // The caption without its access letter serves as the spoken name of the group in the
    // accessible names below.
    const QString name = ui::WithoutAccessKey(caption);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < N; ++i) {
        // boxes is the caller's member array, filled here by position: boxes[i], labels[i] and
        // ids[i] describe the same choice.
        boxes[i] = withId(new QCheckBox(QString::fromUtf8(labels[i]), group), ids[i]);
        // The groups share some choices ("直接", "その他"): each is named with its group.
        boxes[i]->setAccessibleName(name + QLatin1Char(' ') + boxes[i]->text());
        layout->addWidget(boxes[i]);
    }
    layout->addStretch();
    auto *all = withId(new QPushButton(selectAllText(allKey), group), allId);
    all->setAccessibleName(name + QStringLiteral("を全て選択"));
    // Qt makes push buttons in a dialog auto-default. Without this, Enter with the focus here
    // would press this button instead of "抽出".
    all->setAutoDefault(false);
    // The capture copies the array of pointers, so the connection must come after the loop that
    // fills it; made earlier, it would hold null pointers.
    QObject::connect(all, &QPushButton::clicked, group, [boxes] {
        for (QCheckBox *b : boxes)
            b->setChecked(true);
    });
    layout->addWidget(all);
    return group;
}

// A range of two date pickers with its "含む" / "含まない" choice; the pickers
// are enabled while "含む" is chosen.
QGroupBox *dateGroup(QWidget *parent, const QString &caption, int onId, int offId, int fromId,
                     int toId, QRadioButton *&on, QDateEdit *&from, QDateEdit *&to)
{
    auto *group = new QGroupBox(caption, parent);
    on = withId(new QRadioButton(QStringLiteral("含む"), group), onId);
    auto *off = withId(new QRadioButton(QStringLiteral("含まない"), group), offId);
    // Set before the toggled connection exists, so no signal reaches the pickers; makePicker
    // disables them itself to match this starting state.
    off->setChecked(true);
    // The group is exclusive: checking "含まない" unchecks "含む", whose toggled(false) then disables
    // the pickers. SetConditions() relies on this to switch a range off.
    auto *choice = new QButtonGroup(group);
    choice->addButton(on);
    choice->addButton(off);
    auto makePicker = [group](int id) {
        auto *picker = withId(new QDateEdit(QDate::currentDate(), group), id);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        ui::TakeTyping(picker);
        // Only the "含む" button enables a picker. Its date starts as today and is kept while it is
        // disabled.
        picker->setEnabled(false);
        return picker;
    };
    from = makePicker(fromId);
    to = makePicker(toId);
    // from and to refer to the caller's members; the lambda keeps the pointers themselves, by
    // value, because it runs long after this function has returned.
    QDateEdit *f = from;
    QDateEdit *t = to;
    QObject::connect(on, &QRadioButton::toggled, group, [f, t](bool checked) {
        f->setEnabled(checked);
        t->setEnabled(checked);
    });
    auto *layout = new QGridLayout(group);
    layout->addWidget(on, 0, 0);
    layout->addWidget(off, 0, 1);
    layout->addWidget(from, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("～"), group), 1, 1, Qt::AlignCenter);
    layout->addWidget(to, 1, 2);
    // Both ranges have the same captions: each is named with its group.
    const QString name = ui::WithoutAccessKey(caption);
    on->setAccessibleName(name + QStringLiteral(" 含む"));
    off->setAccessibleName(name + QStringLiteral(" 含まない"));
    from->setAccessibleName(name + QStringLiteral("から"));
    to->setAccessibleName(name + QStringLiteral("まで"));
    return group;
}

// Takes the date apart for the model, which does not use QDate. SetConditions() builds the QDate
// again from the same three numbers.
CalendarDate dayOf(const QDateEdit *picker)
{
    const QDate d = picker->date();
    return CalendarDate{d.year(), d.month(), d.day()};
}

// The search text in Shift-JIS. A character that Shift-JIS lacks occurs in no
// seat's text: the text then becomes a NUL, which no field's text holds, so
// that no seat passes. Line breaks are those of the records, CR LF.
std::string searchText(QString text)
{
    // Existing CR LF pairs are reduced to LF first; otherwise the second replacement would turn
    // "a\r\nb" into "a\r\r\nb", which matches no CR LF in a record.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const auto sjisText = sjis::FromUtf8(text.toStdString());
    return sjisText ? *sjisText : std::string(1, '\0');
}

} // namespace

CExtractDlg::CExtractDlg(const SeatTypeTable &types, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CExtractDlg"));
    setWindowTitle(QStringLiteral("データ抽出"));

    // The condition groups are children of this box, while the buttons at the bottom belong to the
    // dialog itself.
    auto *conditions =
        new QGroupBox(QStringLiteral("抽出したい条件項目にチェックを入れてください。"), this);

    // Seat types: the named ones follow one another, five to a column.
    auto *typeGroup = new QGroupBox(QStringLiteral("席種(&T)"), conditions);
    auto *typeGrid = new QGridLayout;
    typeGrid->setVerticalSpacing(0);
    // Counts only the named types and so gives the place in the grid, while i stays the seat
    // type's index. The two differ as soon as an unnamed type comes before a named one.
    int shown = 0;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        types.GetSeatType(i, e);
        const QString name = ui::FromField(e.name);
        // A "&" in a seat type's name is shown as it is, not as an access letter.
        QCheckBox *box = withId(
            new QCheckBox(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), typeGroup),
            1227 + i);
        box->setMinimumHeight(25);
        // Stored even when the name is empty, so that the array has no null entry: the loops in
        // Conditions(), SetConditions() and "全て選択" use every element. The ID is 1227 + i, so type
        // 3 has ID 1230; an eleventh type would collide with 1237, the first reservation box.
        m_seatTypes[static_cast<std::size_t>(i)] = box;
        if (name.isEmpty()) {
            box->hide();
            continue;
        }
        // Fills the grid downwards: the fifth named type (shown = 4) goes to row 4 of column 0,
        // the sixth (shown = 5) to row 0 of column 1.
        typeGrid->addWidget(box, shown % 5, shown / 5);
        ++shown;
    }
    // Reserves all five rows, so the group keeps its height when fewer than five types are named.
    for (int r = 0; r < 5; ++r)
        typeGrid->setRowMinimumHeight(r, 25);
    auto *allTypes = withId(new QPushButton(selectAllText(u'A'), typeGroup), 1179);
    allTypes->setAccessibleName(QStringLiteral("席種を全て選択"));
    allTypes->setAutoDefault(false);
    // Ticks the hidden boxes of unnamed types as well, so Conditions() then reports those types as
    // chosen too.
    connect(allTypes, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : m_seatTypes)
            b->setChecked(true);
    });
    auto *typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addLayout(typeGrid);
    typeLayout->addStretch();
    typeLayout->addWidget(allTypes, 0, Qt::AlignLeft);

    // The three buttons share a parent, which is enough for Qt to make them exclude one another.
    // "全て" is the start value and maps to AnyPlayGuide.
    auto *guideGroup = new QGroupBox(QStringLiteral("プレイガイド(&G)"), conditions);
    m_hasGuide = withId(new QRadioButton(QStringLiteral("有"), guideGroup), 1266);
    m_noGuide = withId(new QRadioButton(QStringLiteral("無"), guideGroup), 1267);
    m_anyGuide = withId(new QRadioButton(QStringLiteral("全て"), guideGroup), 1268);
    m_anyGuide->setChecked(true);
    auto *guideLayout = new QVBoxLayout(guideGroup);
    for (QRadioButton *r : {m_hasGuide, m_noGuide, m_anyGuide})
        guideLayout->addWidget(r);
    guideLayout->addStretch();

    // A label's position becomes the index in the conditions, so labels and IDs must keep the
    // order of the reservation methods. The last argument is the button's access letter: S, K and
    // L here and A for the seat types are used by no caption in this dialog. A shared letter would
    // be ambiguous to Qt and no longer press the button.
    QGroupBox *reservationGroup = methodGroup<kReservationMethodCount>(
        conditions, QStringLiteral("予約方法(&R)"), m_reservation,
        {"未販売", "直接", "電話", "FAX", "郵便", "メール", "その他"},
        {1237, 1238, 1239, 1240, 1241, 1242, 1243}, 1180, u'S');
    QGroupBox *paymentGroup =
        methodGroup<kPaymentMethodCount>(conditions, QStringLiteral("入金方法(&P)"), m_payment,
                                         {"未入金", "直接", "銀行、郵便振替", "当日窓口", "その他"},
                                         {1244, 1245, 1246, 1247, 1248}, 1181, u'K');
    // The IDs jump from 1251 to 1254, which is why methodGroup takes a list of IDs instead of a
    // first one.
    QGroupBox *deliveryGroup =
        methodGroup<kDeliveryMethodCount>(conditions, QStringLiteral("受渡方法(&D)"), m_delivery,
                                          {"未渡し", "直接受渡し", "当日窓口", "その他"},
                                          {1249, 1250, 1251, 1254}, 1182, u'L');

    // SetConditions() repeats the "含まない" IDs 1258 and 1260 as literals; a change here must be made
    // there too.
    QGroupBox *reservationDates =
        dateGroup(conditions, QStringLiteral("予約日(&Y)"), 1257, 1258, 1223, 1224,
                  m_reservationRangeOn, m_reservationFrom, m_reservationTo);
    QGroupBox *paymentDates = dateGroup(conditions, QStringLiteral("入金日(&N)"), 1259, 1260, 1225,
                                        1226, m_paymentRangeOn, m_paymentFrom, m_paymentTo);

    auto *textGroup = new QGroupBox(QStringLiteral("含まれる文字"), conditions);
    m_enteredBy = withId(new QLineEdit(textGroup), 1221);
    m_memo = withId(new QPlainTextEdit(textGroup), 1153);
    m_memo->setFixedHeight(54);
    auto *textLayout = new QGridLayout(textGroup);
    textLayout->addWidget(new QLabel(QStringLiteral("入力者(&I)"), textGroup), 0, 0);
    textLayout->addWidget(m_enteredBy, 0, 1);
    textLayout->addWidget(new QLabel(QStringLiteral("メモ(&M)"), textGroup), 1, 0, Qt::AlignTop);
    textLayout->addWidget(m_memo, 1, 1);
    ui::BuddyGridCaptions(textLayout);

    auto *grid = new QGridLayout(conditions);
    grid->addWidget(typeGroup, 0, 0, 1, 2);
    grid->addWidget(guideGroup, 0, 2);
    grid->addWidget(reservationGroup, 1, 0);
    grid->addWidget(paymentGroup, 1, 1);
    grid->addWidget(deliveryGroup, 1, 2);
    grid->addWidget(reservationDates, 2, 0, 1, 2);
    grid->addWidget(paymentDates, 3, 0, 1, 2);
    // Spans rows 2 and 3, beside the two date groups stacked on the left.
    grid->addWidget(textGroup, 2, 2, 2, 1);

    auto *buttons = new QDialogButtonBox(this);
    auto *extract =
        withId(buttons->addButton(QStringLiteral("抽出(&X)"), QDialogButtonBox::AcceptRole), 1);
    auto *cancel =
        withId(buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole), 2);
    extract->setDefault(true);
    (void)cancel;
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(buttons);
    ui::NameByCaptions(this);
}

// Reads the controls afresh at each call and changes nothing, so it can be called at any time,
// also after the dialog has closed.
ExtractConditions CExtractDlg::Conditions() const
{
    ExtractConditions c;
    // Copies by index, so each flag array needs at least as many elements as its box array.
    auto take = [](const auto &boxes, auto &ticked) {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            ticked[i] = boxes[i]->isChecked();
    };
    take(m_seatTypes, c.seatTypes);
    take(m_reservation, c.reservation);
    take(m_payment, c.payment);
    take(m_delivery, c.delivery);
    c.playGuide = m_hasGuide->isChecked()  ? HasPlayGuide
                  : m_noGuide->isChecked() ? NoPlayGuide
                                           : AnyPlayGuide;
    // An absent range means no condition on that date. The dates in the disabled pickers are not
    // passed on.
    if (m_reservationRangeOn->isChecked())
        c.reservationRange = DateRange{dayOf(m_reservationFrom), dayOf(m_reservationTo)};
    if (m_paymentRangeOn->isChecked())
        c.paymentRange = DateRange{dayOf(m_paymentFrom), dayOf(m_paymentTo)};
    c.enteredBy = searchText(m_enteredBy->text());
    c.memo = searchText(m_memo->toPlainText());
    return c;
}

// Overwrites every tick, choice and text, whatever the dialog held before.
void CExtractDlg::SetConditions(const ExtractConditions &c)
{
    auto put = [](const auto &ticked, auto &boxes) {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setChecked(ticked[i]);
    };
    put(c.seatTypes, m_seatTypes);
    put(c.reservation, m_reservation);
    put(c.payment, m_payment);
    put(c.delivery, m_delivery);
    (c.playGuide == HasPlayGuide  ? m_hasGuide
     : c.playGuide == NoPlayGuide ? m_noGuide
                                  : m_anyGuide)
        ->setChecked(true);
    // Switching off goes by checking "含まない", because Qt ignores setChecked(false) on the checked
    // button of an exclusive group. If the ID finds no radio button, the cast gives null and the
    // range stays as it was.
    auto range = [this](const std::optional<DateRange> &r, QRadioButton *on, int offId,
                        QDateEdit *from, QDateEdit *to) {
        if (r) {
            from->setDate(QDate(r->from.year, r->from.month, r->from.day));
            to->setDate(QDate(r->to.year, r->to.month, r->to.day));
            on->setChecked(true);
        } else if (auto *off = qobject_cast<QRadioButton *>(Control(offId))) {
            off->setChecked(true);
        }
    };
    range(c.reservationRange, m_reservationRangeOn, 1258, m_reservationFrom, m_reservationTo);
    range(c.paymentRange, m_paymentRangeOn, 1260, m_paymentFrom, m_paymentTo);
    // Undoes searchText(): back from Shift-JIS, with CR LF reduced to the LF that the edits work
    // with.
    auto shown = [](const std::string &sjis) {
        QString text = ui::FromSjis(sjis);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    };
    // A text that could not be searched for (a NUL) is not brought back.
    m_enteredBy->setText(c.enteredBy.find('\0') == std::string::npos ? shown(c.enteredBy)
                                                                     : QString());
    m_memo->setPlainText(c.memo.find('\0') == std::string::npos ? shown(c.memo) : QString());
}

// Walks all descendants, however deeply nested, and returns the first match. The isValid() test
// matters for ID 0: a widget without the property gives an invalid value, which toInt() also turns
// into 0.
QWidget *CExtractDlg::Control(int controlId) const
{
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property(ui::kControlIdProperty).toInt() == controlId &&
            w->property(ui::kControlIdProperty).isValid())
            return w;
    return nullptr;
}

// Gives nullptr for an ID that belongs to another kind of control as well: 1221 is a line edit, so
// it yields no picker.
QDateEdit *CExtractDlg::DatePicker(int controlId) const
{
    return qobject_cast<QDateEdit *>(Control(controlId));
}

} // namespace trovell
