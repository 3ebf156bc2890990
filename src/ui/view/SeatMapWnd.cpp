// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SeatMapWnd.h"

#include "model/Settings.h"
#include "doc/CommandIds.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "doc/Dialogs.h"
#include "doc/SeatEdits.h"
#include "render/UiText.h"
#include "model/EditMode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace trovell {

namespace {

// Above this many changed seats a whole repaint is cheaper than one per seat.
constexpr int kMaxSeatUpdates = 400;
constexpr int kTipHideMs = 1000;
// Beyond every 32-bit seat position.
constexpr int64_t kBandReach = int64_t(1) << 33;

QString TipHtml(const QString &text)
{
    // Names come from the files: show them as they are, never as markup.
    QString html = text.toHtmlEscaped();
    // Escaping has to come first: the other way round the inserted breaks would be escaped and
    // shown as text. TipText separates its lines with this pair.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(html);
}

} // namespace

// Sets up the scroll area without a table, so the map can be shown before SetContext is called.
// The scroll bars start hidden with an empty range and are given real ones by updateScrollBars.
SeatMapWnd::SeatMapWnd(QWidget *owner, int id) : QAbstractScrollArea(owner)
{
    if (id != 0)
        setObjectName(QString::number(id));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, 0);
        bar->setPageStep(100);
        bar->setSingleStep(10);
        bar->setValue(0);
    }
    // The actions are watched, and not the value: Qt sends actionTriggered before it applies the
    // new value, so onScrollAction can pan first and then put the slider where the pan really
    // ended.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Vertical, action); });
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("座席表"));
    setAccessibleDescription(
        QStringLiteral("矢印キーで隣の座席へ移り、Shift と矢印キーで選択を広げます"));
    // Without tracking, moves come only while a button is down, and neither the tip nor the
    // coordinates in the status text would follow the mouse.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    // Qt does not clear the area before paintEvent, which therefore has to cover every pixel it is
    // asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);

    // Above the viewport, so that it is no part of the drawing, and letting
    // the mouse through to the seats under it.
    m_floorTag = new QLabel(this);
    m_floorTag->setObjectName(QStringLiteral("floorTag"));
    m_floorTag->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_floorTag->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(255, 255, 255, 210); color: #505050;"
                       " border: 1px solid #b4b4b4; padding: 1px 4px; }"));
    m_floorTag->hide();
}

SeatMapWnd::~SeatMapWnd() = default;

// The index is dropped because it may describe another table. The remembered extent needs no
// reset, since its key names the table and its identity. The geometry keeps its old extent until
// the next SetZoom.
void SeatMapWnd::SetContext(SeatMapContext context)
{
    m_ctx = std::move(context);
    m_index.Invalidate();
    updateAll();
}

int SeatMapWnd::mode() const
{
    return m_ctx.mode ? m_ctx.mode() : SeatCreation;
}

int SeatMapWnd::seatCount() const
{
    return m_ctx.seats ? m_ctx.seats->GetCount() : 0;
}

SeatMapScene SeatMapWnd::scene() const
{
    SeatMapScene s;
    s.seats = m_ctx.seats;
    s.seatTypes = m_ctx.seatTypes;
    s.playGuides = m_ctx.playGuides;
    if (m_ctx.colors)
        s.colors = SeatMapColors::From(*m_ctx.colors);
    s.mode = mode();
    s.showSeatNumbers = m_ctx.showSeatNumbers ? m_ctx.showSeatNumbers() : true;
    s.showPlayGuides = m_ctx.showPlayGuides ? m_ctx.showPlayGuides() : true;
    s.showSeatTypes = m_ctx.showSeatTypes ? m_ctx.showSeatTypes() : true;
    s.floor = m_floor;
    return s;
}

// Brings m_index up to the table's present state. Call it before reading the index, since the
// seats may have changed in between.
void SeatMapWnd::syncIndex()
{
    if (m_ctx.seats)
        m_index.Sync(*m_ctx.seats);
}

QSize SeatMapWnd::ClientSize() const
{
    return viewport()->size();
}

WorldPoint SeatMapWnd::ScreenToWorld(const QPoint &point) const
{
    QSize c = ClientSize();
    return m_geometry.ScreenToWorld(point.x(), point.y(), c.width(), c.height());
}

QPoint SeatMapWnd::WorldToScreen(int64_t wx, int64_t wy) const
{
    QSize c = ClientSize();
    ScreenPoint p = m_geometry.WorldToScreen(wx, wy, c.width(), c.height());
    return {p.x, p.y};
}

// Takes world coordinates in spite of the names px and py: they go to the index unconverted.
// Unlike hitShown it passes no floor.
int SeatMapWnd::HitTest(int px, int py)
{
    if (!m_ctx.seats)
        return -1;
    syncIndex();
    return m_index.HitTest(px, py);
}

int SeatMapWnd::hitShown(const WorldPoint &w)
{
    // A seat of a floor that is not shown cannot be pointed at, and does not
    // hide a shown seat that lies under it.
    if (!m_ctx.seats)
        return -1;
    syncIndex();
    return m_index.HitTestOnFloor(w.x, w.y, m_floor);
}

int SeatMapWnd::HighestFloor()
{
    if (!m_ctx.seats)
        return 1;
    syncIndex();
    return m_index.HighestFloor();
}

// ---- zoom, scrolling ----------------------------------------------------

WorldRect SeatMapWnd::currentExtent()
{
    const SeatTable *t = m_ctx.seats;
    if (!t)
        return {};
    // The extent follows the seats' positions and floors only: it is looked
    // for again when the layout or the floor changed.
    const ExtentKey key{t, t->GetIdentity(), t->GetLayoutRevision(), m_floor};
    if (!m_extentKnown || !(m_extentKey == key)) {
        syncIndex();
        m_extent = m_index.Extent(m_floor);
        m_extentKey = key;
        m_extentKnown = true;
    }
    return m_extent;
}

