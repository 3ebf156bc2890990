// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the seats of a seat table into any QPainter through a map geometry:
// seat-type fills, frames, play-guide frames, the current seat, the other
// selected seats, seat labels, row labels and sold marks, in that order. The
// seat-map window, the tests and the benchmarks all draw through it.
//
// Only the seats that can touch the painted area are drawn. Fonts are made once
// per size, labels are converted from Shift-JIS once and laid out once per
// size; on raster devices small cells are stamped from prepared images.

#include "model/EditMode.h"
#include "model/SeatMapGeometry.h"
#include "model/SeatPositionIndex.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

namespace trovell {

class SeatTable;
class SeatTypeTable;
class PlayGuideTable;
struct AppSettings;
struct SeatRecord;

// The five display colours of the map.
struct SeatMapColors
{
    QRgb seatName = qRgb(120, 120, 120);
    QRgb seatFrame = qRgb(120, 120, 120);
    QRgb select = qRgb(120, 120, 220);
    QRgb multiSelect = qRgb(180, 180, 220);
    QRgb sold = qRgb(200, 50, 50);

    static SeatMapColors From(const AppSettings &settings);
};

// Everything a drawing of the map depends on besides the geometry.
struct SeatMapScene
{
    const SeatTable *seats = nullptr;
    const SeatTypeTable *seatTypes = nullptr;
    const PlayGuideTable *playGuides = nullptr;
    SeatMapColors colors;
    int mode = SeatCreation;
    bool showSeatNumbers = true;
    bool showPlayGuides = true;
    bool showSeatTypes = true;
    int floor = 0; // 0: every floor
};

QRgb ToRgb(int32_t colorRef);

// The colours of the seat types and play guides of a performance, looked up
// once per drawing (black for a missing table).
struct EntryColours
{
    QRgb seatTypes[10];
    QRgb playGuides[20];
    EntryColours(const SeatTypeTable *types, const PlayGuideTable *guides);
};

class SeatMapPainter
{
public:
    static constexpr QRgb kBackground = qRgb(250, 250, 250);

    // Fills area (client pixels) with the background and draws what of the map
    // falls into it. index must be in step with scene.seats (Sync it first).
    void Paint(QPainter &painter, const SeatMapScene &scene, const SeatMapGeometry &geometry,
               QSize client, const QRect &area, const SeatPositionIndex &index);
    // The same with the painter's own index, synced here.
    void Paint(QPainter &painter, const SeatMapScene &scene, const SeatMapGeometry &geometry,
               QSize client, const QRect &area);

    // The cell of a seat at world (x, y): mapped (x, y) to mapped (x + 10, y + 8).
    static QRect CellRect(const SeatMapGeometry &geometry, QSize client, int x, int y);
    // What a change to the seat at (x, y) can alter on screen: its cell, the
    // sold mark's overhang and its label, which may run past the cell's right.
    static QRect DirtyRect(const SeatMapGeometry &geometry, QSize client, int x, int y);

    // The outline of a seat being moved: its frame in white, then a dotted
    // rectangle in the seat-frame colour through the cell's corners.
    static void DrawMoveOutline(QPainter &painter, const SeatMapColors &colors,
                                const SeatMapGeometry &geometry, QSize client, int x, int y);
    // The rubber band: a one-pixel outline that inverts what lies under it.
    static void DrawBand(QPainter &painter, const QRect &band);

    // Text and font sizes of a seat's label for a zoom and a mapped label box;
    // an empty text when nothing is drawn (seat numbers off or the font below
    // one pixel). For tests and for the label of a single seat.
    struct LabelSize
    {
        int width = 0;
        int height = 0;
        bool Drawable() const { return width >= 1 && height >= 1; }
    };
    static LabelSize SeatLabelSize(double zoom, int boxWidth, int boxHeight);
    static LabelSize RowLabelSize(int boxWidth, int boxHeight);

    // Plain drawing: every seat looked at, every mark drawn through the
    // painter, no pixel written directly. The same pixels, for tests.
    void SetPlainDrawing(bool plain) { m_plain = plain; }

    // Number of fonts made so far (one per size).
    int FontCount() const { return static_cast<int>(m_fonts.size()); }
    // Forgets the prepared texts, fonts and stamps.
    void ClearCaches();

private:
    struct Mapper;
    struct Pass;
    // What the drawing steps need of one seat, read from its record once.
    struct Cell
    {
        int index;
        QRect cell;
        QRect box; // label box
        QRgb fill; // 0: none
        QRgb frame;
        uint64_t rowKey;
        uint64_t seatKey;
        bool selected;
        bool sold;
    };
    struct StaticKey
    {
        uint64_t row;
        uint64_t seat;
        uint32_t font;
        friend bool operator==(const StaticKey &, const StaticKey &) = default;
    };
    struct StaticKeyHash
    {
        std::size_t operator()(const StaticKey &k) const;
    };
    // A label's text and size and the width of its box: the size it is drawn at.
    struct FitKey
    {
        StaticKey text;
        int boxWidth;
        friend bool operator==(const FitKey &, const FitKey &) = default;
    };
    struct FitKeyHash
    {
        std::size_t operator()(const FitKey &k) const;
    };
    struct StampKey
    {
        int width;
        int height;
        QRgb frame; // 0: none
        QRgb fill;  // 0: none
        friend bool operator==(const StampKey &, const StampKey &) = default;
    };
    struct StampKeyHash
    {
        std::size_t operator()(const StampKey &k) const;
    };

