#include "view/SeatMapHost.h"

#include "doc/AppState.h"
#include "doc/CTavikDoc.h"
#include "view/CTavikView.h"
#include "view/MapControls.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"
#include "view/ViewFrame.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace trovell {

namespace {

// Keeps the map at its place whenever the panel's size changes.
class MapPlacer : public QObject
{
public:
    MapPlacer(QWidget *panel, SeatMapWnd *map) : QObject(panel), m_panel(panel), m_map(map)
    {
        panel->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_panel && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        if (m_map)
            m_map->setGeometry(kMapLeft, kMapTop, kMapWidth,
                               std::max(0, m_panel->height() - 2 * kMapTop));
    }

    QWidget *m_panel;
    QPointer<SeatMapWnd> m_map;
};

} // namespace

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
        ctx.seats = &doc->m_seats;
        ctx.seatTypes = &doc->m_seatTypes;
        ctx.playGuides = &doc->m_playGuides;
    }
    ctx.colors = &CurrentAppState().m_settings;
    if (view) {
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
    if (doc) {
        QObject::connect(map, &SeatMapWnd::seatsMoved, doc, [doc] {
            doc->m_seats.BuildRowLabels();
            doc->UpdateAllViews(UpdateHint::Redraw);
        });
    }
    map->SetContext(std::move(ctx));
    new MapPlacer(panel, map);

    int top = kMapTop;
    if (options.controls) {
        parts.controls = new MapControls(map, panel);
        parts.controls->move(kPanelRightPart, top);
        top += parts.controls->height() + 6;
    }
    if (options.moveButton) {
        auto *move = new QPushButton(QStringLiteral("移動"), panel);
        move->setObjectName(QStringLiteral("button1226"));
        move->setGeometry(kPanelRightPart, top, 84, 26);
        map->BindMoveButton(move);
        parts.moveButton = move;
    }
    return parts;
}

} // namespace trovell
