// SPDX-License-Identifier: GPL-3.0-or-later
#include "HallDesignShots.h"
#include "doc/DocumentTestAccess.h"

#include "app/CMainFrame.h"
#include "app/CTavikApp.h"
#include "ShotSession.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "view/CNewFileDlg.h"
#include "hall/HallWizard.h"
#include "hall/SeatCreatePanel.h"
#include "performance/CFileChoiceDlg.h"
#include "platform/ScriptedDialogs.h"
#include "render/UiText.h"
#include "view/CTavikView.h"
#include "view/SeatMapWnd.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWizard>

#include <functional>

namespace trovell {

namespace {

// Plays a user's session on the application window, from creating a hall to reopening it, and
// pictures the results as it goes. Run sets the order, which is fixed because the steps work on
// the seat table that earlier ones left: 264 seats after the wizard, 254 after the band is
// deleted, and so on. Input goes in as button clicks, mouse events and commands, while answers to
// dialogs and menus are queued before the action that opens them. Checks compare the seat table
// with the expected result and report to the ShotSession, and the session goes on after a failed
// one.
class Session
{
public:
    // Both members are references, so the ShotSession and its scripted dialogs must outlive this
    // object.
    explicit Session(ShotSession &shots) : m_shots(shots), m_dialogs(shots.Dialogs()) {}

    void Run();

private:
    CMainFrame *frame() const { return m_shots.Frame(); }
    CTavikDoc *doc() const { return m_shots.Doc(); }
    // The panel is looked up again on each call, so no pointer is kept across a mode change. Run
    // sets SeatCreation mode before the first use.
    SeatCreatePanel *panel() const
    {
        return m_shots.View()->PanelOf<SeatCreatePanel>(SeatCreation);
    }
    SeatMapWnd *map() const { return panel()->Map(); }
    // The steps only read through this reference. Their edits go through the panel, the map and
    // the commands, so that the pictures and the undo list show what a user would get.
    SeatTable &seats() const { return DocumentTestAccess::Seats(*doc()); }

    void settle() const { m_shots.Settle(); }
    // The session's pictures are numbered in the order they are taken.
    QString numbered(const QString &name)
    {
        // The counter goes up before it is used and is padded to two digits, so the first picture
        // is "hall-01-..." and the tenth "hall-10-...", which keeps the files sorted by name.
        return QStringLiteral("hall-%1-%2").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name);
    }
    void grab(QWidget *widget, const QString &name) { m_shots.Grab(widget, numbered(name)); }
    void grabWindow(const QString &name) { grab(frame(), name); }
    void check(bool ok, const char *what)
    {
        m_shots.Check(ok, QStringLiteral("hall session: ") + QString::fromUtf8(what));
    }

    // Panel buttons are found by object name, so id 1015 means the child "button1015". The result
    // is null when there is none, which click() reports as a failed check.
    QPushButton *button(int id) const
    {
        return panel()->findChild<QPushButton *>(QStringLiteral("button%1").arg(id));
    }
    // QPushButton::click() runs the connected slots before it returns, so the answer to a dialog
    // the button opens must be queued before this call. A disabled button ignores the click, which
    // shows up only in the caller's own check.
    void click(int id)
    {
        if (QPushButton *b = button(id))
            b->click();
        else
            check(false, "a panel button is missing");
        settle();
    }