// Works out the label's size as it would be at the given zoom, on a copy of the geometry so that
// the shown view stays, and compares it with the smallest readable height. A missing table or an
// index outside it gives false.
bool SeatMapWnd::LabelReadableAt(int seatIndex, double zoom)
{
    const SeatTable *t = m_ctx.seats;
    if (!t || seatIndex < 0 || seatIndex >= t->GetCount())
        return false;
    SeatMapGeometry at = m_geometry;
    const QSize c = ClientSize();
    at.SetZoom(zoom, currentExtent(), c.width(), c.height());
    const SeatRecord &seat = t->SeatAt(seatIndex);
    // The label's box and size as the painter takes them.
    const ScreenPoint topLeft =
        at.WorldToScreen(int64_t(seat.x) + 1, int64_t(seat.y) + 1, c.width(), c.height());
    const ScreenPoint bottomRight =
        at.WorldToScreen(int64_t(seat.x) + 9, int64_t(seat.y) + 8, c.width(), c.height());
    const int boxWidth = bottomRight.x - topLeft.x;
    const int boxHeight = bottomRight.y - topLeft.y;
    // At zoom 1 the label is the seat's alone; at other zooms the row's label and a hyphen precede
    // it, which makes the text longer, such as A-12 against 12.
    const bool atOne = at.Zoom() == 1.0;
    const SeatMapPainter::LabelSize size =
        SeatMapPainter::SeatLabelSize(atOne ? 1.0 : 2.0, boxWidth, boxHeight);
    if (!size.Drawable())
        return false;
    const QString seatText = ui::FromField(seat.seatLabel);
    const QString text =
        atOne ? seatText : ui::FromField(seat.rowLabel) + QLatin1Char('-') + seatText;
    const qreal wide =
        QFontMetricsF(ui::GothicFont(size.height, size.width, 200)).horizontalAdvance(text);
    // A label wider than its box is drawn smaller, as far as it fits.
    const double shrink = wide > boxWidth && wide > 0 ? boxWidth / wide : 1.0;
    // A label 20 high in a box 40 wide, with a text 50 wide, shrinks by 0.8 to a height of 16. The
    // width must reach half the height limit.
    return size.height * shrink >= kReadableLabelHeight &&
           size.width * shrink >= kReadableLabelHeight / 2.0;
}

// Doubles the zoom, starting from the present one but at least from 1, until the label can be
// read: 1, 2, 4 and so on. It stops before a doubling that would reach the maximum, so the label
// may still be too small at the zoom returned. The zoom is only returned, not set.
double SeatMapWnd::ReadableZoom(int seatIndex)
{
    double zoom = std::max(1.0, GetZoom());
    while (!LabelReadableAt(seatIndex, zoom) && zoom * 2 < SeatMapGeometry::kMaxZoom)
        zoom *= 2;
    return zoom;
}

// Pan, zoomAt, stepTo and the end of a seat move all change the view through here, often with the
// zoom unchanged. The extent is looked up anew, so a moved seat or another floor counts from this
// call on. The geometry has to be set first, because the scroll bars and the comparison in
// updateChanged read it.
void SeatMapWnd::SetZoom(double zoom, WorldPoint *centre)
{
    const WorldRect extent = currentExtent();
    QSize c = ClientSize();
    m_geometry.SetZoom(zoom, extent, c.width(), c.height(), centre);
    updateScrollBars();
    updateChanged();
    showFloorTag();
    emit zoomChanged(m_geometry.Zoom());
}

// Only records the floor and rewrites the tag. The seats and the extent follow with the next
// SetZoom, because both the extent's key and the scene compared by updateChanged hold the floor.
void SeatMapWnd::SetFloor(int floor)
{
    m_floor = floor;
    showFloorTag();
}

QString SeatMapWnd::FloorText() const
{
    return m_floor > 0 ? QStringLiteral("表示中: %1階").arg(m_floor)
                       : QStringLiteral("表示中: 全階");
}

void SeatMapWnd::showFloorTag()
{
    m_floorTag->setText(FloorText());
    m_floorTag->adjustSize();
    const QRect area = viewport()->geometry();
    // QRect::right() is the last pixel inside, hence the + 1. For a viewport 800 wide from 0 and a
    // tag 80 wide, x is 716 and 4 pixels stay free.
    m_floorTag->move(area.right() + 1 - m_floorTag->width() - 4, area.top() + 4);
    m_floorTag->setVisible(seatCount() > 0);
    m_floorTag->raise();
}

void SeatMapWnd::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    showFloorTag();
}

// Moves the viewport's centre by world units and sets the same zoom again, which also refreshes
// the scroll bars and asks for the redraw.
void SeatMapWnd::Pan(int64_t dx, int64_t dy)
{
    WorldPoint c = m_geometry.Viewport().Centre();
    c.x += dx;
    c.y += dy;
    SetZoom(GetZoom(), &c);
}

