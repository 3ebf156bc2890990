// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screenshots.h"
#include "doc/DocumentTestAccess.h"

#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/CTavikApp.h"
#include "ShotSession.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "model/DataPaths.h"
#include "platform/ScriptedDialogs.h"
#include "render/UiText.h"
#include "view/CTavikView.h"

#include "app/COptionsDlg.h"
#include "app/CAboutDlg.h"
#include "app/HelpWindow.h"

#include "hall/HallWizard.h"
#include "view/CNewFileDlg.h"
#include "DatabaseShots.h"
#include "HallDesignShots.h"
#include "ReservationShots.h"
#include "SalesShots.h"
#include "PrintShots.h"
#include "model/SeatGenerator.h"
#include "performance/CPerformanceDlg.h"
#include "performance/PerformancePanel.h"
#include "model/ShiftJis.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QTime>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace trovell {

namespace {

using Shots = ShotSession;

// The first hall in the hall folder, as a Shift-JIS name ("" when none).
std::string FirstHall(const std::string &dataFolder)
{
    QDir halls(QString::fromStdString(HallFolderPath(dataFolder)));
    const QStringList files = halls.entryList({QStringLiteral("*.HAL")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return {};
    return ui::ToSjis(QFileInfo(files.first()).completeBaseName());
}

void ShotMainWindow(Shots &s)
{
    const std::string hall = FirstHall(s.App().m_dataFolder);
    if (!hall.empty()) {
        s.View()->SetMode(SeatCreation);
        s.Doc()->OpenHall(hall);
    }
    s.Grab(s.Frame(), QStringLiteral("main-window"));
}

void ShotMenus(Shots &s)
{
    const QList<QAction *> menus = s.Frame()->menuBar()->actions();
    for (QAction *a : menus) {
        if (QMenu *menu = a->menu())
            s.GrabMenu(menu, QPoint(20, 20),
                       QStringLiteral("menu-") + menu->objectName().mid(4).toLower());
    }
}

void ShotSplash(Shots &s)
{
    s.Save(CSplashWnd::Picture(), QStringLiteral("splash"));
}

void ShotStartDialog(Shots &s)
{
    s.GrabNextDialog(QStringLiteral("start-dialog"));
    CommandTable::Instance().Run(cmd::FileNew);
}

void ShotFileChoice(Shots &s)
{
    s.View()->SetMode(SeatCreation);
    s.GrabNextDialog(QStringLiteral("file-choice-halls"));
    s.Doc()->OpenFile();
}

void ShotHallWizard(Shots &s)
{
    s.Dialogs().QueueDialog(ShotSession::ChooseStart(ui::CNewFileDlg::kNewHall));
    s.Dialogs().QueueDialog([&s](QDialog *dlg) {
        auto *wizard = qobject_cast<ui::CHallWizard *>(dlg);
        if (!wizard)
            return int(QDialog::Rejected);
        s.Grab(wizard, QStringLiteral("hall-wizard-1-name"));
        wizard->PageHall()->NameEdit()->setText(QStringLiteral("市民ホール"));
        wizard->next();
        // Floor 1 as the user types it, then floor 2 with its seats suggested
        // from floor 1.
        ui::CPageSeat *seats = wizard->PageSeat();
        seats->RowsEdit()->setText(QStringLiteral("12"));
        seats->SeatsEdit()->setText(QStringLiteral("24"));
        seats->OnCountEdited();
        s.Grab(wizard, QStringLiteral("hall-wizard-2-seats"));
        seats->OnFloorUp();
        seats->RowsEdit()->setText(QStringLiteral("6"));
        seats->OnCountEdited();
        seats->Control(ui::CPageSeat::kRestartRows)->click();
        s.Grab(wizard, QStringLiteral("hall-wizard-2-seats-floor2"));
        wizard->next();
        s.Grab(wizard, QStringLiteral("hall-wizard-3-finish"));
        return int(QDialog::Rejected);
    });
    CommandTable::Instance().Run(cmd::FileNew);
}

void ShotNewPerformance(Shots &s)
{
    s.Dialogs().QueueDialog(ShotSession::ChooseStart(ui::CNewFileDlg::kNewPerformance));
    s.GrabNextDialog(QStringLiteral("new-performance"));
    CommandTable::Instance().Run(cmd::FileNew);
}

// A performance of the hall with seat types and play guides given to bands of
// seats through the panel, then its two settings dialogs.
void ShotPerformancePanel(Shots &s)
{
    s.Dialogs().QueueDialog(ShotSession::ChooseStart(ui::CNewFileDlg::kNewPerformance));
    s.Dialogs().QueueDialog([](QDialog *dlg) {
        auto *details = qobject_cast<CPerformanceDlg *>(dlg);
        if (!details)
            return int(QDialog::Rejected);
        details->SetName(QStringLiteral("春の定期演奏会"));
        details->SetDate(QDate(2004, 5, 18));
        details->SetTime(QTime(18, 30));
        details->accept();
        return details->result();
    });
    CommandTable::Instance().Run(cmd::FileNew);
    PerformancePanel *panel = s.View()->PanelOf<PerformancePanel>(PerformanceCreation);
    SeatTable &seats = DocumentTestAccess::Seats(*s.Doc());
    if (s.View()->GetMode() != PerformanceCreation || seats.GetCount() == 0) {
        s.Fail(QStringLiteral("no performance to picture"));
        return;
    }

    const char *guides[] = {"チケットセンター", "プレイガイドA", "劇場窓口"};
    for (int i = 0; i < 3; ++i) {
        PlayGuideEntry g;
        s.Doc()->PlayGuides().GetPlayGuide(i, g);
        g.used = 1;
        SetText(g.name, ui::ToSjis(QString::fromUtf8(guides[i])));
        DocumentTestAccess::PlayGuides(*s.Doc()).SetPlayGuide(g, i);
    }
    panel->RefreshFromDocument();

    // Bands by row: list positions 1 SS席, 2 S席, 3 A席, 4 B席; the first seats of
    // each row go to play guides 1 to 3.
    auto assign = [&](auto pick, auto apply) {
        seats.SetCurrent(-1);
        seats.ClearSelection();
        for (int i = 0; i < seats.GetCount(); ++i) {
            if (pick(seats.SeatAt(i)))
                seats.SetSelected(i, 1);
        }
        apply();
    };
    for (int band = 1; band <= 4; ++band) {
        assign(
            [band](const SeatRecord &r) {
                const int row = r.floor == 1 ? r.rowNo : 12 + r.rowNo;
                return std::min(4, 1 + (row - 1) / 4) == band;
            },
            [&] { panel->AssignSeatType(band); });
    }
    for (int guide = 1; guide <= 3; ++guide) {
        assign(
            [guide](const SeatRecord &r) {
                return r.floor == 1 && r.seatNo <= 3 && r.rowNo % 3 == guide - 1;
            },
            [&] { panel->AssignPlayGuide(guide); });
    }
    seats.ClearSelection();
    s.Doc()->UpdateAllViews(UpdateHint::Reload);
    seats.SetCurrent(30);
    for (int i = 31; i < 36; ++i)
        seats.SetSelected(i, 1);
    s.View()->SeatPicked(30);
    s.Grab(s.Frame(), QStringLiteral("performance-panel"));

    s.GrabNextDialog(QStringLiteral("seat-type-settings"));
    panel->findChild<QAbstractButton *>(QStringLiteral("button1044"))->click();
    s.GrabNextDialog(QStringLiteral("play-guide-settings"));
    panel->findChild<QAbstractButton *>(QStringLiteral("button1118"))->click();
    seats.ClearSelection();
}

void ShotOptions(Shots &s)
{
    s.GrabNextDialog(QStringLiteral("options"));
    CommandTable::Instance().Run(cmd::Options);
    // The same with the halls and performances in a database of a service.
    AppSettings &settings = s.App().m_settings;
    const AppSettings before = settings;
    settings.useDatabase = true;
    settings.connection = "service=box-office";
    s.GrabNextDialog(QStringLiteral("options-database"));
    CommandTable::Instance().Run(cmd::Options);
    settings = before;
}

void ShotAbout(Shots &s)
{
    s.GrabNextDialog(QStringLiteral("about"));
    CommandTable::Instance().Run(cmd::AppAbout);
}

// The help window: its contents page, the page of help topic 4 "画面の説明" and
// the keyword index filtered by a reading.
void ShotHelp(Shots &s)
{
    const QString start = QString::fromStdString(s.App().m_startFolder);
    if (!ShowHelpContents(start)) {
        QString path;
        HelpAvailable(start, &path);
        s.Fail(QStringLiteral("no help pages at ") + path);
        return;
    }
    HelpWindow *help = HelpWindow::Instance();
    help->resize(920, 680);
    s.Grab(help, QStringLiteral("help-contents"));
    ShowHelpContext(start, kHelpScreensTopic, s.Frame());
    s.Grab(help, QStringLiteral("help-screens"));
    ShowHelpIndex(start);
    help->KeywordFilter()->setText(QStringLiteral("せきしゅ"));
    s.Grab(help, QStringLiteral("help-index"));
    help->KeywordFilter()->clear();
    // A page with pictures: the walk-through of the first steps.
    s.Check(help->ShowPage(QStringLiteral("intro.html#step3")),
            QStringLiteral("the help page intro.html did not open"));
    s.Grab(help, QStringLiteral("help-intro"));
    HelpWindow::Destroy();
}

// A generated hall of three floors with two aisles through every row, on the
// seat-creation map at 100 % and at 400 %.
void ShotSeatMapHall(Shots &s)
{
    CTavikDoc *doc = s.Doc();
    SeatTable &t = DocumentTestAccess::Seats(*doc);
    t.RemoveAllSeats();
    t.ClearUndo();
    t.ResetHeader();
    HallHeader header;
    t.GetHeader(header);
    SetText(header.hallName, sjis::Text("市民ホール"));
    t.SetHeader(header);
    FloorLayouts floors{};
    floors[0] = {16, 28, NamingAlphabet, NamingNumber, false};
    floors[1] = {6, 24, NamingNumber, NamingNumber, true};
    floors[2] = {4, 20, NamingHiragana, NamingNumber, true};
    GenerateSeats(t, floors);
    s.View()->SetMode(SeatCreation);
    // Aisles right of seats 7 and 21 of the front row, on every floor.
    for (int seat : {6, 20}) {
        t.SetCurrent(seat);
        doc->OnAisleRight(AisleAllFloors);
    }
    t.SetCurrent(-1);
    t.ClearUndo();
    doc->UpdateAllViews(UpdateHint::Reload);
    s.Grab(s.Frame(), QStringLiteral("seat-map-hall-100"));
    if (SeatMapWnd *map = s.View()->CurrentPanel()->Map()) {
        map->SetZoom(4.0);
        s.Grab(s.Frame(), QStringLiteral("seat-map-hall-400"));
    }
}

// The same hall as a performance on the reservation map: seat types by rows,
// three play guides, some seats sold, one seat current and a few selected.
void ShotSeatMapPerformance(Shots &s)
{
    CTavikDoc *doc = s.Doc();
    SeatTable &t = DocumentTestAccess::Seats(*doc);
    HallHeader header;
    t.GetHeader(header);
    SetText(header.performanceName, sjis::Text("夏の演奏会"));
    SetText(header.performanceDate, "20250720");
    SetText(header.startTime, "1830");
    header.seatingKind = ReservedSeating;
    t.SetHeader(header);
    DocumentTestAccess::SeatTypes(*doc).ResetSeatTypes(ReservedSeating);
    DocumentTestAccess::PlayGuides(*doc).ResetPlayGuides();
    for (int i = 0; i < t.GetCount(); ++i) {
        SeatRecord seat = t.SeatAt(i);
        const int row = seat.rowNo;
        seat.seatType = seat.floor == 1 ? (row <= 3 ? 0 : row <= 9 ? 1 : 2) : 3;
        seat.playGuide = seat.floor == 1 && row >= 12 ? (seat.seatNo <= 14 ? 0 : 1)
                         : seat.floor == 3            ? 6
                                                      : -1;
        seat.reservationMethod = (i * 7) % 10 < 3 ? ReservationPhone : ReservationNone;
        seat.selected = 0;
        t.PutSeat(seat, i, 0);
    }
    for (int i : {40, 41, 42})
        t.SetSelected(i, 1);
    t.SetCurrent(38);
    t.ClearUndo();
    s.View()->SetMode(Reservation);
    doc->UpdateTitle();
    doc->UpdateAllViews(UpdateHint::Reload);
    s.Grab(s.Frame(), QStringLiteral("seat-map-performance"));
}

// Finding a seat and selling a band of seats on that performance.
void ShotReservation(Shots &s)
{
    TakeReservationShots(s);
}

// The totals of that performance and the extraction of its list.
void ShotSales(Shots &s)
{
    TakeSalesShots(s);
}

// The print preview of the performance's chart and list.
void ShotPrintPreview(Shots &s)
{
    TakePrintShots(s);
}

// The hall-design session: from a new hall to the reopened one.
void ShotHallDesign(Shots &s)
{
    TakeHallDesignShots(s);
}

// The file choice over a database holding the start folder's halls and
// performances.
void ShotDatabase(Shots &s)
{
    TakeDatabaseShots(s);
}

// Every screen, in the order they are taken. Add a screen by writing a
// function above and naming it here.
const std::vector<void (*)(Shots &)> kScreens = {
    ShotMainWindow,
    ShotMenus,
    ShotSplash,
    ShotStartDialog,
    ShotFileChoice,
    ShotHallWizard,
    ShotNewPerformance,
    ShotPerformancePanel,
    ShotOptions,
    ShotAbout,
    ShotHelp,
    ShotSeatMapHall,
    ShotSeatMapPerformance,
    ShotReservation,
    ShotSales,
    ShotPrintPreview,
    ShotDatabase,
    ShotHallDesign,
};

} // namespace

int RunScreenshots(const QString &dir, QSize windowSize)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "trovell: cannot make %s\n", qPrintable(dir));
        return 1;
    }
    ui::ScriptedDialogs dialogs;
    CTavikApp app;
    CTavikApp::StartOptions options;
    options.showSplash = false;
    options.showMaximized = false;
    options.sendNewCommand = false;
    if (!app.InitInstance(options))
        return 1;
    app.MainFrame()->resize(windowSize);

    ShotSession shots(app, dialogs, QDir(dir));
    for (auto screen : kScreens)
        screen(shots);
    // The pictures were taken in a throw-away folder; nothing is saved there.
    DocumentTestAccess::Seats(*app.Document()).ClearUndo();
    return shots.Failures() == 0 ? 0 : 1;
}

} // namespace trovell
