// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seat map of every mode panel: a scrollable, zoomable window that draws
// the document's seats and answers the mouse (current seat, selection, rubber
// band, moving a seat, pop-up menus, tooltips) and the keys (the arrows step the
// current seat to its neighbour, Esc ends a band or a drag, Delete and
// BackSpace delete the selected seats in seat creation).
//
// The map holds no selection of its own: the current seat and the selection
// flags live in the seat table. It reads the tables, the colours, the mode and
// the display switches through its context each time it paints.
//
// A click, a selection and an edit of seats in place (told by SetZoom, as the
// views call it after a change of the document) repaint only the cells of the
// seats the table lists as changed since the map last asked for a paint; a
// change of the layout, the view, the colours, the switches or of more seats
// than are worth one by one repaints the whole map.

#include "doc/CommandTable.h"
#include "model/SeatMapGeometry.h"
#include "render/SeatMapPainter.h"
#include "model/SeatPositionIndex.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace trovell {

class SeatEdits;
class SeatTable;
class SeatTypeTable;
class PlayGuideTable;
struct AppSettings;

// What the map reads from the document, the view and the application.
struct SeatMapContext
{
    const SeatTable *seats = nullptr;
    // Where the map's clicks, selections and drags go; nullptr: a map that
    // only shows.
    SeatEdits *edits = nullptr;
    const SeatTypeTable *seatTypes = nullptr;
    const PlayGuideTable *playGuides = nullptr;
    const AppSettings *colors = nullptr; // nullptr: the default colours
    std::function<int()> mode;           // the view's EditMode
    std::function<bool()> showSeatNumbers;
    std::function<bool()> showPlayGuides;
    std::function<bool()> showSeatTypes;
};

class SeatMapWnd : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum ToolMode { SelectTool = 0, MoveTool = 1 };

    explicit SeatMapWnd(QWidget *owner, int id = 0);
    ~SeatMapWnd() override;

    void SetContext(SeatMapContext context);
    const SeatMapContext &Context() const { return m_ctx; }

    // Sets the zoom (refused outside 0.4 .. 20.0, exclusive) and re-centres the
    // viewport on *centre or on its own centre; *centre gets the centre used.
    // Recomputes the extent from the seats of the shown floor.
    void SetZoom(double zoom, WorldPoint *centre = nullptr);
    double GetZoom() const { return m_geometry.Zoom(); }
    // Whether a seat's label is drawn at a zoom whole and large enough to read:
    // its glyphs at least kReadableLabelHeight pixels high and half as wide.
    static constexpr int kReadableLabelHeight = 10;
    bool LabelReadableAt(int seatIndex, double zoom);
    // The zoom to show a found seat at: the current one, at least 1.0, doubled
    // until the seat's label can be read (as far as the largest zoom).
    double ReadableZoom(int seatIndex);
    // Only stores the floor (0: all); the owner calls SetZoom afterwards.
    // The corner of the map names the floor shown (FloorText).
    void SetFloor(int floor);
    int GetFloor() const { return m_floor; }
    // "表示中: 2階", or "表示中: 全階" while all floors show; shown in the map's
    // top right corner while the map has seats.
    QString FloorText() const;
    const QLabel *FloorTag() const { return m_floorTag; }
    // 0 select, 1 move; toolModeChanged tells the owner's move button.
    void SetToolMode(int mode);
    int GetToolMode() const { return m_toolMode; }
    // What a right-button release with these keys at this client point does;
    // the menu shows at the mouse pointer.
    void ShowContextMenu(Qt::KeyboardModifiers flags, const QPoint &point);
    // Moves the viewport by world units.
    void Pan(int64_t dx, int64_t dy);

    // The first seat in table order whose hit area holds the world point, on
    // any floor; -1 when none.
    int HitTest(int px, int py);
    // The text the tooltip shows at a client point ("" over no seat).
    QString TipText(const QPoint &point);

    WorldPoint ScreenToWorld(const QPoint &point) const;
    QPoint WorldToScreen(int64_t wx, int64_t wy) const;
    const SeatMapGeometry &Geometry() const { return m_geometry; }
    QSize ClientSize() const;
    // The highest floor among all seats, at least 1.
    int HighestFloor();

    // State of the mouse, for the owner and the tests.
    WorldPoint Anchor() const { return m_anchor; }
    bool HasAnchor() const { return m_anchorSet; }
    WorldPoint LastRelease() const { return m_lastRelease; }
    // The band outline on screen now (null when none).
    QRect ShownBand() const { return m_bandShown ? m_shownBand : QRect(); }
    // The seat whose move outline shows (-1: none).
    int OutlinedSeat() const { return m_outlineSeat; }
    // Seats let in at the door, marked over the map with a green disc (empty:
    // none marked).
    void SetEnteredSeats(std::vector<int> seats);
    const std::vector<int> &EnteredSeats() const { return m_entered; }
    static constexpr QRgb kEnteredMark = qRgb(30, 160, 60);

    // The pop-up menu of a mode: its resource number and items.
    static int MenuId(int mode);
    static std::vector<MenuItem> MenuItems(int mode);

    // Keeps a push-like move button in step with the tool mode; clicking it
    // sends the move command, or returns a map in move mode to select.
    void BindMoveButton(QAbstractButton *button);