    QPoint screen(int wx, int wy) const { return map()->WorldToScreen(wx, wy); }
    int seatAt(int x, int y, int floor) const
    {
        for (int i = 0; i < seats().GetCount(); ++i) {
            const SeatRecord &s = seats().SeatAt(i);
            if (s.x == x && s.y == y && s.floor == floor)
                return i;
        }
        return -1;
    }
    // The mouse on the map, as the user's hand gives it.
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The events go to the viewport, with the position in its coordinates. sendEvent delivers
        // at once and takes no ownership, so the event can live on the stack. The held buttons are
        // the state after the event: a press includes its own button, a release does not.
        QWidget *vp = map()->viewport();
        QMouseEvent event(type, QPointF(at), QPointF(vp->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(vp, &event);
    }
    // A left click on the middle of the seat at world (x, y).
    void pick(int x, int y)
    {
        // The offset moves the point from the seat's stored corner into its body: pick(40, 60)
        // clicks at world (45, 64).
        const QPoint at = screen(x + 5, y + 4);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        settle();
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        // The moves stop at each quarter of the way. From (0, 0) to (40, 20) they are (10, 5),
        // (20, 10), (30, 15) and (40, 20), so the last move already lies on the release point.
        // They carry no button of their own, only the left one as held.
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        settle();
    }
    void run(int id)
    {
        CommandTable::Instance().Run(id);
        settle();
    }

    void createHall();
    void deleteBand();
    void undoRedo();
    void aisles();
    void addSeats();
    void moveSeat();
    void rename();
    void reopen();

    ShotSession &m_shots;
    ui::ScriptedDialogs &m_dialogs;
    int m_count = 0;
};

// The hall: floor 1 of 10 rows of 20 seats, floor 2 of 4 rows of 16 seats with
// the row numbers starting again.
void Session::createHall()
{
    // Two answers for one command: the start dialog takes the first and chooses a new hall, then
    // the wizard takes the second.
    m_dialogs.QueueDialog(ShotSession::ChooseStart(ui::CNewFileDlg::kNewHall));
    m_dialogs.QueueDialog([this](QDialog *dlg) {
        auto *wizard = qobject_cast<ui::CHallWizard *>(dlg);
        // Another dialog in the wizard's place is rejected, and the seat count after the command
        // then reports the failure.
        if (!wizard)
            return int(QDialog::Rejected);
        wizard->PageHall()->NameEdit()->setText(QStringLiteral("みなと小劇場"));
        wizard->button(QWizard::NextButton)->click();
        ui::CPageSeat *page = wizard->PageSeat();
        page->RowsEdit()->setText(QStringLiteral("10"));
        page->SeatsEdit()->setText(QStringLiteral("20"));
        // QLineEdit::setText emits neither textEdited nor editingFinished, so the page's handler
        // is called by hand. It has to run before OnFloorUp, while the fields still hold floor 1's
        // numbers.
        page->OnCountEdited();
        page->OnFloorUp();
        page->RowsEdit()->setText(QStringLiteral("4"));
        page->SeatsEdit()->setText(QStringLiteral("16"));
        page->OnCountEdited();
        page->Control(ui::CPageSeat::kRestartRows)->click();
        wizard->button(QWizard::NextButton)->click();
        grab(wizard, QStringLiteral("wizard-finish"));
        wizard->button(QWizard::FinishButton)->click();
        return wizard->result();
    });
    run(cmd::FileNew);
    // 10 rows of 20 plus 4 rows of 16 is 200 + 64 = 264.
    check(seats().GetCount() == 264, "the wizard made no hall of 264 seats");
    grabWindow(QStringLiteral("created"));
}

// Rows 3 and 4, seats 6 to 10, chosen with the rubber band and deleted.
void Session::deleteBand()
{
    drag(screen(52, 32), screen(94, 44));
    int selected = 0;
    for (const SeatRecord &s : seats().Seats())
        selected += s.selected != 0;
    // Two rows of five seats.
    check(selected == 10, "the band did not select 10 seats");
    grabWindow(QStringLiteral("band-selected"));
    // Deletes the selected seats, 264 - 10 = 254, so the band must still be selected here.
    click(1015);
    check(seats().GetCount() == 254, "the band was not deleted");
    grabWindow(QStringLiteral("band-deleted"));
}

void Session::undoRedo()
{
    run(cmd::EditUndo);
    // A single undo must restore all ten seats, so the deletion has to be one undo step.
    check(seats().GetCount() == 264, "undo did not bring the band back");
    grabWindow(QStringLiteral("undone"));
    // The Edit menu now offers "やり直し".
    if (QMenu *edit = frame()->findChild<QMenu *>(QStringLiteral("menuEdit")))
        m_shots.GrabMenu(edit, QPoint(60, 20), numbered(QStringLiteral("edit-menu-redo")));
    run(cmd::EditRedo);
    // The band stays deleted from here on, and the positions used by the later steps refer to this
    // 254-seat hall.
    check(seats().GetCount() == 254, "redo did not delete the band again");
    grabWindow(QStringLiteral("redone"));
}

// One aisle of each kind, each from "挿入" with its choice in the aisle dialog.
void Session::aisles()
{
    // Each position is looked up on the map as the entries before it left it, so changing the
    // order or an entry can make a later pick miss.
    struct Step
    {
        int x, y; // the seat picked first
        const char *radio;
        const char *name;
    } steps[] = {
        {40, 60, "below", "aisle-below"},
        {150, 20, "rightAll", "aisle-right-all-floors"},
        {60, 90, "rightFloor", "aisle-right-this-floor"},
        {100, 10, "rightBlock", "aisle-right-between-aisles"},
    };
    for (const Step &step : steps) {
        pick(step.x, step.y);
        // A click that hits no seat leaves the current index negative.
        check(seats().GetCurrent() >= 0, "no seat was picked for the aisle");
        const QString name = QString::fromLatin1(step.name);
        const char *radio = step.radio;
        // The undo count is noted before the dialog, since inserting an aisle leaves the number of
        // seats as it was. A larger count afterwards shows that a change was recorded.
        const int undo = seats().GetUndoCount();
        m_dialogs.QueueDialog([this, name, radio](QDialog *dlg) {
            // The choice is made before the picture so that the picture shows it. Without the
            // radio button the dialog keeps its own choice.
            if (auto *r = dlg->findChild<QRadioButton *>(QString::fromLatin1(radio)))
                r->click();
            grab(dlg, name + QStringLiteral("-dialog"));
            dlg->accept();
            return dlg->result();
        });
        click(1029);
        check(seats().GetUndoCount() > undo, "the aisle was not inserted");
        grabWindow(name);
    }
}

// One seat of each insert kind, each from the map's pop-up menu "追加".
void Session::addSeats()
{
    struct Step
    {
        int x, y; // where the right click goes (world)
        const char *kind;
        const char *row;
        const char *seat;
        int floor; // 0: as proposed
    } steps[] = {
        {250, 30, "kindFree", "特", "1", 0},
        {80, 130, "kindNewRow", "11", "1", 1},
        {230, 10, "kindRowEnd", "1", "21", 0},
        {60, 220, "kindNewFloor", "1", "1", 3},
    };
    bool first = true;
    for (const Step &step : steps) {
        // The entry is found by its command id and not by its text. Returning null chooses
        // nothing, in which case no seat is added and the count check fails.
        m_dialogs.QueueMenu([](QMenu *menu) -> QAction * {
            for (QAction *a : menu->findChildren<QAction *>()) {
                if (CommandTable::IdOf(a) == cmd::SeatAdd)
                    return a;
            }
            return nullptr;
        });
        const Step s = step;
        m_dialogs.QueueDialog([this, s, first](QDialog *dlg) {
            auto *row = dlg->findChild<QLineEdit *>(QStringLiteral("rowText"));
            auto *seat = dlg->findChild<QLineEdit *>(QStringLiteral("seatText"));
            auto *floor = dlg->findChild<QSpinBox *>(QStringLiteral("floor"));
            auto *kind = dlg->findChild<QRadioButton *>(QString::fromLatin1(s.kind));
            if (!row || !seat || !floor || !kind) {
                check(false, "the seat insert dialog did not open");
                return int(QDialog::Rejected);
            }
            // The row text can be non-ASCII ("特"), so it is read as UTF-8.
            row->setText(QString::fromUtf8(s.row));
            seat->setText(QString::fromUtf8(s.seat));
            if (s.floor > 0)
                floor->setValue(s.floor);
            kind->click();
            // The dialog looks much the same for each kind, so only the first is pictured.
            if (first)
                grab(dlg, QStringLiteral("seat-insert-dialog"));
            dlg->accept();
            return dlg->result();
        });
        const int before = seats().GetCount();
        // Takes both queued answers in turn, first the menu's and then the dialog's. Each pass
        // must add exactly one seat, so the four take the hall from 254 to 258.
        map()->ShowContextMenu({}, screen(step.x, step.y));
        settle();
        check(seats().GetCount() == before + 1, "a seat was not added");
        first = false;
    }
    grabWindow(QStringLiteral("seats-added"));
}

// "移動", then the free seat dragged down and to the right.
void Session::moveSeat()
{
    // The free seat is known by its row number 0, the others having numbered rows. The last such
    // seat in the table is taken.
    int free = -1;
    for (int i = 0; i < seats().GetCount(); ++i) {
        if (seats().SeatAt(i).rowNo == 0)
            free = i;
    }
    check(free >= 0, "the free seat is missing");
    if (free < 0)
        return;
    // A copy, because the drag changes the record in the table and the check needs the old
    // position.
    const SeatRecord seat = seats().SeatAt(free);
    // Switches the map to moving seats. Without it the drag would draw a rubber band, as it does
    // in deleteBand().
    click(1226);
    // Moves the seat by 20 across and 40 down in world units: one at (250, 30) is gripped at (255,
    // 34) and let go at (275, 74).
    drag(screen(seat.x + 5, seat.y + 4), screen(seat.x + 25, seat.y + 44));
    check(seats().SeatAt(free).y != seat.y, "the seat did not move");
    grabWindow(QStringLiteral("seat-moved"));
}

// The name typed here is the one reopen() looks for in the list of halls, so the two must be
// changed together.
void Session::rename()
{
    m_dialogs.QueueDialog([this](QDialog *dlg) {
        auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("name"));
        if (!name) {
            check(false, "the rename dialog did not open");
            return int(QDialog::Rejected);
        }
        name->setText(QStringLiteral("みなと劇場"));
        grab(dlg, QStringLiteral("rename-dialog"));
        dlg->accept();
        return dlg->result();
    });
    click(1099);
    check(panel()->HallNameLabel()->text() == QStringLiteral("みなと劇場"),
          "the hall was not renamed");
    grabWindow(QStringLiteral("renamed"));
}

// Save, close, and open the hall again from the start dialog.
void Session::reopen()
{
    // Copied before the close empties the table. The empty table is checked as well, so a match at
    // the end can only come from seats that were loaded again.
    const std::vector<SeatRecord> before = seats().Seats();
    run(cmd::FileSave); // the question is answered Yes
    run(cmd::FileClose);
    check(seats().GetCount() == 0, "the hall did not close");
    grabWindow(QStringLiteral("closed"));
    m_dialogs.QueueDialog(ShotSession::ChooseStart(ui::CNewFileDlg::kOpenHall));
    m_dialogs.QueueDialog([this](QDialog *dlg) {
        if (auto *list = dlg->findChild<QListWidget *>()) {
            // The match is exact, so the hall's earlier name, "みなと小劇場", is not taken for it.
            const auto items = list->findItems(QStringLiteral("みなと劇場"), Qt::MatchExactly);
            if (!items.isEmpty())
                list->setCurrentItem(items.front());
        }
        grab(dlg, QStringLiteral("open-dialog"));
        dlg->accept();
        return dlg->result();
    });
    run(cmd::FileNew);
    // The counts are compared first, which keeps the index into the saved copy in range. Seats are
    // paired by index, so they must also come back in the same order. Position, floor, row and
    // seat number count; the selection does not.
    bool same = seats().GetCount() == static_cast<int>(before.size());
    for (int i = 0; same && i < seats().GetCount(); ++i) {
        const SeatRecord &a = seats().SeatAt(i);
        const SeatRecord &b = before[static_cast<size_t>(i)];
        same = a.x == b.x && a.y == b.y && a.floor == b.floor && a.rowNo == b.rowNo &&
               a.seatNo == b.seatNo;
    }
    check(same, "the reopened hall differs from the one saved");
    grabWindow(QStringLiteral("reopened"));
}

void Session::Run()
{
    // Must come first: every helper that goes through panel() needs the SeatCreation panel.
    m_shots.View()->SetMode(SeatCreation);
    createHall();
    deleteBand();
    undoRedo();
    aisles();
    addSeats();
    moveSeat();
    rename();
    reopen();
    // An answer still in the queue means that a dialog or menu expected by some step never opened.
    check(m_dialogs.AllConsumed(), "a scripted answer was left over");
}

} // namespace

// The temporary Session lives until Run returns, which covers the queued answers that captured its
// address.
void TakeHallDesignShots(ShotSession &shots)
{
    Session(shots).Run();
}

} // namespace trovell
