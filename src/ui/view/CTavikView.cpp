// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CTavikView.h"

#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "doc/Dialogs.h"
#include "view/CNewFileDlg.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"
#include "view/ViewFrame.h"
#include "view/TicketPrinting.h"
#include "view/ViewPrinter.h"

#include "model/CheckinLog.h"

#include <QDialog>
#include <QStackedLayout>
#include <QTimer>

#include <utility>

namespace trovell {

// Keeps one panel per edit mode in a stack and holds the shown panel, the status bar and the seat
// counts in step with the document. A mode switch first settles unsaved changes, then sets m_mode,
// opens or creates a file where one is needed, and ends in finishModeChange, which reloads the
// views; a failed open or creation puts the old mode back. Seat changes come in through
// OnSeatsChanged, which corrects the counts and passes the change on to the current panel. The
// commands registered here call back into the view, so the destructor takes them out first.
CTavikView::CTavikView(CTavikDoc *doc, ViewFrame *frame, const PanelMakers &panels, QWidget *parent)
    : QWidget(parent), m_doc(doc), m_frame(frame)
{
    setObjectName(QStringLiteral("CTavikView"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The stack keeps the order seat creation, performance creation,
    // reservation, list.
    const std::pair<int, const PanelMaker *> order[] = {
        {SeatCreation, &panels.seatCreation},
        {PerformanceCreation, &panels.performanceCreation},
        {Reservation, &panels.reservation},
        {ReservationList, &panels.reservationList},
    };
    for (const auto &[mode, maker] : order) {
        // A mode without a maker gets no panel and no page in the stack.
        if (!*maker)
            continue;
        ModePanel *panel = (*maker)(doc, this, this);
        m_panels[static_cast<std::size_t>(mode)] = panel;
        m_stack->addWidget(panel);
    }
    m_printing = std::make_unique<ViewPrinter>(this);
    m_tickets = std::make_unique<TicketPrinting>(this);
    // Only set up here; ToggleEnteredSeats starts and stops it.
    m_enteredTimer = new QTimer(this);
    m_enteredTimer->setInterval(3000);
    connect(m_enteredTimer, &QTimer::timeout, this, [this] { RefreshEnteredSeats(); });
    m_doc->SetView(this);
    connect(m_doc, &CTavikDoc::seatsChanged, this, &CTavikView::OnSeatsChanged);
    registerCommands();
    LayoutPanels();
}

CTavikView::~CTavikView()
{
    // The registered handlers capture this view, so they must go before it does.
    CommandTable::Instance().UnregisterOwner(CommandOwner::View);
    // Another view may have taken the document over in the meantime; its link is left alone.
    if (m_doc && m_doc->View() == this)
        m_doc->SetView(nullptr);
    // The panels were given a pointer to this view. Left to the QWidget destructor, they would be
    // deleted only after this class's own members are gone.
    for (ModePanel *&panel : m_panels) {
        delete panel;
        panel = nullptr;
    }
}

ModePanel *CTavikView::Panel(int mode) const
{
    if (mode < 0 || mode >= static_cast<int>(m_panels.size()))
        return nullptr;
    return m_panels[static_cast<std::size_t>(mode)];
}

// Changes the mode and the visible page only: nothing is saved, opened or reloaded, unlike in
// SwitchMode.
void CTavikView::SetMode(int mode)
{
    m_mode = mode;
    LayoutPanels();
}

void CTavikView::LayoutPanels()
{
    if (ModePanel *panel = CurrentPanel())
        m_stack->setCurrentWidget(panel);
}

// Saved also covers a document without changes. A save that fails counts as Cancelled, so the
// caller stays where it is and the changes are not lost.
CTavikView::LeaveAnswer CTavikView::askBeforeLeaving()
{
    if (!m_doc->IsModified())
        return LeaveAnswer::Saved;
    ui::Answer a = ui::Ask(window(), QStringLiteral("現在編集中のファイルを保存しますか？"));
    if (a == ui::Answer::Cancel)
        return LeaveAnswer::Cancelled;
    if (a == ui::Answer::No)
        return LeaveAnswer::NotSaved;
    if (!m_doc->SaveBeforeLeaving())
        return LeaveAnswer::Cancelled;
    m_doc->ClearUndo();
    return LeaveAnswer::Saved;
}

namespace {

// While a mode switch or New goes on after the user answered No, the file
// choice that follows does not ask about the same changes again.
struct LeaveAnswered
{
    LeaveAnswered(CTavikDoc &doc, bool answered) : m_doc(doc) { m_doc.SetLeaveAnswered(answered); }
    // Runs on every way out of the caller, early returns included, so the answer never carries
    // over to a later file choice.
    ~LeaveAnswered() { m_doc.SetLeaveAnswered(false); }
    LeaveAnswered(const LeaveAnswered &) = delete;
    LeaveAnswered &operator=(const LeaveAnswered &) = delete;
    CTavikDoc &m_doc;
};

} // namespace

// Expects m_mode to hold the new mode already. Any result but 0 puts oldMode back; the result
// itself is returned so that OnFileNew can tell a refused file from other outcomes.
int CTavikView::openForMode(int oldMode)
{
    const int result = m_doc->OpenFile();
    if (result != 0)
        m_mode = oldMode;
    return result;
}

// Also needed after a failed open, because m_mode may have changed back and the title and the
// visible page must match it.
void CTavikView::finishModeChange()
{
    m_doc->UpdateTitle();
    LayoutPanels();
    m_doc->UpdateAllViews(UpdateHint::Reload);
}

namespace {

// Reservation and the reservation list work on the same open performance, so
// moving between them keeps it open. With none open (at the start, or after
// "閉じる") there is nothing to keep, and the user is asked for one.
bool KeepsOpenFile(const SeatTable &seats, int oldMode, int newMode)
{
    HallHeader header;
    seats.GetHeader(header);
    if (header.performanceName[0] == '\0')
        return false;
    // The rule is not symmetric: Reservation to Reservation keeps the file, while ReservationList
    // to ReservationList does not.
    return (newMode == Reservation && (oldMode == Reservation || oldMode == ReservationList)) ||
           (newMode == ReservationList && oldMode == Reservation);
}

} // namespace

void CTavikView::SwitchMode(int newMode)
{
    const LeaveAnswer answer = askBeforeLeaving();
    if (answer == LeaveAnswer::Cancelled)
        return;
    // Lives until the end of the function, so it covers the file choice in openForMode.
    const LeaveAnswered answered(*m_doc, answer == LeaveAnswer::NotSaved);
    const int oldMode = m_mode;
    m_mode = newMode;
    if (!KeepsOpenFile(m_doc->Seats(), oldMode, newMode))
        openForMode(oldMode);
    finishModeChange();
}

void CTavikView::OnFileNew()
{
    const LeaveAnswer answer = askBeforeLeaving();
    if (answer == LeaveAnswer::Cancelled)
        return;
    // Declared outside the loop: the user is asked about the changes once, however often the
    // dialog comes back.
    const LeaveAnswered answered(*m_doc, answer == LeaveAnswer::NotSaved);
    // A file that could not be opened brings the start dialog back.
    for (;;) {
        ui::CNewFileDlg dlg(window());
        // After a refused file the previous round has already refreshed the views, so cancelling
        // here has nothing left to do.
        if (ui::RunModal(&dlg) != QDialog::Accepted)
            return;
        const int oldMode = m_mode;
        m_mode = dlg.Mode();
        // The tests run from left to right: a new file skips both the others, and a performance
        // that stays open skips the file choice. Only kOpenRefused repeats the loop; other results
        // go on to startMode.
        if (!dlg.NewFile() && !KeepsOpenFile(m_doc->Seats(), oldMode, m_mode) &&
            openForMode(oldMode) == CTavikDoc::kOpenRefused) {
            finishModeChange();
            continue;
        }
        startMode(dlg, oldMode);
        return;
    }
}

void CTavikView::startMode(const ui::CNewFileDlg &dlg, int oldMode)
{
    if (dlg.NewFile()) {
        // Starts as a failure, so a mode for which nothing can be created also falls back to
        // oldMode.
        int result = -1;
        if (m_mode == SeatCreation)
            result = m_doc->RunHallWizard();
        else if (m_mode == PerformanceCreation)
            result = m_doc->CreatePerformance();
        // Nothing was created: the open file stays in the mode it belongs to, so
        // that a later save writes it as what it is.
        if (result != 0)
            m_mode = oldMode;
    }
    finishModeChange();
}

namespace {

enum SeatKind : uint8_t { KindNeither = 0, KindSold = 1, KindForSale = 2 };

// Sold is tested first, so a sold seat counts as sold whatever its type. An unsold seat of the
// unused type is in neither count.
SeatKind KindOf(const SeatRecord &s)
{
    if (IsSold(s))
        return KindSold;
    return s.seatType != kUnusedSeatType ? KindForSale : KindNeither;
}

} // namespace

// Counts the whole table and stores each seat's kind, which the overload for changed seats needs
// as its starting point.
void CTavikView::recount()
{
    const SeatTable &seats = m_doc->Seats();
    m_seatKinds.resize(std::size_t(seats.GetCount()));
    m_sold = m_forSale = 0;
    for (int i = 0; i < seats.GetCount(); ++i) {
        const SeatKind kind = KindOf(seats.SeatAt(i));
        m_seatKinds[std::size_t(i)] = kind;
        // The comparison adds 1 or 0.
        m_sold += kind == KindSold;
        m_forSale += kind == KindForSale;
    }
}

// Corrects the counts for the changed seats alone. It relies on m_seatKinds matching the present
// counts; when the number of seats differs, the stored kinds no longer fit and everything is
// counted again.
void CTavikView::recount(const std::vector<int32_t> &changed)
{
    const SeatTable &seats = m_doc->Seats();
    if (m_seatKinds.size() != std::size_t(seats.GetCount())) {
        recount();
        return;
    }
    for (const int32_t i : changed) {
        if (i < 0 || i >= seats.GetCount())
            continue;
        // A reference, so the new kind is stored for the next change. When a seat for sale is
        // sold, m_forSale loses 1 and m_sold gains 1. An index listed twice does no harm: the
        // second time its old and new kinds are equal.
        uint8_t &was = m_seatKinds[std::size_t(i)];
        m_sold -= was == KindSold;
        m_forSale -= was == KindForSale;
        was = KindOf(seats.SeatAt(i));
        m_sold += was == KindSold;
        m_forSale += was == KindForSale;
    }
}

// Writes nothing outside the reservation mode; OnUpdate therefore blanks this field first, or the
// counts would stay visible in other modes.
void CTavikView::showCounts()
{
    if (m_mode == Reservation && m_frame)
        m_frame->SetStatusText(
            2,
            QStringLiteral("販売済席数　%1席　残り販売可能席数 %2席").arg(m_sold).arg(m_forSale));
}

void CTavikView::OnUpdate(UpdateHint hint)
{
    const SeatTable &seats = m_doc->Seats();
    if (m_frame) {
        m_frame->SetStatusText(1, QStringLiteral("全座席数　%1席").arg(seats.GetCount()));
        m_frame->SetStatusText(2, QString());
    }
    ModePanel *panel = CurrentPanel();
    // A reload returns the map to full size. Otherwise the present zoom is set again, which
    // changes no size but makes the map draw again.
    auto zoom = [hint](ModePanel *p) {
        if (SeatMapWnd *map = p->Map())
            map->SetZoom(hint == UpdateHint::Reload ? 1.0 : map->GetZoom());
    };
    switch (m_mode) {
    case SeatCreation:
    case PerformanceCreation:
    case Reservation:
        zoom(panel);
        if (hint == UpdateHint::Reload)
            panel->Reload();
        break;
    case ReservationList: panel->Reload(); break;
    default: break;
    }
    // The hint does not say which seats changed, so all are counted, and this has to come before
    // showCounts.
    recount();
    showCounts();
    SeatPicked(seats.GetCurrent());
    m_doc->RefreshRowLabels();
    if (m_enteredShown && hint == UpdateHint::Reload)
        RefreshEnteredSeats();
}

void CTavikView::OnSeatsChanged(const ChangedSeats &seats, SeatChanges what)
{
    if (seats.all) {
        recount();
        if (m_frame)
            m_frame->SetStatusText(1,
                                   QStringLiteral("全座席数　%1席").arg(m_doc->Seats().GetCount()));
    } else {
        // Done whatever kind of change it was, even when the counts are not shown below, so that
        // the stored kinds never fall behind the table.
        recount(seats.seats);
    }
    if (what & (SeatChange::Sales | SeatChange::Looks | SeatChange::Layout | SeatChange::Tables))
        showCounts();
    if (ModePanel *panel = CurrentPanel())
        panel->SeatsChanged(seats, what);
    if (what.testFlag(SeatChange::Layout))
        m_doc->RefreshRowLabels();
}

// -1 stands for no list panel here.
int CTavikView::ListCurrentSeat()
{
    ModePanel *list = Panel(ReservationList);
    return list ? list->CurrentSeatIndex() : -1;
}

void CTavikView::ClearListCell()
{
    if (ModePanel *list = Panel(ReservationList))
        list->ClearCurrentCell();
}

void CTavikView::ExtractListSeats()
{
    if (ModePanel *list = Panel(ReservationList))
        list->ExtractSeats();
}

// Picks are not passed on in the list mode; in the other modes the current panel shows the seat.
void CTavikView::SeatPicked(int index)
{
    if (m_mode == ReservationList)
        return;
    if (ModePanel *panel = CurrentPanel())
        panel->ShowSeat(index);
}

namespace {
void Toggle(int &value)
{
    // Any value but 1 becomes 1, and 1 becomes 0, so the switches hold only 0 or 1 after the first
    // toggle.
    value = value != 1 ? 1 : 0;
}
} // namespace

// The display switches and the colours are the view's: the document did not
// change, so only the map draws again.
void CTavikView::redrawMap()
{
    ModePanel *panel = CurrentPanel();
    // Setting the zoom it already has is what makes the map draw again.
    if (SeatMapWnd *map = panel ? panel->Map() : nullptr)
        map->SetZoom(map->GetZoom());
}

void CTavikView::ToggleSeatNumbers()
{
    Toggle(m_seatNumberHidden);
    redrawMap();
}

void CTavikView::ToggleSeatTypeColors()
{
    Toggle(m_seatTypeColorHidden);
    redrawMap();
}

void CTavikView::TogglePlayGuides()
{
    Toggle(m_playGuideHidden);
    redrawMap();
}

void CTavikView::OnOptions()
{
    // Without a frame, or when RunOptions returns false, the map is left as it is.
    if (m_frame && m_frame->RunOptions())
        redrawMap();
}

void CTavikView::OnSeatMove()
{
    ModePanel *panel = Panel(SeatCreation);
    // Tool mode 0 becomes 1, and any other mode goes back to 0.
    if (SeatMapWnd *map = panel ? panel->Map() : nullptr)
        map->SetToolMode(map->GetToolMode() == 0 ? 1 : 0);
}

// Each entry gives the action, then the test for when the command is offered, then the test for
// when it is shown as checked. An empty or omitted test sets no condition.
void CTavikView::registerCommands()
{
    CommandTable &t = CommandTable::Instance();
    const auto owner = CommandOwner::View;
    // These helpers return tests that read m_mode when they are called, not when they are
    // registered, so they follow later mode switches.
    auto modeIn = [this](int a, int b) {
        return [this, a, b] { return m_mode == a || m_mode == b; };
    };
    auto modeIs = [this](int a) { return [this, a] { return m_mode == a; }; };

    t.Register(cmd::FileNew, owner, [this] { OnFileNew(); });
    // A login that may only sell neither makes halls nor performances.
    auto mayChange = [this] { return !m_doc || m_doc->MayChangeLayouts(); };
    t.Register(
        cmd::ModeSeatCreation, owner, [this] { SwitchMode(SeatCreation); },
        [modeIs, mayChange] { return modeIs(SeatCreation)() && mayChange(); },
        modeIs(SeatCreation));
    t.Register(
        cmd::ModePerformanceCreation, owner, [this] { SwitchMode(PerformanceCreation); }, mayChange,
        modeIs(PerformanceCreation));
    t.Register(
        cmd::ModeReservation, owner, [this] { SwitchMode(Reservation); }, {}, modeIs(Reservation));
    t.Register(
        cmd::ModeReservationList, owner, [this] { SwitchMode(ReservationList); },
        modeIn(Reservation, ReservationList), modeIs(ReservationList));
    t.Register(
        cmd::ListToggleUnused, owner, [this] { SwitchMode(ReservationList); },
        modeIs(ReservationList));
    t.Register(
        cmd::ShowSeatNumbers, owner, [this] { ToggleSeatNumbers(); }, {},
        [this] { return !IsSeatNumberHidden(); });
    t.Register(
        cmd::ShowPlayGuides, owner, [this] { TogglePlayGuides(); },
        modeIn(Reservation, PerformanceCreation), [this] { return !IsPlayGuideHidden(); });
    t.Register(
        cmd::ShowSeatTypes, owner, [this] { ToggleSeatTypeColors(); },
        modeIn(Reservation, PerformanceCreation), [this] { return !IsSeatTypeColorHidden(); });
    t.Register(cmd::Options, owner, [this] { OnOptions(); });
    t.Register(
        cmd::SeatSearch, owner,
        [this] {
            if (ModePanel *panel = CurrentPanel())
                panel->FocusSeatSearch();
        },
        [this] {
            ModePanel *panel = CurrentPanel();
            return panel && panel->HasSeatSearch();
        });
    // The move tool is offered for the seat-creation map only, while it selects.
    t.Register(
        cmd::SeatMove, owner, [this] { OnSeatMove(); },
        [this] {
            if (m_mode != SeatCreation)
                return false;
            ModePanel *panel = Panel(SeatCreation);
            SeatMapWnd *map = panel ? panel->Map() : nullptr;
            return map && map->GetToolMode() == 0;
        });
    // Printing: always enabled; without a printer the printouts become PDF files.
    t.Register(cmd::FilePageSetup, owner, [this] { m_printing->OnPageSetup(); });
    t.Register(cmd::FilePrintSetup, owner, [this] { m_printing->OnPrinterSetup(); });
    t.Register(cmd::FilePrint, owner, [this] { m_printing->OnPrint(true); });
    t.Register(cmd::FilePrintDirect, owner, [this] { m_printing->OnPrint(false); });
    t.Register(cmd::FilePrintPreview, owner, [this] { m_printing->OnPrintPreview(); });
    // Tickets: of a performance, in the reservation and list modes.
    const auto canPrintTickets = [this] { return m_tickets->CanPrint(); };
    t.Register(
        cmd::TicketPrint, owner, [this] { m_tickets->OnPrint(); }, canPrintTickets);
    t.Register(
        cmd::TicketPreview, owner, [this] { m_tickets->OnPreview(); }, canPrintTickets);
    t.Register(
        cmd::ShowEntered, owner, [this] { ToggleEnteredSeats(); },
        [this] { return m_mode == Reservation && m_tickets->CanPrint(); },
        [this] { return m_enteredShown; });
}

void CTavikView::ToggleEnteredSeats()
{
    m_enteredShown = !m_enteredShown;
    if (m_enteredShown)
        m_enteredTimer->start();
    else
        m_enteredTimer->stop();
    // Also called after switching off: with m_enteredShown false it hands the map an empty list,
    // which clears the marks.
    RefreshEnteredSeats();
}

// Works on the reservation panel's map even while another mode is shown. The list stays empty when
// the display is off, tickets cannot be printed or the log cannot be read, so old marks do not
// linger.
void CTavikView::RefreshEnteredSeats()
{
    ModePanel *panel = Panel(Reservation);
    SeatMapWnd *map = panel ? panel->Map() : nullptr;
    if (!map)
        return;
    std::vector<int> entered;
    if (m_enteredShown && m_tickets->CanPrint()) {
        CheckinLog log;
        if (ReadCheckins(m_tickets->Folder(), log)) {
            const SeatTable &seats = m_doc->Seats();
            // A seat is marked only if it is both sold and has a current entry; the log is asked
            // by the seat's index in the table.
            for (int i = 0; i < seats.GetCount(); ++i)
                if (IsSold(seats.SeatAt(i)) && log.CurrentEntry(i))
                    entered.push_back(i);
        }
    }
    map->SetEnteredSeats(std::move(entered));
}

} // namespace trovell