// Copies the geometry's scroll state to the two bars and remembers how many world units one bar
// position stands for, which onScrollAction needs to turn a slider position back.
void SeatMapWnd::updateScrollBars()
{
    SeatMapGeometry::ScrollBars bars = m_geometry.ComputeScrollBars();
    if (!bars.valid)
        return;
    auto apply = [](QScrollBar *bar, const ScrollBarState &s) {
        // Setting the range and the value must not report back as if the user had scrolled.
        QSignalBlocker block(bar);
        bar->setRange(0, std::max(0, s.range - s.page));
        bar->setPageStep(std::max(1, s.page));
        // Ten world units in bar positions: 2 at a unit of 4, and at least 1 for units above 10.
        bar->setSingleStep(static_cast<int>(std::max<int64_t>(1, 10 / s.unit)));
        bar->setValue(s.pos);
    };
    m_scrollUnit[0] = bars.horizontal.unit;
    m_scrollUnit[1] = bars.vertical.unit;
    apply(horizontalScrollBar(), bars.horizontal);
    apply(verticalScrollBar(), bars.vertical);
    setHorizontalScrollBarPolicy(bars.horizontal.visible ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars.vertical.visible ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
}

// Turns what the user did on a bar into a pan in world units: 10 for an arrow, half the viewport
// for a page, and for a dragged slider the way from the present offset to the slider's.
void SeatMapWnd::onScrollAction(Qt::Orientation orientation, int action)
{
    const bool horizontal = orientation == Qt::Horizontal;
    QScrollBar *bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const WorldRect &vp = m_geometry.Viewport();
    const WorldRect &ext = m_geometry.Extent();
    const int64_t half = (horizontal ? vp.Width() : vp.Height()) / 2;
    const int64_t offset = horizontal ? vp.left - ext.left : vp.top - ext.top;
    // A bar over a very wide extent counts several world units a position.
    const int64_t unit = m_scrollUnit[horizontal ? 0 : 1];
    int64_t d = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: d = -10; break;
    case QAbstractSlider::SliderSingleStepAdd: d = 10; break;
    case QAbstractSlider::SliderPageStepSub: d = -half; break;
    case QAbstractSlider::SliderPageStepAdd: d = half; break;
    // A slider at 30 with a unit of 4 means 120 units from the extent's edge; at a present offset
    // of 100 the pan is 20.
    case QAbstractSlider::SliderMove: d = int64_t(bar->sliderPosition()) * unit - offset; break;
    default: return;
    }
    if (horizontal)
        Pan(d, 0);
    else
        Pan(0, d);
    const WorldRect &now = m_geometry.Viewport();
    // The pan may have been cut at the extent's edge, so the slider is set from the viewport that
    // resulted; otherwise Qt would go on to apply the position it had computed itself.
    bar->setSliderPosition(
        static_cast<int>((horizontal ? now.left - ext.left : now.top - ext.top) / unit));
}

void SeatMapWnd::scrollContentsBy(int, int)
{
    // Scrolling goes through Pan, which redraws; nothing is shifted here.
}

// Multiplies the zoom, and ignores the step when the result is not strictly between the two
// limits.
void SeatMapWnd::zoomAt(const QPoint &pos, double factor)
{
    const double zoom = GetZoom() * factor;
    if (!(zoom > SeatMapGeometry::kMinZoom && zoom < SeatMapGeometry::kMaxZoom))
        return;
    QSize c = ClientSize();
    // With an empty window the pointer's share of it would be a division by zero, so the zoom is
    // set without a centre.
    if (c.isEmpty() || m_geometry.Viewport().IsEmpty()) {
        SetZoom(zoom);
        return;
    }
    // Keep the world point under the pointer where it is: the new viewport's
    // left and top are placed so, and the centre handed over gives exactly them.
    const WorldRect &vp = m_geometry.Viewport();
    const WorldRect &ext = m_geometry.Extent();
    const int64_t vw = static_cast<int64_t>(static_cast<double>(ext.Width()) / zoom + 0.5);
    const int64_t vh = static_cast<int64_t>(static_cast<double>(ext.Height()) / zoom + 0.5);
    const double fx = static_cast<double>(pos.x()) / c.width();
    const double fy = static_cast<double>(pos.y()) / c.height();
    // The point under the pointer is left + fx * width, before and after. With left 0, width 400
    // and the pointer in the middle, a new width of 200 gives left 100 and centre 200.
    const double left = static_cast<double>(vp.left) + fx * static_cast<double>(vp.Width()) -
                        fx * static_cast<double>(vw);
    const double top = static_cast<double>(vp.top) + fy * static_cast<double>(vp.Height()) -
                       fy * static_cast<double>(vh);
    WorldPoint centre{std::llround(left) + vw / 2, std::llround(top) + vh / 2};
    SetZoom(zoom, &centre);
}

// With Ctrl the wheel zooms at the pointer, otherwise it pans. Both keep what a small turn leaves
// over in a member, so that the fine steps of a touchpad add up.
void SeatMapWnd::wheelEvent(QWheelEvent *event)
{
    QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        m_wheelZoom += angle.y() != 0 ? angle.y() : angle.x();
        const QPoint pos = event->position().toPoint();
        // 120 is Qt's angle for one notch. Turns of 50, 50 and 50 make one doubling and leave 30.
        // A notch is used up even if zoomAt ignores it at a limit.
        while (m_wheelZoom >= 120) {
            m_wheelZoom -= 120;
            zoomAt(pos, 2.0);
        }
        while (m_wheelZoom <= -120) {
            m_wheelZoom += 120;
            zoomAt(pos, 0.5);
        }
        event->accept();
        return;
    }
    QSize c = ClientSize();
    const WorldRect &vp = m_geometry.Viewport();
    if (vp.IsEmpty() || c.isEmpty()) {
        event->ignore();
        return;
    }
    // Pixels to scroll: the touchpad's own, or three lines of 20 pixels a notch.
    QPointF pixels = event->pixelDelta().isNull()
                         ? QPointF(angle) / 120.0 * (QApplication::wheelScrollLines() * 20)
                         : QPointF(event->pixelDelta());
    if (event->modifiers() & Qt::ShiftModifier && pixels.x() == 0)
        pixels = QPointF(pixels.y(), 0);
    // Pixels become world units by the viewport's share: 60 pixels in a window 800 wide over 400
    // units are 30. The sign is reversed, since turning the wheel up gives a positive delta and
    // has to lessen the viewport's top.
    m_wheelPan[0] -= pixels.x() * static_cast<double>(vp.Width()) / c.width();
    m_wheelPan[1] -= pixels.y() * static_cast<double>(vp.Height()) / c.height();
    // Kept inside what a pan can take; the extent bounds the pan anyway.
    const double most = 1e15;
    m_wheelPan[0] = std::clamp(m_wheelPan[0], -most, most);
    m_wheelPan[1] = std::clamp(m_wheelPan[1], -most, most);
    // The cast cuts toward zero and the rest is carried over: -2.7 pans by -2 and keeps -0.7 for
    // the next event.
    const int64_t dx = static_cast<int64_t>(m_wheelPan[0]);
    const int64_t dy = static_cast<int64_t>(m_wheelPan[1]);
    m_wheelPan[0] -= static_cast<double>(dx);
    m_wheelPan[1] -= static_cast<double>(dy);
    if (dx != 0 || dy != 0)
        Pan(dx, dy);
    event->accept();
}

// ---- painting -------------------------------------------------------------

