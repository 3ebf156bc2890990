// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/ReservationPanel.h"

#include "controls/AccessKeys.h"
#include "view/ViewFrame.h"
#include "controls/CFlatButton.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "model/SalesCodes.h"
#include "model/SalesDate.h"
#include "model/SalesInput.h"
#include "model/SeatTable.h"
#include "view/SeatLegends.h"
#include "sales/SeatSearchField.h"
#include "platform/ControlId.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"
#include "view/CTavikView.h"
#include "view/MapControls.h"
#include "view/PanelParts.h"
#include "view/PerformanceDetails.h"
#include "view/SeatMapHost.h"
#include "view/SeatMapWnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace trovell {

namespace {

// Builds the reservation side of the seat map: the performance's details, one seat's sales data,
// the legends and the buttons for sales input and totals. ShowPerformance and ShowSeat read the
// document afresh and fill the fields; the seat's fields are read-only, and both buttons work by
// running commands from the command table. A seat search runs the other way: it sets the
// document's selection and current seat, moves the map there and hands the seat to the view, or
// calls ShowSeat itself when there is no view.
constexpr ColorRef kSalesFace = MakeColorRef(180, 80, 180);

// The object name carries the control id, such as button1179, so the button can be found by it.
// With Qt::TabFocus a click leaves the keyboard focus where it was.
ui::CFlatButton *PurpleButton(QWidget *parent, int id, const QString &caption)
{
    auto *b = new ui::CFlatButton(caption, parent);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->setFocusPolicy(Qt::TabFocus);
    b->SetFaceColor(kSalesFace);
    b->setFixedSize(96, 28);
    return b;
}

} // namespace

ReservationPanel::ReservationPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog137"));
    setFont(ui::GothicFont(12));
    // The map is installed with its controls off; the ones this panel uses come from
    // InstallPanelSide below.
    const SeatMapParts parts = InstallSeatMap(this, {.controls = false});
    m_map = parts.map;

    const PanelSide side =
        InstallPanelSide(parts.side, m_map, QStringLiteral("reservationControls"));
    // Must be set before the build methods run, as they make their boxes children of m_side. They
    // in turn create m_search and m_legends, so connecting the search and drawing the legends come
    // later.
    m_side = side.widget;
    m_mapControls = side.controls;
    QVBoxLayout *groups = side.groups;
    groups->addWidget(buildDetails());
    groups->addWidget(buildSeatDetails());
    groups->addWidget(buildLegends());

    m_sales = PurpleButton(m_side, 1179, QStringLiteral("販売入力(&N)"));
    m_totals = PurpleButton(m_side, 1242, QStringLiteral("集計(&T)"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_sales);
    buttons->addWidget(m_totals);
    buttons->addStretch();
    groups->addLayout(buttons);
    // Takes up the spare height, so the groups stay together at the top.
    groups->addStretch();

    connect(m_sales, &QPushButton::clicked, this, &ReservationPanel::OnSalesInput);
    connect(m_totals, &QPushButton::clicked, this,
            [] { CommandTable::Instance().Run(cmd::SalesTotals); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { SearchSeat(m_search->text()); });

    ui::NameByCaptions(this);
    followTotalsCommand();
    m_legends->Draw();
}

ReservationPanel::~ReservationPanel() = default;

QWidget *ReservationPanel::buildDetails()
{
    // 1157 and 1158 are the ids under which Field returns the date and time fields.
    m_details =
        new ui::PerformanceDetails(QStringLiteral("公演詳細情報"), {.date = 1157, .time = 1158},
                                   ui::PerformanceDetails::SeatingLook::Field, m_side);
    return m_details;
}

// The ids given to the fields here are the ones Field looks up; a change to one has to be made in
// both places.
QWidget *ReservationPanel::buildSeatDetails()
{
    auto *box = new QGroupBox(QStringLiteral("座席情報詳細"), m_side);
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);

    m_search = MakeSeatSearchField(box);
    grid->addWidget(new QLabel(QStringLiteral("座席検索(&S)"), box), 0, 0);
    grid->addWidget(m_search, 0, 1);

    m_rowLabel = ui::ReadOnlyField(box, 1101, 56);
    m_seatLabel = ui::ReadOnlyField(box, 1102, 56);
    m_floor = ui::ReadOnlyField(box, 1007, 36);
    grid->addLayout(ui::SeatPlaceRow(box, m_floor, m_rowLabel, m_seatLabel), 1, 0, 1, 2);

    m_seatType = ui::ReadOnlyField(box, 1153);
    m_playGuide = ui::ReadOnlyField(box, 1154);
    m_reservationDate = ui::ReadOnlyField(box, 1008, 100);
    m_paymentDate = ui::ReadOnlyField(box, 1155, 100);
    grid->addWidget(new QLabel(QStringLiteral("席種"), box), 2, 0);
    grid->addWidget(m_seatType, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("プレイガイド"), box), 3, 0);
    grid->addWidget(m_playGuide, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("予約日"), box), 4, 0);
    grid->addWidget(m_reservationDate, 4, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("入金日"), box), 5, 0);
    grid->addWidget(m_paymentDate, 5, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // A QLabel's access key, like the &S of the search caption, works only once the label has a
    // buddy, so this runs after the grid is filled.
    ui::BuddyGridCaptions(grid);
    return box;
}