signals:
    // A click picked this seat (the view shows it on the current panel).
    void seatPicked(int index);
    // Text for a pane of the main window's status bar.
    void statusText(int pane, const QString &text);
    // The world point of a right-click in seat creation, before the menu shows.
    void contextPoint(const QPoint &world);
    // A drag moved seats; the map has re-laid itself out, the owner rebuilds
    // the row labels and redraws.
    void seatsMoved();
    void toolModeChanged(int mode);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int mode() const;
    SeatMapScene scene() const;
    void syncIndex();
    // The extent of the seats of the shown floor (found again after the
    // layout or the floor changed).
    WorldRect currentExtent();
    int hitShown(const WorldPoint &w);
    int seatCount() const;

    void setCurrentSeat(int oldIndex, int newIndex);
    void setSelected(int index, int value);
    void clearSelection();
    void selectBand(const WorldPoint &from, const WorldPoint &to);
    bool insideSelectedSeat(const WorldPoint &w);
    void updateSeat(int index);
    void updateBandOutline(const QRect &band);
    // Asks for the cells of the seats changed since the map last asked for a
    // paint (and of the current seat, when it moved), or for the whole map
    // when anything else the drawing depends on changed or too many seats did.
    void updateChanged();
    // Asks for the whole map.
    void updateAll();

    void leftPressSelect(const QPoint &pos, Qt::KeyboardModifiers mods);
    void leftPressMove(const QPoint &pos);
    void moveStep(const QPoint &pos);
    void contextMenuAt(Qt::KeyboardModifiers flags, const QPoint &point, const QPoint &global);
    void updateTip(const QPoint &pos, const QPoint &global);
    void zoomAt(const QPoint &pos, double factor);
    // Keys: the neighbouring seat in a direction becomes the current seat;
    // Esc ends a band or a drag and leaves every seat as it was.
    int neighbour(int from, int dx, int dy);
    void stepTo(int dx, int dy, bool extend = false);
    void cancelDrag();
    void showFloorTag();

    void updateScrollBars();
    void onScrollAction(Qt::Orientation orientation, int action);

    // What the map last asked to have painted: every change to the seats up to
    // revision has had its cells asked for since. Anything else in it that
    // differs now asks for the whole map.
    struct Shown
    {
        bool valid = false;
        const SeatTable *table = nullptr;
        uint64_t identity = 0;
        uint64_t layoutRevision = 0;
        uint64_t revision = 0;
        int current = -1;
        std::size_t rowLabels = 0;
        SeatMapScene scene;
        EntryColours entries{nullptr, nullptr};
        double zoom = 0;
        WorldRect viewport;
        QSize client;
    };
    Shown shownNow() const;
    bool sameDrawing(const Shown &now) const;

    SeatMapContext m_ctx;
    SeatMapGeometry m_geometry;
    SeatMapPainter m_painter;
    QImage m_canvas; // the map as last drawn, the size of the viewport
    SeatPositionIndex m_index;
    int m_floor = 0;
    QLabel *m_floorTag = nullptr;
    int m_toolMode = SelectTool;
    WorldPoint m_anchor{-1, -1};
    bool m_anchorSet = false;
    WorldPoint m_lastRelease{0, 0};
    QRect m_lastBand;
    QRect m_shownBand;
    bool m_bandShown = false;
    int m_outlineSeat = -1;
    std::vector<int> m_entered;
    bool m_movedInDrag = false;
    int m_dragSteps = 0; // seat changes the drag recorded, undone by Esc
    int m_wheelZoom = 0; // Ctrl+wheel angle not yet used
    double m_wheelPan[2] = {0, 0};
    int64_t m_scrollUnit[2] = {1, 1}; // world units a scroll-bar position stands for
    Shown m_shown;
    // The extent of the floor shown, for the table's layout it was found at.
    struct ExtentKey
    {
        const SeatTable *table;
        uint64_t identity;
        uint64_t layoutRevision;
        int floor;
        friend bool operator==(const ExtentKey &, const ExtentKey &) = default;
    };
    bool m_extentKnown = false;
    ExtentKey m_extentKey{};
    WorldRect m_extent;
    // Current seats a part of the map was painted with since the last update,
    // other than the one the map asked for.
    std::vector<int> m_drawnCurrents;
    std::vector<int32_t> m_changed; // scratch of updateChanged
    std::vector<int32_t> m_banded;  // scratch of selectBand
};

} // namespace trovell