    // Pixels of the image being painted, when they can be written directly:
    // an RGB32 or premultiplied ARGB32 image, no transform, a rectangular clip,
    // plain source-over painting.
    struct Surface
    {
        uchar *bits = nullptr;
        qsizetype bytesPerLine = 0;
        QRect clip;
    };
    static Surface SurfaceOf(QPainter &painter);
    // Copies an opaque stamp, or the opaque pixels of one whose pixels are
    // either opaque or clear, to (x, y) inside the clip.
    void blit(QPainter &painter, int x, int y, const QImage &stamp);
    // The sold mark of a cell of w × h pixels, drawn at (-3, -3) of it.
    const QImage &soldStamp(int w, int h, QRgb colour);
    // The whole paint when no cell is larger than a pixel: only frames and
    // sold marks can show, written straight into the image.
    void paintTiny(QPainter &painter, const SeatMapScene &scene, const Mapper &map,
                   const SeatPositionIndex &index, const QRect &area, const int64_t window[4]);

    // The steps of Paint, in order.
    void collectCells(const Pass &pass, const SeatPositionIndex &index);
    void paintBackground(const Pass &pass);
    void paintCells(const Pass &pass);         // 1
    void paintCurrentSeat(const Pass &pass);   // 2
    void paintSelectedSeats(const Pass &pass); // 3
    void paintSeatLabels(const Pass &pass);    // 4
    void paintRowLabels(const Pass &pass);     // 5
    void paintSoldMarks(const Pass &pass);     // 6

    void drawCell(QPainter &painter, const QRect &cell, QRgb frame, QRgb fill);
    void drawSeatLabel(QPainter &painter, const SeatTable &table, const Cell &cell, bool atOne,
                       const QRect &area);
    void drawText(QPainter &painter, const QPoint &topLeft, uint64_t rowKey, uint64_t seatKey,
                  const char *row, const char *seat, LabelSize size);
    const QFont &font(LabelSize size);
    const QString &text(uint64_t key, const char *field);
    // The label's size made smaller, if need be, so that the whole text fits
    // the width of its box.
    LabelSize fitted(uint64_t rowKey, uint64_t seatKey, const char *row, const char *seat,
                     LabelSize size, int boxWidth);

    // The quick drawing of cells and labels (never used by the plain drawing).
    // Each distinct world coordinate of the window is mapped once; cells are
    // written straight into the image; a seat's label keeps its fitted size
    // and what the painter drew of it last time (the pixels it touched, before
    // and after), written again while the pixels under it are the same.
    struct AxisMemo
    {
        int64_t base = 0;
        std::vector<int32_t> values; // INT32_MIN: not mapped yet
    };
    // What is kept of a seat's label: one block of words in m_labelArena (see
    // the cpp), found through m_labelAt by the seat's index.
    void resetQuickLabels();
    void drawQuickLabel(QPainter &painter, const SeatTable &table, const Cell &cell, bool atOne,
                        LabelSize size);
    uint32_t alignmentAt(const QPoint &at) const;
    bool replayLabel(std::size_t block, const QPoint &at);
    void learnLabel(QPainter &painter, int seatIndex, const QPoint &at, uint64_t rowKey,
                    uint64_t seatKey, const char *row, const char *seat, LabelSize size);
    // The pixels a label can touch, relative to its top left: its reach
    // (x, y, width, height, margin included), then a span a row (dx and dy in
    // one word, the length in the next); empty when the painter always draws it.
    const std::vector<uint32_t> &labelPixels(QPainter &painter, const StaticKey &key,
                                             const char *row, const char *seat, LabelSize size);
    void windowLabel(int seatIndex, const QRect &window, const std::vector<uint32_t> &pixels);
    void writeCell(const QRect &cell, QRgb frame, QRgb fill);
    const QStaticText &staticText(QPainter &painter, const StaticKey &key, const char *row,
                                  const char *seat, LabelSize size);
    const QImage &textStamp(const StaticKey &key, const QStaticText &prepared, LabelSize size,
                            QRgb colour);
    AxisMemo m_memoX;
    AxisMemo m_memoY;
    std::vector<uint32_t> m_labelAt; // per seat: 1 + its block's offset, 0: none
    std::vector<uint32_t> m_labelArena;
    std::unordered_map<StaticKey, std::vector<uint32_t>, StaticKeyHash> m_labelPixels;
    std::vector<uint32_t> m_labelBlock; // scratch of windowLabel
    // The cells were drawn as they were collected, over the background filled
    // first; only those selected, sold or with a label to draw were kept.
    bool m_cellsDrawn = false;
    void writeBackgroundAndCells();
    std::vector<std::pair<int, int>> m_rowOrder;   // first row in the clip, cell
    std::vector<int> m_rowActive;                  // cells on the row, in table order
    std::vector<std::pair<int, int>> m_rowCovered; // columns a cell covers whole
    QRgb m_labelColour = 0;
    QImage m_maskScratch;
    QImage::Format m_surfaceFormat = QImage::Format_RGB32;
    std::vector<QRgb> m_reachBefore;
    std::vector<uint8_t> m_reachTouched;