void SeatMapWnd::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const SeatMapScene s = scene();
    syncIndex();
    const QSize client = ClientSize();
    const QRegion &region = event->region();
    std::vector<QRect> areas;
    if (region.rectCount() > 16)
        areas.push_back(region.boundingRect());
    else
        areas.assign(region.begin(), region.end());
    // The map is drawn into an image of its own and copied to the screen: in
    // an image the painter writes cells, marks and dots straight into the
    // pixels and keeps what it drew at the smallest zooms. A screen with more
    // pixels than points is drawn on directly, at its full resolution.
    if (viewport()->devicePixelRatioF() == 1.0) {
        // After a change of size the new image holds nothing useful yet; that does not matter,
        // because only the areas painted just now are copied from it.
        if (m_canvas.size() != client)
            m_canvas = QImage(client, QImage::Format_RGB32);
        {
            // This painter has to end before the image is read below, hence the block around it.
            QPainter canvas(&m_canvas);
            for (const QRect &r : areas)
                m_painter.Paint(canvas, s, m_geometry, client, r, m_index);
        }
        for (const QRect &r : areas)
            painter.drawImage(r.topLeft(), m_canvas, r);
    } else {
        m_canvas = QImage();
        for (const QRect &r : areas)
            m_painter.Paint(painter, s, m_geometry, client, r, m_index);
    }
    // Marks, move outline and band are drawn with the viewport's painter after the map, so they
    // lie over it and do not enter m_canvas.
    if (!m_entered.empty()) {
        const QRect bounds = region.boundingRect();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kEnteredMark));
        for (const int index : m_entered) {
            if (index < 0 || index >= seatCount())
                continue;
            const SeatRecord &seat = m_ctx.seats->SeatAt(index);
            if (s.floor != 0 && seat.floor != s.floor)
                continue;
            const QRect cell = SeatMapPainter::CellRect(m_geometry, client, seat.x, seat.y);
            if (!cell.intersects(bounds))
                continue;
            // In the cell's lower right, so that the seat's label stays readable.
            const int small = std::min(cell.width(), cell.height());
            // For a cell of 40 by 32 pixels the mark is 16 across and 3 from the edges; tiny cells
            // still get 3 pixels with a margin of 1.
            const int side = std::max(3, small / 2);
            const int inset = std::max(1, small / 10);
            painter.drawEllipse(QRect(cell.right() - inset - side + 1,
                                      cell.bottom() - inset - side + 1, side, side));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
    }
    if (m_outlineSeat >= 0 && m_outlineSeat < seatCount()) {
        const SeatRecord &seat = m_ctx.seats->SeatAt(m_outlineSeat);
        SeatMapPainter::DrawMoveOutline(painter, s.colors, m_geometry, client, seat.x, seat.y);
    }
    if (m_bandShown)
        SeatMapPainter::DrawBand(painter, m_shownBand);

    // Painted after a change that needs the whole map (a switch, a colour, the
    // layout, the size) without being asked for: the whole map painted shows
    // it, a part asks for the rest. A part painted with another current seat
    // than the map last asked for leaves that seat to be redrawn at the next
    // update.
    const Shown now = shownNow();
    if (!sameDrawing(now)) {
        if (QRegion(viewport()->rect()).subtracted(region).isEmpty()) {
            m_shown = now;
            m_drawnCurrents.clear();
        } else {
            updateAll();
        }
    } else if (now.current != m_shown.current &&
               std::find(m_drawnCurrents.begin(), m_drawnCurrents.end(), now.current) ==
                   m_drawnCurrents.end()) {
        m_drawnCurrents.push_back(now.current);
        // Bounds the list: rather than remember more than 64 seats, the whole map is asked for,
        // which empties the list.
        if (m_drawnCurrents.size() > 64)
            updateAll();
    }
}

// The marks are not part of what sameDrawing compares, so updateChanged would not notice them; the
// whole viewport is therefore asked for. The indexes need no check here, as paintEvent skips those
// outside the table.
void SeatMapWnd::SetEnteredSeats(std::vector<int> seats)
{
    if (seats == m_entered)
        return;
    m_entered = std::move(seats);
    viewport()->update();
}

// Takes a picture of what sameDrawing compares. The entries' colours are held besides the table
// pointers, since a table can change its colours behind the same pointer.
SeatMapWnd::Shown SeatMapWnd::shownNow() const
{
    Shown now;
    now.valid = true;
    now.scene = scene();
    now.entries = EntryColours(now.scene.seatTypes, now.scene.playGuides);
    if (const SeatTable *t = m_ctx.seats) {
        now.table = t;
        now.identity = t->GetIdentity();
        now.layoutRevision = t->GetLayoutRevision();
        now.revision = t->GetRevision();
        now.current = t->GetCurrent();
        now.rowLabels = t->RowLabels().size();
    }
    now.zoom = m_geometry.Zoom();
    now.viewport = m_geometry.Viewport();
    now.client = ClientSize();
    return now;
}

// Whether the map drawn now differs from what it last asked for only in seats
// the table lists as changed in place and in the current seat.
bool SeatMapWnd::sameDrawing(const Shown &now) const
{
    const Shown &was = m_shown;
    const SeatMapScene &a = was.scene;
    const SeatMapScene &b = now.scene;
    const bool sameColours =
        a.colors.seatName == b.colors.seatName && a.colors.seatFrame == b.colors.seatFrame &&
        a.colors.select == b.colors.select && a.colors.multiSelect == b.colors.multiSelect &&
        a.colors.sold == b.colors.sold;
    const bool sameEntries =
        std::equal(std::begin(was.entries.seatTypes), std::end(was.entries.seatTypes),
                   std::begin(now.entries.seatTypes)) &&
        std::equal(std::begin(was.entries.playGuides), std::end(was.entries.playGuides),
                   std::begin(now.entries.playGuides));
    // A revision lower than the remembered one fails too, because ChangedSince is asked for what
    // came after that one. A higher revision or another current seat does not fail here:
    // updateChanged handles those seat by seat.
    return was.valid && now.valid && was.table == now.table && was.identity == now.identity &&
           was.layoutRevision == now.layoutRevision && was.revision <= now.revision &&
           was.rowLabels == now.rowLabels && a.seatTypes == b.seatTypes &&
           a.playGuides == b.playGuides && sameColours && sameEntries && a.mode == b.mode &&
           a.showSeatNumbers == b.showSeatNumbers && a.showPlayGuides == b.showPlayGuides &&
           a.showSeatTypes == b.showSeatTypes && a.floor == b.floor && was.zoom == now.zoom &&
           was.viewport == now.viewport && was.client == now.client;
}