QWidget *ReservationPanel::buildLegends()
{
    m_legends =
        new ui::SeatLegends(m_doc->SeatTypes(), m_doc->PlayGuides(), QStringLiteral("座席種類"),
                            QStringLiteral("ﾌﾟﾚｲｶﾞｲﾄﾞ"), kSalesFace, m_side);
    return m_legends;
}

// The command may have been enabled or disabled while the panel was hidden, so the button is
// brought up to date on each show.
void ReservationPanel::showEvent(QShowEvent *event)
{
    ModePanel::showEvent(event);
    followTotalsCommand();
}

// Copies the state at the moment of the call, which is why the constructor, showEvent and
// ShowPerformance each call it.
void ReservationPanel::followTotalsCommand()
{
    // The button is the totals command's: enabled exactly when the command is.
    m_totals->setEnabled(CommandTable::Instance().IsEnabled(cmd::SalesTotals));
}

// Finds a field by its control id, whether it belongs to this panel, to the performance details or
// to the map controls. An id not listed gives nullptr, so callers have to check the result.
QLineEdit *ReservationPanel::Field(int id) const
{
    switch (id) {
    case 1051: return m_details->NameField();
    case 1099: return m_details->HallField();
    case 1157: return m_details->DateField();
    case 1158: return m_details->TimeField();
    case 1211: return m_details->SeatingField();
    case 1101: return m_rowLabel;
    case 1102: return m_seatLabel;
    case 1007: return m_floor;
    case 1153: return m_seatType;
    case 1154: return m_playGuide;
    case 1008: return m_reservationDate;
    case 1155: return m_paymentDate;
    case 1230: return m_mapControls->ZoomField();
    default: return nullptr;
    }
}

QPushButton *ReservationPanel::SalesButton() const
{
    return m_sales;
}

QPushButton *ReservationPanel::TotalsButton() const
{
    return m_totals;
}

// Refreshes what belongs to the performance as a whole; the fields of the single seat are left to
// ShowSeat.
void ReservationPanel::ShowPerformance()
{
    ShowStatusMessage(QString()); // a search's message is about the seats as they were
    HallHeader header;
    m_doc->Seats().GetHeader(header);
    m_details->Show(header, HoldsNoFile());
    followTotalsCommand();
    m_legends->Draw();
}

void ReservationPanel::DrawSeatTypeLegend()
{
    m_legends->Draw();
}

void ReservationPanel::DrawPlayGuideLegend()
{
    m_legends->DrawPlayGuides();
}

void ReservationPanel::ShowPlayGuidePage(int page)
{
    m_legends->ShowPage(page);
}

int ReservationPanel::PlayGuidePage() const
{
    return m_legends->Page();
}

