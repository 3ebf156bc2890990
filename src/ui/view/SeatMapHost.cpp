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

// Keeps a child of a panel at the place its rule gives whenever the panel's
// size changes.
class Placer : public QObject
{
public:
    Placer(QWidget *panel, QWidget *child, std::function<QRect(QSize)> rule)
        : QObject(panel), m_panel(panel), m_child(child), m_rule(std::move(rule))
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
        if (m_child)
            m_child->setGeometry(m_rule(m_panel->size()));
    }

    QWidget *m_panel;
    QPointer<QWidget> m_child;
    std::function<QRect(QSize)> m_rule;
};

} // namespace

void KeepPlaced(QWidget *panel, QWidget *child, std::function<QRect(QSize)> rule)
{
    new Placer(panel, child, std::move(rule));
}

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
    KeepPlaced(panel, map, [](QSize size) {
        return QRect(kMapLeft, kMapTop, kMapWidth, std::max(0, size.height() - 2 * kMapTop));
    });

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