// Remembers the state at the time of asking and not of painting, so a change made before the paint
// event arrives is still found by updateChanged or paintEvent.
void SeatMapWnd::updateAll()
{
    viewport()->update();
    m_shown = shownNow();
    m_drawnCurrents.clear();
}

// Asks for as little redrawing as it can: single seats when only listed seats and the current one
// changed, otherwise the whole viewport. The edits and view changes in this class end here or in
// updateAll.
void SeatMapWnd::updateChanged()
{
    const Shown now = shownNow();
    if (!now.table || !sameDrawing(now)) {
        updateAll();
        return;
    }
    m_changed.clear();
    if (!now.table->ChangedSince(m_shown.revision, m_changed)) {
        updateAll();
        return;
    }
    // The list may name a seat twice; sorted and made unique, it counts each seat once toward the
    // limit.
    std::sort(m_changed.begin(), m_changed.end());
    m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
    if (m_changed.size() > std::size_t(kMaxSeatUpdates)) {
        updateAll();
        return;
    }
    for (const int32_t i : m_changed)
        updateSeat(i);
    // Both seats look different now: the one that stopped being current and the one that became
    // it. Either may be -1, which updateSeat skips.
    if (now.current != m_shown.current) {
        updateSeat(m_shown.current);
        updateSeat(now.current);
    }
    // Seats that a partial paint drew as current, which the remembered state does not know about.
    for (const int i : m_drawnCurrents)
        updateSeat(i);
    m_drawnCurrents.clear();
    m_shown = now;
}

// Does nothing for an index outside the table, so callers can pass -1 for no seat.
void SeatMapWnd::updateSeat(int index)
{
    if (index < 0 || index >= seatCount())
        return;
    const SeatRecord &s = m_ctx.seats->SeatAt(index);
    viewport()->update(SeatMapPainter::DirtyRect(m_geometry, ClientSize(), s.x, s.y));
}

// Asks for the four one-pixel edges only, so that a large band does not repaint the seats inside
// it on each mouse move. A drag calls it for the old band and for the new one.
void SeatMapWnd::updateBandOutline(const QRect &band)
{
    if (band.isNull())
        return;
    QRegion r;
    r += QRect(band.left(), band.top(), band.width(), 1);
    r += QRect(band.left(), band.bottom(), band.width(), 1);
    r += QRect(band.left(), band.top(), 1, band.height());
    r += QRect(band.right(), band.top(), 1, band.height());
    viewport()->update(r);
}

// ---- current seat and selection --------------------------------------------

void SeatMapWnd::setCurrentSeat(int oldIndex, int newIndex)
{
    if (m_ctx.edits)
        m_ctx.edits->SetCurrentSeat(newIndex >= 0 ? newIndex : -1);
    updateSeat(oldIndex);
    updateChanged();
}

void SeatMapWnd::setSelected(int index, int value)
{
    if (m_ctx.edits)
        m_ctx.edits->SetSeatSelected(index, value);
    updateChanged();
}

void SeatMapWnd::clearSelection()
{
    if (m_ctx.edits)
        m_ctx.edits->ClearSelection();
    updateChanged();
}

void SeatMapWnd::selectBand(const WorldPoint &from, const WorldPoint &to)
{
    const int64_t x1 = std::min(from.x, to.x), x2 = std::max(from.x, to.x);
    const int64_t y1 = std::min(from.y, to.y), y2 = std::max(from.y, to.y);
    syncIndex();
    // The seats whose point (X + 3, Y + 3) lies in the band: those at X from
    // x1 - 3 to x2 - 3. Positions are 32-bit, so the band can be cut to just
    // beyond their range first.
    auto near = [](int64_t v) { return std::clamp<int64_t>(v, -kBandReach, kBandReach) - 3; };
    m_banded.clear();
    m_index.SeatsIn(near(x1), near(y1), near(x2), near(y2), m_floor, m_banded);
    if (m_ctx.edits)
        m_ctx.edits->SelectSeats(m_banded);
    updateChanged();
}

bool SeatMapWnd::insideSelectedSeat(const WorldPoint &w)
{
    // A seat of a floor that is not shown cannot be pointed at.
    syncIndex();
    std::vector<int32_t> near;
    // Takes the seats whose position lies up to 10 units left of and above the point; one selected
    // seat among them is enough, even if another lies over it.
    m_index.SeatsIn(w.x - 10, w.y - 10, w.x, w.y, m_floor, near);
    for (const int32_t i : near)
        if (m_ctx.seats->IsSelected(i) == 1)
            return true;
    return false;
}

// ---- mouse ----------------------------------------------------------------

void SeatMapWnd::SetToolMode(int toolMode)
{
    // Any value but MoveTool means SelectTool. The signal is sent even if the tool stays the same,
    // which keeps a bound button in step.
    m_toolMode = toolMode == MoveTool ? MoveTool : SelectTool;
    emit toolModeChanged(m_toolMode);
}

void SeatMapWnd::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_ctx.seats) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason); // for the keys
    const QPoint pos = event->position().toPoint();
    if (m_toolMode == MoveTool)
        leftPressMove(pos);
    else
        leftPressSelect(pos, event->modifiers());
}