    bool m_raster = false;
    bool m_plain = false;
    Surface m_surface;
    std::vector<int32_t> m_visible;
    struct SoldKey
    {
        int width;
        int height;
        QRgb colour;
        friend bool operator==(const SoldKey &, const SoldKey &) = default;
    };
    struct SoldKeyHash
    {
        std::size_t operator()(const SoldKey &k) const;
    };
    std::unordered_map<SoldKey, QImage, SoldKeyHash> m_soldStamps;
    uint32_t m_currentFont = 0;
    std::vector<Cell> m_cells;
    std::unordered_map<uint32_t, QFont> m_fonts;
    std::unordered_map<uint64_t, QString> m_texts;
    std::unordered_map<StaticKey, QStaticText, StaticKeyHash> m_statics;
    std::unordered_map<FitKey, LabelSize, FitKeyHash> m_fits;
    std::unordered_map<StampKey, QImage, StampKeyHash> m_stamps;
    std::unordered_map<StaticKey, QImage, StaticKeyHash> m_textStamps;
    qsizetype m_textStampPixels = 0;
    QRgb m_textStampColour = 0;
    SeatPositionIndex m_ownIndex;

    // ---- The pixels of the last paint at the smallest zooms ----
    // A repeated paint of the same area copies them; when only the looks of
    // some seats changed, the pixels around those seats are painted again
    // first.

    // Everything the pixels of a tiny paint of an area depend on besides the
    // index's content.
    struct TinyKey
    {
        int64_t viewport[4]; // left, top, width, height
        int64_t window[4];
        int clientWidth;
        int clientHeight;
        QRect area;
        int mode;
        int floor;
        bool flags[5]; // seat numbers, play guides, seat types shown; tables present
        QRgb colours[5];
        QRgb seatTypes[10];
        QRgb playGuides[20];
        friend bool operator==(const TinyKey &, const TinyKey &) = default;
    };
    // Where the pixels of a tiny paint go: map pixel (x, y) is at bits +
    // (y - origin.y()) * bytesPerLine + (x - origin.x()) * 4, and only those
    // inside clip are written.
    struct TinyTarget
    {
        uchar *bits;
        qsizetype bytesPerLine;
        QPoint origin;
        QRect clip;
    };
    struct TinyCache
    {
        QImage image; // the area's pixels, its top left at (0, 0)
        TinyKey key{};
        uint64_t version = 0; // the index's content
        bool valid = false;
    };
    // Paints the part of a tiny paint of area that falls into target.clip:
    // the background, then the seats of the window.
    void drawTiny(const TinyTarget &target, const SeatMapScene &scene, const Mapper &map,
                  const SeatPositionIndex &index, const QRect &area, const int64_t window[4]);
    // Paints again, in the cache, the pixels around the seats listed.
    void redrawTinySeats(const SeatMapScene &scene, const Mapper &map,
                         const SeatPositionIndex &index, const QRect &area, const int64_t window[4],
                         const std::vector<int32_t> &seats);
    TinyCache m_tiny;
    std::vector<int32_t> m_tinyChanged;
    std::vector<uint8_t> m_tinyMarks; // the sold marks of a drawTiny, by their corner
    std::vector<int32_t> m_tinyMemo;  // mapped coordinates of a drawTiny

    // ---- Cells of at most two pixels each way ----
    // No fill shows inside a frame of two pixels or less, so such a paint is
    // the background, the frames, the labels (of one pixel, at zoom 1.0) and
    // the sold marks. The seats are read from the index's positions and dots
    // in one pass that writes the frames; only the seats whose label can show
    // are kept for the label steps, and the sold marks are laid on after
    // them. False, with nothing kept, when a cell comes out larger after all.
    bool paintSmall(const Pass &pass, const SeatPositionIndex &index);
    std::vector<int32_t> m_smallMemo;   // mapped coordinates of a paintSmall
    std::vector<uint64_t> m_smallMarks; // its sold marks: corner and shape
    // Whether a seat label drawn at a size in a box of a width fits it at a
    // drawable size (see fitted), in slots by the label's key.
    struct SmallFit
    {
        uint64_t seatKey = 0;
        uint32_t size = UINT32_MAX; // font key and box width; UINT32_MAX: empty
        bool drawable = false;
    };
    std::vector<SmallFit> m_smallFits;
    // The same per seat for its label in a box two pixels wide, one or two
    // high (kSmallFit... bits), for the index's content of m_smallFitVersion:
    // a repaint then reads the looks of the labels drawn only.
    std::vector<uint8_t> m_smallFitOf;
    uint64_t m_smallFitVersion = 0;
    std::vector<int32_t> m_smallChanged;
};

} // namespace trovell
