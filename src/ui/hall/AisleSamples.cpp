// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/AisleSamples.h"

#include "render/UiText.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <map>
#include <vector>

namespace trovell {

namespace {

// The sample layouts are drawn on a grid of cells: one seat per cell.
constexpr int kCellW = 14;
constexpr int kCellH = 11;
// Seats are 3 pixels smaller than their cell both ways (14 - 11, 11 - 8), which leaves the gaps
// between them.
constexpr int kSeatW = 11;
constexpr int kSeatH = 8;
constexpr int kColumns = 7;

const QColor kSeatFill(205, 205, 205);
const QColor kSeatEdge(120, 120, 120);
const QColor kMovedFill(150, 190, 240);
const QColor kMovedEdge(60, 100, 170);
const QColor kSelectedFill(0, 200, 0);
const QColor kSelectedEdge(0, 110, 0);
const QColor kAisleFill(255, 238, 170);
const QColor kInk(60, 60, 60);

// One seat's cell: col and line count from 0 and include blank lines, so a gap between blocks is
// simply a line without seats. Floors count from 1.
struct SampleSeat
{
    int col;
    int line;
    int floor;
};

struct Scene
{
    std::vector<SampleSeat> seats;
    // SceneFor sets this for each layout; Moves and DrawScene index seats with it unchecked, so it
    // must not stay -1.
    int selected = -1;           // index into seats
    std::vector<int> floorLines; // first line of each floor, for its "n階" mark
};

// A block of rows: lines first .. first + rows - 1, every column.
void AddRows(Scene &scene, int first, int rows, int floor)
{
    for (int line = first; line < first + rows; ++line) {
        for (int col = 0; col < kColumns; ++col)
            scene.seats.push_back({col, line, floor});
    }
}

int IndexOf(const Scene &scene, int col, int line)
{
    for (int i = 0; i < static_cast<int>(scene.seats.size()); ++i) {
        if (scene.seats[i].col == col && scene.seats[i].line == line)
            return i;
    }
    return -1;
}

// What moves for a bitmap, by the same rules as the aisle commands, on the
// sample's grid of cells.
bool Moves(int bitmapId, const Scene &scene, const SampleSeat &seat, int blockTop, int blockBottom)
{
    // The comparisons are strict, so the selected seat stays put, as does its column, or its line
    // for SampleBelow. With column 3 selected, columns 4 to 6 move.
    const SampleSeat &sel = scene.seats[static_cast<size_t>(scene.selected)];
    switch (bitmapId) {
    case SampleBelow: return seat.line > sel.line;
    case SampleAllFloors: return seat.col > sel.col;
    case SampleCurrentFloor: return seat.col > sel.col && seat.floor == sel.floor;
    case SampleWithinBlock:
        return seat.col > sel.col && seat.floor == sel.floor && blockTop < seat.line &&
               seat.line < blockBottom;
    default: return false;
    }
}

Scene SceneFor(int bitmapId, int &blockTop, int &blockBottom)
{
    Scene scene;
    // These defaults enclose all lines of the samples; Moves reads the limits for
    // SampleWithinBlock alone.
    blockTop = -1;
    blockBottom = 1000;
    switch (bitmapId) {
    case SampleAllFloors:
    case SampleCurrentFloor:
        AddRows(scene, 0, 3, 1);
        AddRows(scene, 4, 3, 2);
        scene.floorLines = {0, 4};
        scene.selected = IndexOf(scene, 3, 1);
        break;
    case SampleWithinBlock:
        AddRows(scene, 0, 2, 1);
        AddRows(scene, 3, 2, 1);
        AddRows(scene, 6, 1, 1);
        scene.floorLines = {0};
        scene.selected = IndexOf(scene, 3, 3);
        blockTop = 2;
        blockBottom = 5;
        break;
    case SampleBelow:
    case SampleNoChoice:
    default:
        AddRows(scene, 0, 5, 1);
        scene.floorLines = {0};
        scene.selected = IndexOf(scene, 3, 1);
        break;
    }
    return scene;
}

void DrawSeat(QPainter &p, int left, int top, const QColor &fill, const QColor &edge)
{
    p.setPen(edge);
    p.setBrush(fill);
    // The outline adds a pixel to the right and below, so subtracting 1 gives exactly 11 × 8.
    p.drawRect(left, top, kSeatW - 1, kSeatH - 1);
}

// Draws the scene with its top-left cell at (x0, y0). after = the aisle has been
// inserted: moving seats are one cell further and drawn in blue, and the aisle
// cells are shaded.
void DrawScene(QPainter &p, int bitmapId, const Scene &scene, int blockTop, int blockBottom, int x0,
               int y0, bool after)
{
    const SampleSeat &sel = scene.seats[static_cast<size_t>(scene.selected)];
    // The shading goes down before the seats, which would otherwise be covered by it.
    if (after) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAisleFill);
        if (bitmapId == SampleBelow) {
            p.drawRect(x0 - 2, y0 + (sel.line + 1) * kCellH - 1, kColumns * kCellW + 2, kCellH);
        } else {
            // The aisle column, along the lines where seats moved.
            for (const SampleSeat &s : scene.seats) {
                if (s.col == sel.col + 1 && Moves(bitmapId, scene, s, blockTop, blockBottom))
                    p.drawRect(x0 + s.col * kCellW - 1, y0 + s.line * kCellH - 1, kCellW, kCellH);
            }
        }
    }