// Shift extends the selection, Ctrl switches the seat under the pointer or, beside all seats,
// clears the selection, and a plain press clears it and starts a band. Shift beside all seats acts
// as a plain press, and Shift with Ctrl as Ctrl.
void SeatMapWnd::leftPressSelect(const QPoint &pos, Qt::KeyboardModifiers mods)
{
    const WorldPoint w = ScreenToWorld(pos);
    const int hit = hitShown(w);
    // Read before seatPicked is sent, because a receiver may change the current seat; Shift
    // extends from this one.
    const int was = m_ctx.seats->GetCurrent();
    // A receiver may destroy the map or take its table away, so both are checked before the map
    // goes on.
    QPointer<SeatMapWnd> alive(this);
    if (hit >= 0)
        emit seatPicked(hit);
    if (!alive || !m_ctx.seats)
        return;
    setCurrentSeat(m_ctx.seats->GetCurrent(), hit);
    if ((mods & Qt::ShiftModifier) && !(mods & Qt::ControlModifier) && hit >= 0) {
        // Extends the selection from the current seat, as Shift with an arrow.
        if (was >= 0 && was < seatCount())
            setSelected(was, 1);
        setSelected(hit, 1);
        m_anchorSet = false;
        m_anchor = {-1, -1};
    } else if (mods & Qt::ControlModifier) {
        if (hit >= 0)
            setSelected(hit, m_ctx.seats->IsSelected(hit) == 1 ? 0 : 1);
        else
            clearSelection();
        m_anchorSet = false;
        m_anchor = {-1, -1};
    } else {
        clearSelection();
        // The anchor is kept in world units. The release passes it to selectBand even if the mouse
        // did not move.
        m_anchorSet = true;
        m_anchor = w;
    }
    m_lastBand = QRect(pos, QSize(0, 0));
}

// Starts a drag: makes the seat under the pointer current and outlined, and sets the step count to
// 0, by which cancelDrag knows how much to take back. Beside all seats there is no seat to move,
// and moveStep then does nothing.
void SeatMapWnd::leftPressMove(const QPoint &pos)
{
    const WorldPoint w = ScreenToWorld(pos);
    const int hit = hitShown(w);
    setCurrentSeat(m_ctx.seats->GetCurrent(), hit);
    if (m_outlineSeat >= 0)
        updateSeat(m_outlineSeat);
    m_outlineSeat = hit;
    if (hit >= 0)
        updateSeat(hit);
    m_anchorSet = true;
    m_anchor = w;
    m_movedInDrag = false;
    m_dragSteps = 0;
}

// Moves the current seat by the way since the last step, not since the press, as the anchor
// follows the pointer: from 50 to 53 and then to 57 are moves of 3 and 4. Each MoveSeat adds one
// to m_dragSteps, so that cancelDrag can take back exactly as many.
void SeatMapWnd::moveStep(const QPoint &pos)
{
    const int c = m_ctx.seats->GetCurrent();
    if (c < 0 || c >= seatCount() || !m_anchorSet)
        return;
    const WorldPoint w = ScreenToWorld(pos);
    const int dx = w.x - m_anchor.x;
    const int dy = w.y - m_anchor.y;
    // A movement within one world unit changes nothing and records no step.
    if (dx == 0 && dy == 0)
        return;
    if (!m_ctx.edits)
        return;
    m_ctx.edits->MoveSeat(c, dx, dy);
    m_movedInDrag = true;
    ++m_dragSteps;
    m_outlineSeat = c;
    // The seat also left its old place, so redrawing it only where it now stands would not do.
    updateAll();
    m_anchor = w;
    emit seatPicked(c);
}

void SeatMapWnd::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    updateTip(pos, event->globalPosition().toPoint());
    if (!m_ctx.seats)
        return;
    if (m_toolMode == MoveTool) {
        const WorldPoint w = ScreenToWorld(pos);
        emit statusText(2, QStringLiteral(" マウス座標　X=%1  Y=%2").arg(w.x).arg(w.y));
        if (event->buttons() == Qt::LeftButton)
            moveStep(pos);
        return;
    }
    // Exactly the left button and neither key: a second button or a modifier leaves the band as it
    // last was.
    const bool plainLeft = event->buttons() == Qt::LeftButton &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    if (!plainLeft || !m_anchorSet)
        return;
    // The anchor is turned into pixels at each move, so the band stays fixed to the map when the
    // view is zoomed or scrolled during the drag.
    const QPoint a = WorldToScreen(m_anchor.x, m_anchor.y);
    const QRect band(QPoint(std::min(a.x(), pos.x()), std::min(a.y(), pos.y())),
                     QPoint(std::max(a.x(), pos.x()), std::max(a.y(), pos.y())));
    if (m_bandShown)
        updateBandOutline(m_shownBand);
    m_shownBand = band;
    m_bandShown = true;
    updateBandOutline(band);
    m_lastBand = band;
}

void SeatMapWnd::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        contextMenuAt(event->modifiers(), pos, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_ctx.seats)
        return;
    const WorldPoint w = ScreenToWorld(pos);
    m_lastRelease = w;
    if (m_toolMode == MoveTool) {
        if (m_outlineSeat >= 0)
            m_outlineSeat = -1;
        m_anchorSet = false;
        m_anchor = {-1, -1};
        const bool moved = m_movedInDrag;
        m_movedInDrag = false;
        SetToolMode(SelectTool);
        // The moved seat may have changed the extent, so the view and the bars are worked out
        // again at the same zoom.
        SetZoom(GetZoom());
        // FinishMoves comes before the signal, so receivers see the finished state; a click
        // without movement does neither.
        if (moved) {
            if (m_ctx.edits)
                m_ctx.edits->FinishMoves();
            emit seatsMoved();
        }
        return;
    }
    if (m_anchorSet) {
        if (m_bandShown) {
            updateBandOutline(m_shownBand);
            m_bandShown = false;
        }
        selectBand(m_anchor, w);
        m_anchorSet = false;
        m_anchor = {-1, -1};
    }
}

// ---- keys -----------------------------------------------------------------

bool SeatMapWnd::event(QEvent *event)
{
    // The map's own keys come to it even where a window shortcut names them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys of the number pad carry a modifier of their own, which must not make them count as
        // combined.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (plain && mode() == SeatCreation) {
                event->accept();
                return true;
            }
            break;
        case Qt::Key_Escape:
            // Escape is kept here only during a drag; otherwise it stays free for a window
            // shortcut.
            if (m_anchorSet) {
                event->accept();
                return true;
            }
            break;
        default: break;
        }
    }
    return QAbstractScrollArea::event(event);
}

