// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SeatMapHost.h"

#include "doc/AppState.h"
#include "doc/CTavikDoc.h"
#include "view/CTavikView.h"
#include "view/MapControls.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"
#include "view/ViewFrame.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace trovell {

// Creates the seat map in a mode panel, connects it to the panel's document and view, and lays it
// out beside a fixed-width column. Data reaches the map through the context's table pointers and
// callbacks; picked seats, context points and status texts travel back through signals. A panel
// without a document or view still gets a map, with those context members left at their defaults.
SeatMapParts InstallSeatMap(ModePanel *panel, SeatMapOptions options)
{
    CTavikDoc *doc = panel->Document();
    CTavikView *view = panel->View();

    SeatMapParts parts;
    auto *map = new SeatMapWnd(panel);
    map->setObjectName(QStringLiteral("seatMap"));
    parts.map = map;

    SeatMapContext ctx;
    if (doc) {
        ctx.seats = &doc->Seats();
        ctx.edits = doc;
        ctx.seatTypes = &doc->SeatTypes();
        ctx.playGuides = &doc->PlayGuides();
    }
    ctx.colors = &CurrentAppState().m_settings;
    if (view) {
        // The callbacks hold the raw view pointer and ask it at each call, so the view must
        // outlive the map's use of them. The signal connections below name the view as receiver
        // and end by themselves when it is destroyed.
        ctx.mode = [view] { return view->GetMode(); };
        ctx.showSeatNumbers = [view] { return !view->IsSeatNumberHidden(); };
        ctx.showPlayGuides = [view] { return !view->IsPlayGuideHidden(); };
        ctx.showSeatTypes = [view] { return !view->IsSeatTypeColorHidden(); };
        QObject::connect(map, &SeatMapWnd::seatPicked, view,
                         [view](int index) { view->SeatPicked(index); });
        QObject::connect(map, &SeatMapWnd::contextPoint, view,
                         [view](const QPoint &world) { view->SetRightClickPoint(world); });
        QObject::connect(map, &SeatMapWnd::statusText, view, [view](int pane, const QString &text) {
            if (ViewFrame *frame = view->Frame())
                frame->SetStatusText(pane, text);
        });
    }
    map->SetContext(std::move(ctx));

    // The map takes every pixel the controls leave; the controls keep their
    // own width, whatever the window's size.
    parts.side = new QWidget(panel);
    parts.side->setObjectName(QStringLiteral("mapSide"));
    parts.side->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(kMapMargin, kMapMargin, kMapMargin, kMapMargin);
    row->setSpacing(kMapToControls);
    row->addWidget(map, 1);
    row->addWidget(parts.side, 0);

    // No layout places these two: with controls 100 pixels high the button stands at 106, and
    // without them at 0.
    int top = 0;
    if (options.controls) {
        parts.controls = new MapControls(map, parts.side);
        parts.controls->move(0, top);
        top += parts.controls->height() + 6;
    }
    if (options.moveButton) {
        auto *move = new QPushButton(QStringLiteral("移動(&G)"), parts.side);
        move->setObjectName(QStringLiteral("button1226"));
        move->setGeometry(0, top, 84, 26);
        map->BindMoveButton(move);
        parts.moveButton = move;
    }
    return parts;
}

} // namespace trovell