// An index outside the table, such as -1, is allowed: the record then stays as InitSeat left it,
// with floor 0, and the fields show that instead of the previous seat's data.
void ReservationPanel::ShowSeat(int index)
{
    m_shownSeat = index;
    const SeatTable &seats = m_doc->Seats();
    SeatRecord seat;
    SeatTable::InitSeat(seat);
    seat.floor = 0;
    if (index >= 0 && index < seats.GetCount())
        seats.GetSeat(index, seat);

    m_rowLabel->setText(ui::FromField(seat.rowLabel));
    m_seatLabel->setText(ui::FromField(seat.seatLabel));
    m_floor->setText(QString::number(seat.floor));

    // Negative codes mean that nothing is assigned and must not reach the table lookup; 0 is
    // already a real entry. The play guide below follows the same rule.
    if (seat.seatType < 0) {
        m_seatType->setText(ui::FromSjis(NoSeatTypeText()));
    } else {
        SeatTypeEntry e;
        // Zeroed first, so the name is defined even where the lookup leaves the entry untouched.
        std::memset(&e, 0, sizeof e);
        m_doc->SeatTypes().GetSeatType(seat.seatType, e);
        m_seatType->setText(ui::FromField(e.name));
    }
    if (seat.playGuide < 0) {
        m_playGuide->setText(ui::FromSjis(NoPlayGuideText()));
    } else {
        PlayGuideEntry g;
        std::memset(&g, 0, sizeof g);
        m_doc->PlayGuides().GetPlayGuide(seat.playGuide, g);
        m_playGuide->setText(ui::FromField(g.name));
    }
    // Only a value above 0 is formatted as a date. Otherwise the field shows the text for no
    // reservation, and the payment date below does likewise with the text for no payment.
    m_reservationDate->setText(seat.reservationDate > 0
                                   ? QString::fromStdString(FormatSalesDate(seat.reservationDate))
                                   : ui::FromSjis(ReservationMethodText(ReservationNone)));
    m_paymentDate->setText(
        seat.paymentDate > 0 ? QString::fromStdString(FormatSalesDate(seat.paymentDate))
                             : ui::FromSjis(PaymentMethodText(PaymentNone, CodeTexts::SalesInput)));
}

// The command takes no argument, so the seat travels as the document's current seat, which
// therefore has to be set before Run. Without a usable seat the user gets a message and the
// command is not run.
void ReservationPanel::OnSalesInput()
{
    const SeatTable &seats = m_doc->Seats();
    const int index = SalesInputSeat(seats);
    if (index < 0) {
        ui::ShowMessage(window(), QStringLiteral("入力する座席を指定してください。"));
        return;
    }
    // The command gives the dialog the current seat: the first selected seat
    // becomes current when there was none.
    if (seats.GetCurrent() != index)
        m_doc->SetCurrentSeat(index);
    CommandTable::Instance().Run(cmd::SalesInput);
}

void ReservationPanel::FocusSeatSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    // Selects the old text, so that typing replaces it.
    m_search->selectAll();
}

// Everything that can fail comes first: a text that finds no seat shows the message from
// SearchedSeat and returns with selection, current seat and map as they were.
bool ReservationPanel::SearchSeat(const QString &text)
{
    const SeatTable &seats = m_doc->Seats();
    QString message;
    const int index = SearchedSeat(seats, text, message);
    if (index < 0) {
        ShowStatusMessage(message);
        return false;
    }

    // Like a click on the seat: it alone is picked.
    m_doc->ClearSelection();
    m_doc->SetCurrentSeat(index);
    const SeatRecord &seat = seats.SeatAt(index);
    // A map floor of 0 is left as it is. With the map on floor 2 and the seat on floor 1 the map
    // switches to 1; with the map on 0 or 1 nothing happens. This precedes the zoom, so that the
    // centre is set on the floor that holds the seat.
    if (m_map->GetFloor() != 0 && m_map->GetFloor() != seat.floor)
        m_mapControls->ShowFloor(seat.floor);
    // Centred, at a zoom where its label can be read.
    WorldPoint centre{seat.x + 5, seat.y + 4};
    // A seat stored at 100, 60 is centred on 105, 64.
    m_map->SetZoom(m_map->ReadableZoom(index), &centre);
    // The zoom was set on the map directly, past its controls, so they have to be told to show the
    // new value.
    m_mapControls->RefreshZoom();
    // Removes the message an earlier failed search may have left.
    ShowStatusMessage(QString());
    // With a view, filling the seat's fields is left to it; ShowSeat is called directly only when
    // the panel has none.
    if (m_view)
        m_view->SeatPicked(index);
    else
        ShowSeat(index);
    return true;
}

} // namespace trovell