void SeatMapWnd::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                       event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Shift with an arrow extends the selection from the current seat.
    const bool extend = arrow && mods == Qt::ShiftModifier;
    if (!m_ctx.seats || !(plain || extend)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!m_anchorSet)
            break;
        cancelDrag();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // During a drag the key goes to the base class, so it does not delete the seat being
        // dragged.
        if (mode() != SeatCreation || m_anchorSet)
            break;
        // The same command, with its question, as "削除".
        CommandTable::Instance().Run(cmd::SeatDelete);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Returning without the base class keeps the arrows from scrolling the map in these
        // states.
        if (m_anchorSet || m_toolMode == MoveTool || mode() == ReservationList)
            return;
        stepTo(event->key() == Qt::Key_Left    ? -1
               : event->key() == Qt::Key_Right ? 1
                                               : 0,
               event->key() == Qt::Key_Up     ? -1
               : event->key() == Qt::Key_Down ? 1
                                              : 0,
               extend);
        return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Scans all shown seats and returns an index, or -1 if none lies in that direction. One of dx and
// dy is 1 or -1 and the other 0. With no usable start the direction does not matter.
int SeatMapWnd::neighbour(int from, int dx, int dy)
{
    syncIndex();
    const int n = m_index.Count();
    auto shown = [this](const SeatPositionIndex::Entry &e) {
        return m_floor == 0 || e.floor == m_floor;
    };
    if (from < 0 || from >= n || !shown(m_index.At(from))) {
        // No current seat: the arrows start at the first seat shown.
        for (int i = 0; i < n; ++i)
            if (shown(m_index.At(i)))
                return i;
        return -1;
    }
    const SeatPositionIndex::Entry &c = m_index.At(from);
    // The nearest seat ahead in that direction; a seat off the line counts
    // four times its distance across, so that a row's next seat wins over the
    // next row's, and a seat across an aisle over one diagonally near.
    int best = -1;
    long long bestScore = 0;
    for (int i = 0; i < n; ++i) {
        const SeatPositionIndex::Entry &e = m_index.At(i);
        if (i == from || !shown(e))
            continue;
        const long long ax = static_cast<long long>(e.x) - c.x;
        const long long ay = static_cast<long long>(e.y) - c.y;
        const long long along = dx != 0 ? ax * dx : ay * dy;
        const long long across = dx != 0 ? std::llabs(ay) : std::llabs(ax);
        if (along <= 0)
            continue;
        // Going right from (100, 100): (110, 100) scores 10, (130, 100) across an aisle 30, and
        // (110, 108) in the next row 10 + 32 = 42. At equal scores the lower index stays.
        const long long score = along + 4 * across;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void SeatMapWnd::stepTo(int dx, int dy, bool extend)
{
    const int from = m_ctx.seats->GetCurrent();
    const int to = neighbour(from, dx, dy);
    if (to < 0 || to == from)
        return;
    QPointer<SeatMapWnd> alive(this);
    // As a plain click on that seat: it alone is current and selected. When
    // extending, the seats already selected and the one left stay selected.
    emit seatPicked(to);
    // The receivers may also have shortened the table, so the target is checked against the new
    // count.
    if (!alive || !m_ctx.seats || to >= seatCount())
        return;
    if (!extend)
        clearSelection();
    else if (from >= 0 && from < seatCount())
        setSelected(from, 1);
    setCurrentSeat(m_ctx.seats->GetCurrent(), to);
    setSelected(to, 1);
    // Scrolled into sight when it lies outside the map.
    const SeatPositionIndex::Entry &e = m_index.At(to);
    const QRect cell(WorldToScreen(e.x, e.y), WorldToScreen(e.x + 10, e.y + 8));
    if (!viewport()->rect().contains(cell.normalized())) {
        // The middle of the seat's cell, which is 10 by 8 units.
        WorldPoint centre{e.x + 5, e.y + 4};
        SetZoom(GetZoom(), &centre);
    }
}

// Ends a band or a seat move without its effect. It reads the table unchecked at the end of a
// move, so a table must be set; keyPressEvent makes sure of that and of a running drag.
void SeatMapWnd::cancelDrag()
{
    if (m_bandShown) {
        updateBandOutline(m_shownBand);
        m_bandShown = false;
    }
    m_anchorSet = false;
    m_anchor = {-1, -1};
    if (m_toolMode != MoveTool)
        return;
    // The seat goes back where the drag found it, with no step left to undo.
    if (m_ctx.edits && m_dragSteps > 0)
        m_ctx.edits->TakeBackMoves(m_dragSteps);
    m_dragSteps = 0;
    if (m_outlineSeat >= 0)
        m_outlineSeat = -1;
    const bool moved = m_movedInDrag;
    m_movedInDrag = false;
    SetToolMode(SelectTool);
    SetZoom(GetZoom());
    // Sent after the seat is back, so that receivers read its restored position.
    const int c = m_ctx.seats->GetCurrent();
    if (moved && c >= 0)
        emit seatPicked(c);
}

// For callers without a mouse event: point is in the viewport, while the menu opens at the mouse
// cursor.
void SeatMapWnd::ShowContextMenu(Qt::KeyboardModifiers flags, const QPoint &point)
{
    contextMenuAt(flags, point, QCursor::pos());
}

// Settles the current seat and the selection before the menu opens. A plain click on a selected
// seat keeps the selection, elsewhere it clears it; Ctrl adds the seat under the pointer or,
// beside all seats, clears the selection. The reservation list skips this step.
void SeatMapWnd::contextMenuAt(Qt::KeyboardModifiers flags, const QPoint &point,
                               const QPoint &global)
{
    const int m = mode();
    const WorldPoint w = ScreenToWorld(point);
    QPointer<SeatMapWnd> alive(this);
    if (m != ReservationList && m_ctx.seats) {
        const int hit = hitShown(w);
        if (hit >= 0)
            emit seatPicked(hit);
        if (!alive || !m_ctx.seats)
            return;
        setCurrentSeat(m_ctx.seats->GetCurrent(), hit);
        if (flags & Qt::ControlModifier) {
            if (hit >= 0)
                setSelected(hit, 1);
            else
                clearSelection();
        } else if (!insideSelectedSeat(w)) {
            clearSelection();
        }
    }
    // Goes out in world coordinates before the menu opens, so the receiver has the point when a
    // command is chosen.
    if (m == SeatCreation)
        emit contextPoint(QPoint(w.x, w.y));
    if (!alive)
        return;
    // The unique_ptr deletes the menu at the end of this function, so PopupMenu must have finished
    // with it when it returns.
    std::unique_ptr<QMenu> menu(CommandTable::Instance().BuildMenu(
        nullptr, QString::number(MenuId(m)), QString(), MenuItems(m)));
    ui::Dialogs().PopupMenu(menu.get(), global);
}

int SeatMapWnd::MenuId(int m)
{
    switch (m) {
    case SeatCreation: return 179;
    case Reservation: return 184;
    case PerformanceCreation: return 183;
    default: return 199;
    }
}

// Modes not named here share the last menu, as in MenuId, so the two switches have to be changed
// together. Command 0 stands in entries that run nothing themselves: the empty ones and the one
// that holds the aisle commands.
std::vector<MenuItem> SeatMapWnd::MenuItems(int m)
{
    const QString undo = QStringLiteral("元に戻す(&U) \tCtrl + Z");
    switch (m) {
    case SeatCreation:
        return {{cmd::EditUndo, undo, {}},
                {cmd::EditRedo, QStringLiteral("やり直し(&R) \tCtrl + Y"), {}},
                {cmd::SeatEdit, QStringLiteral("座席編集(&E)"), {}},
                {cmd::SeatAdd, QStringLiteral("追加(&I)"), {}},
                {cmd::SeatMove, QStringLiteral("移動(&M)"), {}},
                {cmd::SeatDelete, QStringLiteral("削除(&D)"), {}},
                {0, QString(), {}},
                {0,
                 QStringLiteral("右側に通路挿入(&W)"),
                 {{cmd::AisleRightAll, QStringLiteral("全ての階(&A)"), {}},
                  {cmd::AisleRightFloor, QStringLiteral("現在の階(&C)"), {}},
                  {cmd::AisleRightBlock, QStringLiteral("上下通路内(&B)"), {}}}},
                {cmd::AisleBelow, QStringLiteral("下に通路挿入(&B)"), {}}};
    case Reservation:
        return {{cmd::EditUndo, QStringLiteral("元に戻す(&U) Ctrl + Z"), {}},
                {cmd::SalesInput, QStringLiteral("販売入力(&N)"), {}}};
    case PerformanceCreation: return {{cmd::EditUndo, undo, {}}};
    default:
        return {{cmd::EditUndo, undo, {}},
                {0, QString(), {}},
                {cmd::EditClear, QStringLiteral("クリアー(&C)"), {}}};
    }
}

// ---- tooltip --------------------------------------------------------------

QString SeatMapWnd::TipText(const QPoint &point)
{
    if (!m_ctx.seats)
        return {};
    const int hit = hitShown(ScreenToWorld(point));
    if (hit < 0)
        return {};
    const SeatRecord &s = m_ctx.seats->SeatAt(hit);
    // The three texts are put in by one call, so a percent sign with a digit in a label is not
    // taken for a placeholder.
    QString text =
        QStringLiteral("%1階 %2列 %3番")
            .arg(QString::number(s.floor), ui::FromField(s.rowLabel), ui::FromField(s.seatLabel));
    const int m = mode();
    // The index is checked before the lookup, since a seat may have no type; such a seat shows its
    // place alone, without its play guide.
    if (m == PerformanceCreation && m_ctx.seatTypes && s.seatType >= 0 &&
        s.seatType < kSeatTypeCount) {
        SeatTypeEntry type{};
        m_ctx.seatTypes->GetSeatType(s.seatType, type);
        QString guide;
        if (m_ctx.playGuides && s.playGuide >= 0 && s.playGuide < kPlayGuideCount) {
            PlayGuideEntry g{};
            m_ctx.playGuides->GetPlayGuide(s.playGuide, g);
            guide = QStringLiteral("\r\nプレイガイド：") + ui::FromField(g.name);
        }
        text += QStringLiteral("\r\n席種：") + ui::FromField(type.name) + guide;
    } else if (m == Reservation) {
        text += IsSold(s) ? QStringLiteral("\r\n販売済み") : QStringLiteral("\r\n未販売");
    }
    return text;
}

// A shown tip follows the mouse; with none shown, a move has nothing to do
// (the ToolTip event brings the first tip), so no tip text is made for it.
void SeatMapWnd::updateTip(const QPoint &pos, const QPoint &global)
{
    if (!QToolTip::isVisible())
        return;
    const QString text = TipText(pos);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, TipHtml(text), viewport(), QRect(), kTipHideMs);
}

bool SeatMapWnd::viewportEvent(QEvent *event)
{
    // Answered here and returned as true, so the base class does not handle the event again.
    // Between seats the text is empty and a shown tip is taken away.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = TipText(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), TipHtml(text), viewport(), QRect(), kTipHideMs);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- move command ---------------------------------------------------------

void SeatMapWnd::BindMoveButton(QAbstractButton *button)
{
    // A checkable button toggles itself at each click before clicked is sent, which is why the
    // click handler sets it back to the tool's state.
    button->setCheckable(true);
    button->setChecked(m_toolMode == MoveTool);
    // The button may be destroyed while the command runs, so it is looked at only through this
    // guard.
    QPointer<QAbstractButton> guard(button);
    connect(this, &SeatMapWnd::toolModeChanged, button, [guard](int toolMode) {
        if (guard)
            guard->setChecked(toolMode == MoveTool);
    });
    connect(button, &QAbstractButton::clicked, this, [this, guard] {
        if (m_toolMode == MoveTool)
            SetToolMode(SelectTool);
        else
            CommandTable::Instance().Run(cmd::SeatMove);
        // The button shows the map's mode, whatever the click did.
        if (guard)
            guard->setChecked(m_toolMode == MoveTool);
    });
}

} // namespace trovell