    for (int i = 0; i < static_cast<int>(scene.seats.size()); ++i) {
        const SampleSeat &s = scene.seats[static_cast<size_t>(i)];
        int col = s.col;
        int line = s.line;
        const bool moved = after && Moves(bitmapId, scene, s, blockTop, blockBottom);
        if (moved) {
            // A cross aisle pushes seats down a line; the other kinds push them a column to the
            // right.
            if (bitmapId == SampleBelow)
                ++line;
            else
                ++col;
        }
        const int left = x0 + col * kCellW;
        const int top = y0 + line * kCellH;
        if (i == scene.selected)
            DrawSeat(p, left, top, kSelectedFill, kSelectedEdge);
        else if (moved)
            DrawSeat(p, left, top, kMovedFill, kMovedEdge);
        else
            DrawSeat(p, left, top, kSeatFill, kSeatEdge);
    }

    p.setPen(kInk);
    p.setFont(ui::GothicFont(10));
    for (size_t f = 0; f < scene.floorLines.size(); ++f) {
        // A layout with a single floor gets no floor mark.
        if (scene.floorLines.size() < 2)
            break;
        const int top = y0 + scene.floorLines[f] * kCellH;
        // The mark is right-aligned in a box left of the grid that ends 4 pixels before x0.
        p.drawText(QRect(x0 - 30, top - 2, 26, kCellH + 2), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1階").arg(f + 1));
    }
}

// Height in lines, blank ones included, because it takes the highest line plus one: 5 for the
// plain block, 7 for the layouts with two floors or three blocks.
int SceneLines(const Scene &scene)
{
    int lines = 0;
    for (const SampleSeat &s : scene.seats)
        lines = std::max(lines, s.line + 1);
    return lines;
}

QImage MakeSample(int bitmapId)
{
    QImage image(kAisleSampleWidth, kAisleSampleHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setPen(QColor(160, 160, 160));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, kAisleSampleWidth - 1, kAisleSampleHeight - 1);

    int blockTop = 0;
    int blockBottom = 0;
    const Scene scene = SceneFor(bitmapId, blockTop, blockBottom);
    // One column more than the seats fill, so that seats pushed to the right still fit and both
    // drawings can share x0. The 12 pixels added to x0 leave room for the floor marks.
    const int gridW = (kColumns + 1) * kCellW;
    const int x0 = (kAisleSampleWidth - gridW) / 2 + 12;
    const QFont captionFont = ui::GothicFont(12, QFont::Bold);

    // Without a choice there is no before and after: one layout and a prompt below it are enough.
    if (bitmapId == SampleNoChoice) {
        const int gridH = SceneLines(scene) * kCellH;
        const int y0 = 70;
        DrawScene(p, bitmapId, scene, blockTop, blockBottom, x0, y0, false);
        p.setPen(kInk);
        p.setFont(captionFont);
        p.drawText(QRect(4, y0 + gridH + 24, kAisleSampleWidth - 8, 60),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("挿入方法を\n選択してください"));
        return image;
    }

    // SampleBelow grows by a line when the aisle goes in, 5 + 1 = 6. Sideways moves keep the
    // height. Both halves use the larger figure so that they come out equal.
    const int lines = SceneLines(scene) + (bitmapId == SampleBelow ? 1 : 0);
    const int gridH = lines * kCellH;
    const int halfH = 20 + gridH;
    const int arrowH = 22;
    // Centres the two halves and the arrow vertically. Seven lines give halfH = 20 + 77 = 97,
    // hence 2 * 97 + 22 = 216 pixels in total.
    const int top0 = (kAisleSampleHeight - (2 * halfH + arrowH)) / 2;

    p.setFont(captionFont);
    p.setPen(kInk);
    p.drawText(QRect(6, top0, 100, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("挿入前"));
    DrawScene(p, bitmapId, scene, blockTop, blockBottom, x0, top0 + 20, false);

    const int arrowTop = top0 + halfH + 2;
    const int cx = kAisleSampleWidth / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The arrow's shaft is 12 pixels high, and the head starts where it ends.
    p.drawRect(cx - 3, arrowTop, 6, arrowH - 10);
    p.drawPolygon(
        QPolygon({QPoint(cx - 9, arrowTop + arrowH - 10), QPoint(cx + 9, arrowTop + arrowH - 10),
                  QPoint(cx, arrowTop + arrowH - 1)}));

    const int afterTop = top0 + halfH + arrowH;
    // DrawScene has left its own font in the painter and the arrow has switched the pen off, so
    // both are set again.
    p.setFont(captionFont);
    p.setPen(kInk);
    p.drawText(QRect(6, afterTop, 100, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("挿入後"));
    DrawScene(p, bitmapId, scene, blockTop, blockBottom, x0, afterTop + 20, true);
    return image;
}

} // namespace

int AisleSampleFor(int choice)
{
    switch (choice) {
    case 0: return SampleBelow;
    case 1: return SampleAllFloors;
    case 2: return SampleCurrentFloor;
    case 3: return SampleWithinBlock;
    // A value outside 0 to 3, such as -1 for nothing selected, shows the prompt picture.
    default: return SampleNoChoice;
    }
}

const QImage &AisleSample(int bitmapId)
{
    // References into a std::map stay valid when entries are added, so a returned image can be
    // held while other samples are made.
    static std::map<int, QImage> made;
    static const QImage none;
    // An id out of range gets a shared null image, so the returned reference still refers to a
    // living object.
    if (bitmapId < SampleBelow || bitmapId > SampleWithinBlock)
        return none;
    // A sample is drawn when first asked for and reused afterwards.
    auto it = made.find(bitmapId);
    if (it == made.end())
        it = made.emplace(bitmapId, MakeSample(bitmapId)).first;
    return it->second;
}

} // namespace trovell
