// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/SeatMapPainter.h"

#include "model/Settings.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "render/UiText.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace trovell {

namespace {

// Labels may run this many world units past the left of their cell: seven
// half-width characters of half the 8-unit box at zoom 1.0 are 28 units,
// fifteen of a sixth at other zooms 20; the rest is room for the font.
constexpr int kLabelReach = 36;
// Cells up to this many pixels are stamped from a prepared image.
constexpr int kMaxStampPixels = 4096;
// Prepared texts and fitted sizes are kept for this many labels: more than a
// map of 1600 × 900 shows at once at the sizes where labels are drawn, so that
// a view, and a zoom back to a size already seen, lays out no label twice.
constexpr std::size_t kMaxStatics = std::size_t(1) << 18;
constexpr std::size_t kMaxStamps = 2048;
// Labels this tall or taller are stamped from prepared images on raster
// devices, up to this many pixels of them.
constexpr int kMinStampedTextHeight = 8;
constexpr qsizetype kMaxTextStampPixels = 4 * 1024 * 1024;
// Sold marks of cells up to this many pixels wide and high are stamped.
constexpr int kMaxSoldStampSide = 64;
constexpr int kSoldMargin = 3;
// Up to this many seats in the area the background skips the cells.
constexpr std::size_t kMaxBackgroundCutouts = 1024;
// The quick drawing keeps up to this many words of labels.
constexpr std::size_t kMaxLabelArena = std::size_t(1) << 24;
// A seat keeps what was learnt of its label at up to this many sizes.
constexpr int kMaxLabelSizes = 6;
// Pixels round what a label touches that are checked to stay as they were.
constexpr int kReplayMargin = 2;
// Untouched pixels between two touched ones of a row that keep them in one span.
constexpr int kSpanGap = 6;
// Labels that touch more pixels than this are always drawn by the painter.
constexpr std::size_t kMaxLabelPixels = 1 << 15;

uint64_t FieldKey(const char (&field)[8])
{
    return SeatPositionIndex::LabelKey(field);
}

uint32_t FontKey(SeatMapPainter::LabelSize size)
{
    return (static_cast<uint32_t>(size.height) << 16) | static_cast<uint32_t>(size.width & 0xFFFF);
}

void FillFrame(QPainter &painter, const QRect &cell, const QColor &colour)
{
    int w = cell.width();
    int h = cell.height();
    if (w <= 0 || h <= 0)
        return;
    painter.fillRect(QRect(cell.left(), cell.top(), w, 1), colour);
    if (h > 1)
        painter.fillRect(QRect(cell.left(), cell.top() + h - 1, w, 1), colour);
    if (h > 2) {
        painter.fillRect(QRect(cell.left(), cell.top() + 1, 1, h - 2), colour);
        if (w > 1)
            painter.fillRect(QRect(cell.left() + w - 1, cell.top() + 1, 1, h - 2), colour);
    }
}

} // namespace

QRgb ToRgb(int32_t colorRef)
{
    return qRgb(ColorRed(colorRef), ColorGreen(colorRef), ColorBlue(colorRef));
}

EntryColours::EntryColours(const SeatTypeTable *types, const PlayGuideTable *guides)
{
    static_assert(std::size(decltype(EntryColours::seatTypes){}) == kSeatTypeCount);
    static_assert(std::size(decltype(EntryColours::playGuides){}) == kPlayGuideCount);
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e{};
        if (types)
            types->GetSeatType(i, e);
        seatTypes[i] = ToRgb(e.colour);
    }
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry e{};
        if (guides)
            guides->GetPlayGuide(i, e);
        playGuides[i] = ToRgb(e.colour);
    }
}

SeatMapColors SeatMapColors::From(const AppSettings &settings)
{
    SeatMapColors c;
    c.seatName = ToRgb(settings.seatNameColor);
    c.seatFrame = ToRgb(settings.seatFrameColor);
    c.select = ToRgb(settings.selectColor);
    c.multiSelect = ToRgb(settings.multiSelectColor);
    c.sold = ToRgb(settings.soldColor);
    return c;
}

// WorldToScreen of the geometry with the client size and the viewport's
// figures taken once per paint.
struct SeatMapPainter::Mapper
{
    int64_t left, top, vw, vh;
    int cw, ch;
    double offX, offY;

    Mapper(const SeatMapGeometry &g, QSize client)
        : left(g.Viewport().left), top(g.Viewport().top), vw(g.Viewport().Width()),
          vh(g.Viewport().Height()), cw(client.width()), ch(client.height()),
          offX(vw ? static_cast<double>((cw / vw) / 2) : 0),
          offY(vh ? static_cast<double>((ch / vh) / 2) : 0)
    {
    }
    int X(int64_t wx) const
    {
        return vw == 0 || vh == 0
                   ? 0
                   : RoundMapped(static_cast<double>(wx - left) * cw / static_cast<double>(vw) +
                                 offX);
    }
    int Y(int64_t wy) const
    {
        return vw == 0 || vh == 0
                   ? 0
                   : RoundMapped(static_cast<double>(wy - top) * ch / static_cast<double>(vh) +
                                 offY);
    }
    // Mapped corners saturate far outside the window, so the width and height
    // of a rectangle always fit an int.
    QRect Rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const
    {
        int l = X(x1), t = Y(y1);
        return QRect(l, t, X(x2) - l, Y(y2) - t);
    }
};

std::size_t SeatMapPainter::StaticKeyHash::operator()(const StaticKey &k) const
{
    uint64_t h = k.row * 0x9E3779B97F4A7C15ull;
    h ^= k.seat + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= k.font * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

std::size_t SeatMapPainter::FitKeyHash::operator()(const FitKey &k) const
{
    return StaticKeyHash{}(k.text) ^ (static_cast<std::size_t>(k.boxWidth) * 0x9E3779B97F4A7C15ull);
}

std::size_t SeatMapPainter::SoldKeyHash::operator()(const SoldKey &k) const
{
    uint64_t h = (static_cast<uint64_t>(k.width) << 32) ^ static_cast<uint64_t>(k.height);
    return static_cast<std::size_t>(h * 0x9E3779B97F4A7C15ull ^ k.colour);
}

std::size_t SeatMapPainter::StampKeyHash::operator()(const StampKey &k) const
{
    uint64_t h = (static_cast<uint64_t>(k.width) << 32) ^ static_cast<uint64_t>(k.height);
    h = h * 0x9E3779B97F4A7C15ull ^ k.frame;
    h = h * 0x9E3779B97F4A7C15ull ^ k.fill;
    return static_cast<std::size_t>(h);
}

QRect SeatMapPainter::CellRect(const SeatMapGeometry &geometry, QSize client, int x, int y)
{
    return Mapper(geometry, client).Rect(x, y, int64_t(x) + 10, int64_t(y) + 8);
}

QRect SeatMapPainter::DirtyRect(const SeatMapGeometry &geometry, QSize client, int x, int y)
{
    Mapper m(geometry, client);
    QRect r = m.Rect(x, y, int64_t(x) + kLabelReach, int64_t(y) + 8);
    return r.adjusted(-2, -2, 2, 2);
}

SeatMapPainter::LabelSize SeatMapPainter::SeatLabelSize(double zoom, int boxWidth, int boxHeight)
{
    LabelSize s;
    if (zoom == 1.0) {
        s.width = boxWidth / 2;
        s.height = std::min(boxHeight, s.width * 2);
    } else {
        s.width = boxWidth / 6;
        s.height = std::min(boxHeight, s.width * 5);
    }
    return s;
}

SeatMapPainter::LabelSize SeatMapPainter::RowLabelSize(int boxWidth, int boxHeight)
{
    LabelSize s;
    s.width = boxWidth / 2;
    s.height = std::min(boxHeight, s.width * 2);
    return s;
}

void SeatMapPainter::ClearCaches()
{
    m_tiny = TinyCache{};
    m_tinyMarks = {};
    m_tinyMemo = {};
    m_smallFits = {};
    m_smallFitOf = {};
    m_fonts.clear();
    m_texts.clear();
    m_statics.clear();
    m_fits.clear();
    m_stamps.clear();
    m_textStamps.clear();
    m_soldStamps.clear();
    m_textStampPixels = 0;
    m_currentFont = 0;
    resetQuickLabels();
}

SeatMapPainter::Surface SeatMapPainter::SurfaceOf(QPainter &painter)
{
    Surface s;
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return s;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return s;
    if (!painter.deviceTransform().isIdentity() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return s;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1)
            return s;
        clip &= region.boundingRect();
    }
    s.bits = image->bits();
    s.bytesPerLine = image->bytesPerLine();
    s.clip = clip;
    return s;
}

void SeatMapPainter::blit(QPainter &painter, int x, int y, const QImage &stamp)
{
    if (!m_surface.bits) {
        painter.drawImage(QPoint(x, y), stamp);
        return;
    }
    const QRect to = QRect(x, y, stamp.width(), stamp.height()) & m_surface.clip;
    if (to.isEmpty())
        return;
    const int count = to.width();
    const bool opaque = stamp.format() == QImage::Format_RGB32;
    for (int row = to.top(); row <= to.bottom(); ++row) {
        auto *dst =
            reinterpret_cast<QRgb *>(m_surface.bits + row * m_surface.bytesPerLine) + to.left();
        const auto *src =
            reinterpret_cast<const QRgb *>(stamp.constScanLine(row - y)) + (to.left() - x);
        if (opaque) {
            std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(QRgb));
        } else {
            for (int i = 0; i < count; ++i)
                if (src[i] >> 24)
                    dst[i] = src[i];
        }
    }
}

const QImage &SeatMapPainter::soldStamp(int w, int h, QRgb colour)
{
    SoldKey key{w, h, colour};
    auto it = m_soldStamps.find(key);
    if (it == m_soldStamps.end()) {
        if (m_soldStamps.size() >= kMaxStamps)
            m_soldStamps.clear();
        QImage img(w + 2 * kSoldMargin + 1, h + 2 * kSoldMargin + 1,
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(0u);
        {
            QPainter q(&img);
            q.setRenderHint(QPainter::Antialiasing, false);
            q.setPen(QPen(QColor(colour), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.drawLine(kSoldMargin, kSoldMargin, kSoldMargin + w, kSoldMargin + h);
        }
        it = m_soldStamps.emplace(key, std::move(img)).first;
    }
    return it->second;
}

const QFont &SeatMapPainter::font(LabelSize size)
{
    uint32_t key = FontKey(size);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.emplace(key, ui::GothicFont(size.height, size.width, 200)).first;
    return it->second;
}

const QString &SeatMapPainter::text(uint64_t key, const char *field)
{
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        std::size_t n = 0;
        while (n < 8 && field[n] != '\0')
            ++n;
        it = m_texts.emplace(key, ui::FromSjis(std::string_view(field, n))).first;
    }
    return it->second;
}

SeatMapPainter::LabelSize SeatMapPainter::fitted(uint64_t rowKey, uint64_t seatKey, const char *row,
                                                 const char *seat, LabelSize size, int boxWidth)
{
    const FitKey key{{rowKey, seatKey, row ? FontKey(size) | 0x80000000u : FontKey(size)},
                     boxWidth};
    auto it = m_fits.find(key);
    if (it != m_fits.end())
        return it->second;
    if (m_fits.size() >= kMaxStatics)
        m_fits.clear();
    const QString s =
        row ? text(rowKey, row) + QLatin1Char('-') + text(seatKey, seat) : text(seatKey, seat);
    auto advance = [&](LabelSize at) { return QFontMetricsF(font(at)).horizontalAdvance(s); };
    LabelSize fit = size;
    const qreal wide = advance(size);
    if (wide > boxWidth && wide > 0) {
        // Narrower and lower alike, so that the glyphs keep their shape; the
        // advance shrinks about in step with the size, rounding may need a step more.
        auto scaled = [&size](int width) {
            return LabelSize{width, size.height * width / size.width};
        };
        fit = scaled(static_cast<int>(size.width * boxWidth / wide));
        while (fit.Drawable() && advance(fit) > boxWidth)
            fit = scaled(fit.width - 1);
    }
    m_fits.emplace(key, fit);
    return fit;
}

void SeatMapPainter::drawCell(QPainter &painter, const QRect &cell, QRgb frame, QRgb fill)
{
    const int w = cell.width();
    const int h = cell.height();
    if (w <= 0 || h <= 0)
        return;
    if (m_surface.bits) {
        writeCell(cell, frame, fill);
        return;
    }
    if (m_raster && int64_t(w) * h <= kMaxStampPixels) {
        StampKey key{w, h, frame, fill};
        auto it = m_stamps.find(key);
        if (it == m_stamps.end()) {
            if (m_stamps.size() >= kMaxStamps)
                m_stamps.clear();
            bool opaque = frame != 0 && fill != 0;
            QImage img(w, h, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
            img.fill(fill != 0 ? fill : 0u);
            if (frame != 0) {
                for (int y = 0; y < h; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                    if (y == 0 || y == h - 1) {
                        std::fill(line, line + w, frame);
                    } else {
                        line[0] = frame;
                        line[w - 1] = frame;
                    }
                }
            } else if (fill != 0) {
                // Only the interior is filled; the frame row and column stay clear.
                for (int y = 0; y < h; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                    if (y == 0 || y == h - 1) {
                        std::fill(line, line + w, 0u);
                    } else {
                        line[0] = 0;
                        line[w - 1] = 0;
                    }
                }
            }
            it = m_stamps.emplace(key, std::move(img)).first;
        }
        blit(painter, cell.left(), cell.top(), it->second);
        return;
    }
    if (fill != 0 && w > 2 && h > 2)
        painter.fillRect(QRect(cell.left() + 1, cell.top() + 1, w - 2, h - 2), QColor(fill));
    if (frame != 0)
        FillFrame(painter, cell, QColor(frame));
}

const QStaticText &SeatMapPainter::staticText(QPainter &painter, const StaticKey &key,
                                              const char *row, const char *seat, LabelSize size)
{
    auto it = m_statics.find(key);
    if (it == m_statics.end()) {
        if (m_statics.size() >= kMaxStatics)
            m_statics.clear();
        QString s = row ? text(key.row, row) + QLatin1Char('-') + text(key.seat, seat)
                        : text(key.seat, seat);
        QStaticText st(s);
        st.setTextFormat(Qt::PlainText);
        st.prepare(painter.transform(), font(size));
        it = m_statics.emplace(key, std::move(st)).first;
    }
    return it->second;
}

const QImage &SeatMapPainter::textStamp(const StaticKey &key, const QStaticText &prepared,
                                        LabelSize size, QRgb colour)
{
    if (colour != m_textStampColour) {
        m_textStamps.clear();
        m_textStampPixels = 0;
        m_textStampColour = colour;
    }
    auto stamp = m_textStamps.find(key);
    if (stamp == m_textStamps.end()) {
        const QSizeF extent = prepared.size();
        QImage img(static_cast<int>(std::ceil(extent.width())) + 2,
                   static_cast<int>(std::ceil(extent.height())) + 2,
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter q(&img);
            q.setFont(font(size));
            q.setPen(QColor(colour));
            q.drawStaticText(QPointF(0, 0), prepared);
        }
        const qsizetype pixels = static_cast<qsizetype>(img.width()) * img.height();
        if (m_textStampPixels + pixels > kMaxTextStampPixels) {
            m_textStamps.clear();
            m_textStampPixels = 0;
        }
        m_textStampPixels += pixels;
        stamp = m_textStamps.emplace(key, std::move(img)).first;
    }
    return stamp->second;
}

// The pixels drawCell gives a cell, written into the surface: the frame (top
// and bottom rows, left and right columns) over the fill of the interior.
void SeatMapPainter::writeCell(const QRect &cell, QRgb frame, QRgb fill)
{
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    const int l = cell.left();
    const int t = cell.top();
    const int r = l + cell.width() - 1;
    const int b = t + cell.height() - 1;
    const QRect &clip = m_surface.clip;
    const int toLeft = std::max(l, clip.left());
    const int toRight = std::min(r, clip.right());
    const int toTop = std::max(t, clip.top());
    const int toBottom = std::min(b, clip.bottom());
    if (toLeft > toRight || toTop > toBottom)
        return;
    const int from = std::max(toLeft, l + 1);
    const int until = std::min(toRight, r - 1);
    for (int y = toTop; y <= toBottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_surface.bits + y * m_surface.bytesPerLine);
        if (y == t || y == b) {
            if (frame != 0)
                std::fill(line + toLeft, line + toRight + 1, frame);
            continue;
        }
        if (fill != 0 && from <= until)
            std::fill(line + from, line + until + 1, fill);
        if (frame != 0) {
            if (toLeft == l)
                line[l] = frame;
            if (toRight == r)
                line[r] = frame;
        }
    }
}

void SeatMapPainter::drawText(QPainter &painter, const QPoint &topLeft, uint64_t rowKey,
                              uint64_t seatKey, const char *row, const char *seat, LabelSize size)
{
    uint32_t fontKey = FontKey(size);
    if (fontKey != m_currentFont) {
        painter.setFont(font(size));
        m_currentFont = fontKey;
    }
    // Joined labels are told apart from lone ones by the top bit of the key.
    const StaticKey key{rowKey, seatKey, row ? fontKey | 0x80000000u : fontKey};
    const QStaticText &prepared = staticText(painter, key, row, seat, size);
    if (!m_raster || size.height < kMinStampedTextHeight) {
        painter.drawStaticText(topLeft, prepared);
        return;
    }
    // Large labels go through the glyph path slowly (stretched glyphs are
    // transformed ones); a prepared image of the label is blended instead.
    painter.drawImage(topLeft, textStamp(key, prepared, size, painter.pen().color().rgb()));
}

void SeatMapPainter::drawSeatLabel(QPainter &painter, const SeatTable &table, const Cell &cell,
                                   bool atOne, const QRect &area)
{
    LabelSize size = atOne ? SeatLabelSize(1.0, cell.box.width(), cell.box.height())
                           : SeatLabelSize(2.0, cell.box.width(), cell.box.height());
    if (!size.Drawable())
        return;
    // A label that cannot reach the area is not laid out at all: at most 15
    // half-width characters, with room for the font.
    const QRect &box = cell.box;
    if (box.left() + 16 * size.width + 4 < area.left() || box.left() > area.right() + 1 ||
        box.top() > area.bottom() + 1 || box.top() + 2 * size.height + 2 < area.top())
        return;
    if (m_surface.bits) {
        drawQuickLabel(painter, table, cell, atOne, size);
        return;
    }
    const SeatRecord &seat = table.SeatAt(cell.index);
    // The whole label inside its cell: a long one is drawn smaller.
    size =
        atOne ? fitted(0, cell.seatKey, nullptr, seat.seatLabel, size, box.width())
              : fitted(cell.rowKey, cell.seatKey, seat.rowLabel, seat.seatLabel, size, box.width());
    if (!size.Drawable())
        return;
    if (atOne)
        drawText(painter, cell.box.topLeft(), 0, cell.seatKey, nullptr, seat.seatLabel, size);
    else
        drawText(painter, cell.box.topLeft(), cell.rowKey, cell.seatKey, seat.rowLabel,
                 seat.seatLabel, size);
}

// A seat's label block in m_labelArena, in words: the header (below), the
// spans of the pixels the label can touch inside its window (the part of its
// reach the clip left when it was last drawn; a row each, from its first pixel
// to its last: dx and dy in one word, the length in the next), and those
// pixels before the painter drew the label and after. A seat has a block for
// each size its label was drawn at lately, chained from the last one used.
namespace {

enum LabelWord : std::size_t {
    kRowLo,
    kRowHi,
    kSeatLo,
    kSeatHi,
    kFont,
    kBoxWidth,
    kFitWidth,
    kFitHeight,
    kState,
    kColour,
    kAlign,
    kReach, // x, y, width, height: relative to the label's top left, margin included
    kWindow = kReach + 4,
    kSpanCount = kWindow + 4,
    kPixelCount,
    kUniform, // 1: every pixel before was kUniformColour (most labels lie on one fill)
    kUniformColour,
    kNext, // 1 + the offset of the seat's block at another size, 0: none
    kHeader
};
enum LabelState : uint32_t {
    kFirst,   // drawn once by the painter only: most labels of a first paint are
              // never drawn again at that place, and learning costs about one draw
    kUnfound, // its reach not known yet
    kUnlearnt,
    kLearnt,
    kNever // always drawn by the painter
};

QRect RectAt(const uint32_t *words)
{
    return QRect(static_cast<int32_t>(words[0]), static_cast<int32_t>(words[1]),
                 static_cast<int32_t>(words[2]), static_cast<int32_t>(words[3]));
}

void PutRect(uint32_t *words, const QRect &r)
{
    words[0] = static_cast<uint32_t>(r.x());
    words[1] = static_cast<uint32_t>(r.y());
    words[2] = static_cast<uint32_t>(r.width());
    words[3] = static_cast<uint32_t>(r.height());
}

uint32_t SpanAt(int dx, int dy)
{
    return static_cast<uint16_t>(dx) | static_cast<uint32_t>(static_cast<uint16_t>(dy)) << 16;
}
int SpanDx(uint32_t w)
{
    return static_cast<int16_t>(w & 0xFFFF);
}
int SpanDy(uint32_t w)
{
    return static_cast<int16_t>(w >> 16);
}

} // namespace

void SeatMapPainter::resetQuickLabels()
{
    m_labelArena.clear();
    std::fill(m_labelAt.begin(), m_labelAt.end(), 0u);
    m_labelPixels.clear();
}

void SeatMapPainter::drawQuickLabel(QPainter &painter, const SeatTable &table, const Cell &cell,
                                    bool atOne, LabelSize size)
{
    if (m_labelAt.size() != static_cast<std::size_t>(table.GetCount())) {
        m_labelAt.assign(static_cast<std::size_t>(table.GetCount()), 0u);
        m_labelArena.clear();
    }
    if (m_labelArena.size() > kMaxLabelArena)
        resetQuickLabels();
    const uint64_t rowKey = atOne ? 0 : cell.rowKey;
    const uint32_t fontKey = atOne ? FontKey(size) : FontKey(size) | 0x80000000u;
    const int boxWidth = cell.box.width();
    uint32_t &head = m_labelAt[static_cast<std::size_t>(cell.index)];
    const auto matches = [&](const uint32_t *b) {
        return b[kFont] == fontKey && b[kBoxWidth] == static_cast<uint32_t>(boxWidth) &&
               b[kSeatLo] == static_cast<uint32_t>(cell.seatKey) &&
               b[kSeatHi] == static_cast<uint32_t>(cell.seatKey >> 32) &&
               b[kRowLo] == static_cast<uint32_t>(rowKey) &&
               b[kRowHi] == static_cast<uint32_t>(rowKey >> 32);
    };
    // The block of this size, brought to the front of the seat's chain.
    const uint32_t *w = nullptr;
    int sizes = 0;
    for (uint32_t ref = head, previous = 0; ref != 0; ++sizes) {
        uint32_t *b = m_labelArena.data() + (ref - 1);
        if (matches(b)) {
            if (previous != 0) {
                m_labelArena[previous - 1 + kNext] = b[kNext];
                b[kNext] = head;
                head = ref;
            }
            w = b;
            break;
        }
        previous = ref;
        ref = b[kNext];
    }
    const SeatRecord *seat = nullptr;
    if (!w && sizes >= kMaxLabelSizes) {
        // The size least lately used drops out of the chain.
        uint32_t ref = head;
        for (int k = 2; k < kMaxLabelSizes; ++k)
            ref = m_labelArena[ref - 1 + kNext];
        m_labelArena[ref - 1 + kNext] = 0;
    }
    if (!w) {
        // The fitted size is worked out from the record once.
        seat = &table.SeatAt(cell.index);
        const LabelSize fit =
            atOne ? fitted(0, cell.seatKey, nullptr, seat->seatLabel, size, boxWidth)
                  : fitted(rowKey, cell.seatKey, seat->rowLabel, seat->seatLabel, size, boxWidth);
        const std::size_t b = m_labelArena.size();
        m_labelArena.resize(b + kHeader, 0u);
        uint32_t *h = m_labelArena.data() + b;
        h[kRowLo] = static_cast<uint32_t>(rowKey);
        h[kRowHi] = static_cast<uint32_t>(rowKey >> 32);
        h[kSeatLo] = static_cast<uint32_t>(cell.seatKey);
        h[kSeatHi] = static_cast<uint32_t>(cell.seatKey >> 32);
        h[kFont] = fontKey;
        h[kBoxWidth] = static_cast<uint32_t>(boxWidth);
        h[kFitWidth] = static_cast<uint32_t>(fit.width);
        h[kFitHeight] = static_cast<uint32_t>(fit.height);
        h[kState] = kFirst;
        h[kNext] = head;
        head = static_cast<uint32_t>(b + 1);
        w = h;
    }
    const std::size_t b = static_cast<std::size_t>(w - m_labelArena.data());
    const LabelSize fit{static_cast<int>(w[kFitWidth]), static_cast<int>(w[kFitHeight])};
    if (!fit.Drawable())
        return;
    const QPoint at = cell.box.topLeft();
    if (w[kState] == kLearnt && replayLabel(b, at))
        return;
    if (!seat)
        seat = &table.SeatAt(cell.index);
    if (w[kState] == kFirst) {
        m_labelArena[b + kState] = kUnfound;
        drawText(painter, at, rowKey, cell.seatKey, atOne ? nullptr : seat->rowLabel,
                 seat->seatLabel, fit);
        return;
    }
    learnLabel(painter, cell.index, at, rowKey, cell.seatKey, atOne ? nullptr : seat->rowLabel,
               seat->seatLabel, fit);
}

uint32_t SeatMapPainter::alignmentAt(const QPoint &at) const
{
    // What the painter's blending may depend on besides the pixels: where the
    // rows lie against the vector width, and the image's format.
    const auto address = reinterpret_cast<uintptr_t>(m_surface.bits) +
                         static_cast<uintptr_t>(at.y() * m_surface.bytesPerLine) +
                         static_cast<uintptr_t>(at.x()) * sizeof(QRgb);
    return static_cast<uint32_t>(address & 63) |
           static_cast<uint32_t>(m_surface.bytesPerLine & 63) << 8 |
           static_cast<uint32_t>(m_surfaceFormat) << 16;
}

bool SeatMapPainter::replayLabel(std::size_t block, const QPoint &at)
{
    const uint32_t *w = m_labelArena.data() + block;
    if (w[kColour] != m_labelColour)
        return false;
    const QRect visible = RectAt(w + kReach).translated(at) & m_surface.clip;
    if (visible.isEmpty())
        return true; // nothing the painter would draw shows
    if (visible.translated(-at) != RectAt(w + kWindow) || alignmentAt(at) != w[kAlign])
        return false;
    const uint32_t *spans = w + kHeader;
    const uint32_t *const end = spans + 2 * std::size_t(w[kSpanCount]);
    const QRgb *const before = end;
    const QRgb *const after = before + w[kPixelCount];
    uchar *const bits = m_surface.bits;
    const qsizetype bpl = m_surface.bytesPerLine;
    auto row = [&](uint32_t span) {
        return reinterpret_cast<QRgb *>(bits + (at.y() + SpanDy(span)) * bpl) + at.x() +
               SpanDx(span);
    };
    // Span by span, each checked and then written while it is at hand; on a
    // difference the spans written are put back as they were.
    const bool uniform = w[kUniform] != 0;
    const QRgb under = w[kUniformColour];
    std::size_t k = 0;
    for (const uint32_t *s = spans; s != end; s += 2) {
        QRgb *line = row(s[0]);
        QRgb differ = 0;
        if (uniform) {
            for (uint32_t i = 0; i < s[1]; ++i)
                differ |= line[i] ^ under;
        } else {
            for (uint32_t i = 0; i < s[1]; ++i)
                differ |= line[i] ^ before[k + i];
        }
        if (differ != 0) {
            std::size_t undo = 0;
            for (const uint32_t *u = spans; u != s; u += 2) {
                std::copy(before + undo, before + undo + u[1], row(u[0]));
                undo += u[1];
            }
            return false;
        }
        std::copy(after + k, after + k + s[1], line);
        k += s[1];
    }
    return true;
}

void SeatMapPainter::learnLabel(QPainter &painter, int seatIndex, const QPoint &at, uint64_t rowKey,
                                uint64_t seatKey, const char *row, const char *seat, LabelSize size)
{
    const auto blockOf = [&] {
        return static_cast<std::size_t>(m_labelAt[static_cast<std::size_t>(seatIndex)] - 1);
    };
    const uint32_t fontKey = FontKey(size);
    const StaticKey key{rowKey, seatKey, row ? fontKey | 0x80000000u : fontKey};
    const std::vector<uint32_t> *pixels = nullptr;
    if (m_labelArena[blockOf() + kState] == kUnfound) {
        pixels = &labelPixels(painter, key, row, seat, size);
        uint32_t *w = m_labelArena.data() + blockOf();
        if (pixels->empty()) {
            w[kState] = kNever;
        } else {
            std::copy(pixels->begin(), pixels->begin() + 4, w + kReach);
            w[kState] = kUnlearnt;
        }
    }
    if (m_labelArena[blockOf() + kState] == kNever) {
        drawText(painter, at, rowKey, seatKey, row, seat, size);
        return;
    }
    // Where the clip cuts the label, what is learnt holds for the same cut only.
    const QRect reach =
        RectAt(m_labelArena.data() + blockOf() + kReach).translated(at) & m_surface.clip;
    if (reach.isEmpty())
        return;
    if (reach.translated(-at) != RectAt(m_labelArena.data() + blockOf() + kWindow)) {
        if (!pixels)
            pixels = &labelPixels(painter, key, row, seat, size);
        if (pixels->empty()) { // forgotten and found again: the same, but in case
            m_labelArena[blockOf() + kState] = kNever;
            drawText(painter, at, rowKey, seatKey, row, seat, size);
            return;
        }
        windowLabel(seatIndex, reach.translated(-at), *pixels);
    }
    uint32_t *w = m_labelArena.data() + blockOf();
    w[kState] = kUnlearnt;
    const uint32_t *spans = w + kHeader;
    const uint32_t *const end = spans + 2 * std::size_t(w[kSpanCount]);
    QRgb *const before = m_labelArena.data() + (end - m_labelArena.data());
    QRgb *const after = before + w[kPixelCount];

    // The pixels the painter may touch, before and after it draws the label;
    // the rest of the reach is checked to stay as it was.
    uchar *const bits = m_surface.bits;
    const qsizetype bpl = m_surface.bytesPerLine;
    auto line = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * bpl); };
    m_reachBefore.clear();
    for (int y = reach.top(); y <= reach.bottom(); ++y)
        m_reachBefore.insert(m_reachBefore.end(), line(y) + reach.left(),
                             line(y) + reach.right() + 1);
    auto copySpans = [&](QRgb *to) {
        for (const uint32_t *s = spans; s != end; s += 2) {
            const QRgb *from = line(at.y() + SpanDy(s[0])) + at.x() + SpanDx(s[0]);
            to = std::copy(from, from + s[1], to);
        }
    };
    copySpans(before);
    const std::size_t count = w[kPixelCount];
    w[kUniform] = count > 0 && std::all_of(before, before + count,
                                           [first = before[0]](QRgb p) { return p == first; });
    w[kUniformColour] = count > 0 ? before[0] : 0;
    drawText(painter, at, rowKey, seatKey, row, seat, size);
    copySpans(after);
    m_reachTouched.assign(m_reachBefore.size(), 0);
    for (const uint32_t *s = spans; s != end; s += 2) {
        const std::size_t first =
            static_cast<std::size_t>((at.y() + SpanDy(s[0]) - reach.top()) * reach.width() +
                                     (at.x() + SpanDx(s[0]) - reach.left()));
        std::fill_n(m_reachTouched.begin() + static_cast<std::ptrdiff_t>(first), s[1], 1);
    }
    std::size_t k = 0;
    for (int y = reach.top(); y <= reach.bottom(); ++y)
        for (int x = reach.left(); x <= reach.right(); ++x, ++k)
            if (!m_reachTouched[k] && line(y)[x] != m_reachBefore[k]) {
                w[kState] = kNever;
                return;
            }
    w[kColour] = m_labelColour;
    w[kAlign] = alignmentAt(at);
    w[kState] = kLearnt;
}

void SeatMapPainter::windowLabel(int seatIndex, const QRect &window,
                                 const std::vector<uint32_t> &pixels)
{
    // The block made again with the spans of the window; in place when it is
    // the last of the arena, as it is when the label is new.
    const std::size_t old = m_labelAt[static_cast<std::size_t>(seatIndex)] - 1;
    const uint32_t *o = m_labelArena.data() + old;
    const std::size_t oldSize = kHeader + 2 * std::size_t(o[kSpanCount]) + 2 * o[kPixelCount];
    std::vector<uint32_t> &block = m_labelBlock;
    block.assign(o, o + kHeader);
    uint32_t count = 0;
    uint32_t inside = 0;
    for (std::size_t i = 4; i + 1 < pixels.size(); i += 2) {
        const int dx = SpanDx(pixels[i]);
        const int dy = SpanDy(pixels[i]);
        if (dy < window.top() || dy > window.bottom())
            continue;
        const int from = std::max(dx, window.left());
        const int until = std::min(dx + static_cast<int>(pixels[i + 1]) - 1, window.right());
        if (from > until)
            continue;
        block.push_back(SpanAt(from, dy));
        block.push_back(static_cast<uint32_t>(until - from + 1));
        inside += static_cast<uint32_t>(until - from + 1);
        ++count;
    }
    PutRect(block.data() + kWindow, window);
    block[kSpanCount] = count;
    block[kPixelCount] = inside;
    block[kState] = kUnlearnt;
    block.resize(block.size() + 2 * std::size_t(inside), 0u);
    if (old + oldSize == m_labelArena.size())
        m_labelArena.resize(old);
    const std::size_t b = m_labelArena.size();
    m_labelArena.insert(m_labelArena.end(), block.begin(), block.end());
    m_labelAt[static_cast<std::size_t>(seatIndex)] = static_cast<uint32_t>(b + 1);
}

const std::vector<uint32_t> &SeatMapPainter::labelPixels(QPainter &painter, const StaticKey &key,
                                                         const char *row, const char *seat,
                                                         LabelSize size)
{
    auto found = m_labelPixels.find(key);
    if (found != m_labelPixels.end())
        return found->second;
    if (m_labelPixels.size() >= kMaxStatics)
        m_labelPixels.clear();
    // Those of its image where it is stamped, else those its glyphs cover,
    // found by drawing it in white on black with room all round.
    const QStaticText &prepared = staticText(painter, key, row, seat, size);
    std::vector<QPoint> touched;
    bool cut = false;
    if (size.height >= kMinStampedTextHeight) {
        const QImage &stamp = textStamp(key, prepared, size, m_labelColour);
        for (int y = 0; y < stamp.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(stamp.constScanLine(y));
            for (int x = 0; x < stamp.width(); ++x)
                if (line[x] != 0)
                    touched.emplace_back(x, y);
        }
    } else {
        const int margin = size.height + 4;
        const QSizeF extent = prepared.size();
        const int w = static_cast<int>(std::ceil(extent.width())) + 2 * margin;
        const int h = static_cast<int>(std::ceil(extent.height())) + 2 * margin;
        if (m_maskScratch.size() != QSize(w, h) || m_maskScratch.format() != m_surfaceFormat)
            m_maskScratch = QImage(w, h, m_surfaceFormat);
        constexpr QRgb kBlack = 0xFF000000u;
        m_maskScratch.fill(kBlack);
        {
            // A text of its own: drawing one elsewhere may change how it lays
            // out next time.
            QStaticText own(prepared.text());
            own.setTextFormat(Qt::PlainText);
            own.prepare(painter.transform(), font(size));
            QPainter q(&m_maskScratch);
            q.setFont(font(size));
            q.setPen(Qt::white);
            q.drawStaticText(QPoint(margin, margin), own);
        }
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(m_maskScratch.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (line[x] != kBlack) {
                    touched.emplace_back(x - margin, y - margin);
                    cut = cut || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                }
        }
    }
    std::vector<uint32_t> &pixels = m_labelPixels[key];
    // A label that touches nothing is left to the painter too: it is rare.
    if (cut || touched.size() > kMaxLabelPixels || touched.empty())
        return pixels;
    pixels.resize(4);
    // touched is in rows, each from left to right: a span from a pixel to
    // the last before a gap of kSpanGap pixels or more, or the end of the row.
    QRect bounds;
    for (std::size_t i = 0; i < touched.size();) {
        std::size_t j = i;
        while (j + 1 < touched.size() && touched[j + 1].y() == touched[i].y() &&
               touched[j + 1].x() - touched[j].x() <= kSpanGap)
            ++j;
        const QPoint first = touched[i];
        const int length = touched[j].x() - first.x() + 1;
        pixels.push_back(SpanAt(first.x(), first.y()));
        pixels.push_back(static_cast<uint32_t>(length));
        const QRect span(first, QSize(length, 1));
        bounds = i == 0 ? span : bounds | span;
        i = j + 1;
    }
    PutRect(pixels.data(),
            bounds.adjusted(-kReplayMargin, -kReplayMargin, kReplayMargin, kReplayMargin));
    return pixels;
}

void SeatMapPainter::Paint(QPainter &painter, const SeatMapScene &scene,
                           const SeatMapGeometry &geometry, QSize client, const QRect &area)
{
    if (scene.seats)
        m_ownIndex.Sync(*scene.seats);
    Paint(painter, scene, geometry, client, area, m_ownIndex);
}

// What one call of Paint draws with, shared by its steps.
struct SeatMapPainter::Pass
{
    QPainter &painter;
    const SeatMapScene &scene;
    const SeatTable &table;
    const Mapper &map;
    QRect area;
    bool atOne; // zoom 1: the whole layout at its own size
    int floor;  // 0: every floor
    // The world window that can touch the area, with room for labels running
    // right and for the rounding of the mapping.
    int64_t minX, maxX, minY, maxY;
    int current; // the table's current seat
    const SeatPositionIndex &index;
};

void SeatMapPainter::Paint(QPainter &painter, const SeatMapScene &scene,
                           const SeatMapGeometry &geometry, QSize client, const QRect &area,
                           const SeatPositionIndex &index)
{
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    const SeatTable *table = scene.seats;
    if (!table || geometry.Viewport().IsEmpty() || client.isEmpty() ||
        index.Count() != table->GetCount()) {
        painter.fillRect(area, QColor(kBackground));
        painter.restore();
        return;
    }
    m_raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    m_currentFont = 0;
    painter.setRenderHint(QPainter::Antialiasing, false);

    const Mapper map(geometry, client);
    const int cw = client.width();
    const int ch = client.height();
    const WorldPoint a = geometry.ScreenToWorld(area.left(), area.top(), cw, ch);
    const WorldPoint b =
        geometry.ScreenToWorld(area.left() + area.width(), area.top() + area.height(), cw, ch);
    const Pass pass{painter,     scene,
                    *table,      map,
                    area,        geometry.Zoom() == 1.0,
                    scene.floor, a.x - 12 - kLabelReach,
                    b.x + 2,     a.y - 12,
                    b.y + 2,     table->GetCurrent(),
                    index};

    // Seats far smaller than a pixel go straight into the image.
    m_surface = m_raster && !m_plain ? SurfaceOf(painter) : Surface{};
    if (m_surface.bits)
        m_surfaceFormat = static_cast<QImage *>(painter.device())->format();
    m_labelColour = QColor(scene.colors.seatName).rgb();
    const int64_t window[4] = {pass.minX, pass.minY, pass.maxX, pass.maxY};
    if (m_surface.bits && map.vw > 0 && map.vh > 0 && 10.0 * cw <= map.vw && 8.0 * ch <= map.vh) {
        paintTiny(painter, scene, map, index, area, window);
        painter.restore();
        return;
    }
    // Cells of at most two pixels each way: one pass over the seats.
    if (m_surface.bits && map.vw > 0 && map.vh > 0 && 10.0 * cw <= 2.0 * map.vw &&
        8.0 * ch <= 2.0 * map.vh && paintSmall(pass, index)) {
        painter.restore();
        return;
    }

    collectCells(pass, index);
    paintBackground(pass);
    paintCells(pass);
    painter.setPen(QColor(scene.colors.seatName));
    painter.setBrush(Qt::NoBrush);
    paintCurrentSeat(pass);
    paintSelectedSeats(pass);
    paintSeatLabels(pass);
    paintRowLabels(pass);
    paintSoldMarks(pass);
    painter.restore();
}

namespace {

// Whether drawSeatLabel can draw anything of the label of a cell whose label
// box is box.
bool LabelMayShow(const QRect &box, bool atOne, const QRect &area)
{
    const SeatMapPainter::LabelSize size =
        SeatMapPainter::SeatLabelSize(atOne ? 1.0 : 2.0, box.width(), box.height());
    return size.Drawable() && box.left() + 16 * size.width + 4 >= area.left() &&
           box.left() <= area.right() + 1 && box.top() <= area.bottom() + 1 &&
           box.top() + 2 * size.height + 2 >= area.top();
}

} // namespace

// Up to this many world units a side the window's mappings are remembered.
constexpr int64_t kMaxMemoSpan = int64_t(1) << 22;

void SeatMapPainter::collectCells(const Pass &pass, const SeatPositionIndex &index)
{
    const SeatMapScene &scene = pass.scene;
    const EntryColours entryColours(scene.seatTypes, scene.playGuides);
    const QRgb *typeRgb = entryColours.seatTypes;
    const QRgb *guideRgb = entryColours.playGuides;
    const bool typesShown = scene.showSeatTypes && scene.seatTypes;
    const bool guidesShown = scene.showPlayGuides && scene.playGuides;

    // The seats to draw, in table order, with what the steps need of each,
    // taken from the index rather than from the records.
    m_cells.clear();
    const std::vector<SeatPositionIndex::Entry> &entries = index.Entries();
    const std::vector<SeatPositionIndex::Look> &looks = index.Looks();
    m_visible.clear();
    if (m_plain) {
        for (int i = 0, n = index.Count(); i < n; ++i) {
            const SeatPositionIndex::Entry &e = entries[i];
            if (e.x > pass.maxX || e.x < pass.minX || e.y > pass.maxY || e.y < pass.minY)
                continue;
            if (pass.floor != 0 && e.floor != pass.floor)
                continue;
            m_visible.push_back(i);
        }
    } else {
        index.SeatsIn(pass.minX, pass.minY, pass.maxX, pass.maxY, pass.floor, m_visible);
    }
    // Many cells into the image: the background goes first and each cell is
    // drawn as soon as it is mapped; the later steps need only the cells that
    // are selected, sold or labelled.
    m_cellsDrawn = m_surface.bits && m_visible.size() > kMaxBackgroundCutouts;
    if (m_cellsDrawn)
        pass.painter.fillRect(pass.area, QColor(kBackground));
    else
        m_cells.reserve(m_visible.size());
    const bool labels = scene.showSeatNumbers;
    // The quick drawing maps each world coordinate of the window once: seats
    // share their rows and columns.
    auto prepare = [](AxisMemo &m, int64_t lo, int64_t hi) {
        if (hi < lo || hi - lo >= kMaxMemoSpan)
            return false;
        m.base = lo;
        m.values.assign(static_cast<std::size_t>(hi - lo + 1), INT32_MIN);
        return true;
    };
    const bool memo = !m_plain && prepare(m_memoX, pass.minX, pass.maxX + 10) &&
                      prepare(m_memoY, pass.minY, pass.maxY + 8);
    const Mapper &map = pass.map;
    auto mapX = [&](int64_t x) {
        int32_t &v = m_memoX.values[static_cast<std::size_t>(x - m_memoX.base)];
        if (v == INT32_MIN)
            v = map.X(x);
        return v;
    };
    auto mapY = [&](int64_t y) {
        int32_t &v = m_memoY.values[static_cast<std::size_t>(y - m_memoY.base)];
        if (v == INT32_MIN)
            v = map.Y(y);
        return v;
    };
    for (const int32_t i : m_visible) {
        const SeatPositionIndex::Entry &e = entries[i];
        const SeatPositionIndex::Look &s = looks[i];
        Cell c;
        c.index = i;
        const int64_t x = e.x;
        const int64_t y = e.y;
        if (m_cellsDrawn && memo) {
            // Drawn at once; kept only when a later step needs it.
            const int l = mapX(x), t = mapY(y);
            const int b = mapY(y + 8);
            c.cell = QRect(l, t, mapX(x + 10) - l, b - t);
            const QRgb fill = typesShown && s.seatType >= 0 && s.seatType < kSeatTypeCount
                                  ? typeRgb[s.seatType]
                                  : 0;
            const QRgb frame = guidesShown && s.playGuide >= 0 && s.playGuide < kPlayGuideCount
                                   ? guideRgb[s.playGuide]
                                   : scene.colors.seatFrame;
            writeCell(c.cell, frame, fill);
            if (!s.selected && !s.sold && !labels)
                continue;
            const int bl = mapX(x + 1), bt = mapY(y + 1);
            c.box = QRect(bl, bt, mapX(x + 9) - bl, b - bt);
            if (!s.selected && !s.sold && !LabelMayShow(c.box, pass.atOne, pass.area))
                continue;
            c.fill = fill;
            c.frame = frame;
            c.rowKey = pass.atOne ? 0 : s.rowKey;
            c.seatKey = s.seatKey;
            c.selected = s.selected;
            c.sold = s.sold;
            m_cells.push_back(c);
            continue;
        }
        if (memo) {
            const int l = mapX(x), t = mapY(y);
            const int bl = mapX(x + 1), bt = mapY(y + 1), b = mapY(y + 8);
            c.cell = QRect(l, t, mapX(x + 10) - l, b - t);
            c.box = QRect(bl, bt, mapX(x + 9) - bl, b - bt);
        } else {
            c.cell = map.Rect(x, y, x + 10, y + 8);
            c.box = map.Rect(x + 1, y + 1, x + 9, y + 8);
        }
        c.fill =
            typesShown && s.seatType >= 0 && s.seatType < kSeatTypeCount ? typeRgb[s.seatType] : 0;
        c.frame = guidesShown && s.playGuide >= 0 && s.playGuide < kPlayGuideCount
                      ? guideRgb[s.playGuide]
                      : scene.colors.seatFrame;
        c.rowKey = pass.atOne ? 0 : s.rowKey;
        c.seatKey = s.seatKey;
        c.selected = s.selected;
        c.sold = s.sold;
        if (m_cellsDrawn) {
            writeCell(c.cell, c.frame, c.fill);
            if (!c.selected && !c.sold && !(labels && LabelMayShow(c.box, pass.atOne, pass.area)))
                continue;
        }
        m_cells.push_back(c);
    }
}

// The background and the cells written into the image a row at a time, each
// row while it is at hand: the background, then the cells on the row in
// table order. The same pixels as filling the background and then drawing
// the cells one after the other.
void SeatMapPainter::writeBackgroundAndCells()
{
    const QRect &clip = m_surface.clip;
    if (clip.isEmpty())
        return;
    // The cells by their first row in the clip, then in table order.
    m_rowOrder.clear();
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const QRect &c = m_cells[i].cell;
        if (c.width() <= 0 || c.height() <= 0)
            continue;
        const int top = std::max(c.top(), clip.top());
        const int bottom = std::min(c.top() + c.height() - 1, clip.bottom());
        const int left = std::max(c.left(), clip.left());
        const int right = std::min(c.left() + c.width() - 1, clip.right());
        if (top <= bottom && left <= right)
            m_rowOrder.push_back({top, static_cast<int>(i)});
    }
    std::sort(m_rowOrder.begin(), m_rowOrder.end());
    m_rowActive.clear();
    std::size_t next = 0;
    const QRgb background = kBackground;
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        // Cells that end above the row leave; those that start on it join, in
        // table order.
        std::erase_if(m_rowActive, [&](int i) {
            const QRect &c = m_cells[static_cast<std::size_t>(i)].cell;
            return c.top() + c.height() - 1 < y;
        });
        while (next < m_rowOrder.size() && m_rowOrder[next].first == y) {
            const int i = m_rowOrder[next++].second;
            m_rowActive.insert(std::upper_bound(m_rowActive.begin(), m_rowActive.end(), i), i);
        }
        auto *line = reinterpret_cast<QRgb *>(m_surface.bits + y * m_surface.bytesPerLine);
        // The background only where no cell with a fill (and so a frame) covers
        // the row whole.
        m_rowCovered.clear();
        for (const int i : m_rowActive) {
            const Cell &c = m_cells[static_cast<std::size_t>(i)];
            if (c.fill != 0 && c.frame != 0)
                m_rowCovered.emplace_back(std::max(c.cell.left(), clip.left()),
                                          std::min(c.cell.left() + c.cell.width() - 1,
                                                   clip.right()));
        }
        std::sort(m_rowCovered.begin(), m_rowCovered.end());
        int open = clip.left();
        for (const auto &[from, until] : m_rowCovered) {
            if (from > open)
                std::fill(line + open, line + from, background);
            open = std::max(open, until + 1);
        }
        if (open <= clip.right())
            std::fill(line + open, line + clip.right() + 1, background);
        for (const int i : m_rowActive) {
            const Cell &c = m_cells[static_cast<std::size_t>(i)];
            const int l = c.cell.left();
            const int r = l + c.cell.width() - 1;
            const int toLeft = std::max(l, clip.left());
            const int toRight = std::min(r, clip.right());
            if (y == c.cell.top() || y == c.cell.top() + c.cell.height() - 1) {
                if (c.frame != 0)
                    std::fill(line + toLeft, line + toRight + 1, c.frame);
                continue;
            }
            const int from = std::max(toLeft, l + 1);
            const int until = std::min(toRight, r - 1);
            if (c.fill != 0 && from <= until)
                std::fill(line + from, line + until + 1, c.fill);
            if (c.frame != 0) {
                if (toLeft == l)
                    line[l] = c.frame;
                if (toRight == r)
                    line[r] = c.frame;
            }
        }
    }
    m_cellsDrawn = true;
}

void SeatMapPainter::paintBackground(const Pass &pass)
{
    if (m_cellsDrawn)
        return;
    if (m_surface.bits) {
        writeBackgroundAndCells();
        return;
    }
    // Left out under the cells that cover it whole (a seat-type fill and its
    // frame): when few large cells fill the area, most of it.
    const QColor background(kBackground);
    if (m_cells.size() <= kMaxBackgroundCutouts) {
        QRegion open(pass.area);
        for (const Cell &c : m_cells)
            if (c.fill != 0 && c.cell.width() > 0 && c.cell.height() > 0)
                open -= c.cell & pass.area;
        for (const QRect &r : open)
            pass.painter.fillRect(r, background);
    } else {
        pass.painter.fillRect(pass.area, background);
    }
}

// 1. Seat-type fill, frame, play-guide frame (the play guide's colour takes the
// frame's place). Cells only in the list for their labels are not filled.
void SeatMapPainter::paintCells(const Pass &pass)
{
    if (m_cellsDrawn)
        return;
    for (const Cell &c : m_cells)
        if (c.cell.intersects(pass.area))
            drawCell(pass.painter, c.cell, c.frame, c.fill);
}

// 2. The current seat.
void SeatMapPainter::paintCurrentSeat(const Pass &pass)
{
    const SeatTable &table = pass.table;
    if (pass.current < 0 || pass.current >= table.GetCount())
        return;
    const SeatRecord &s = table.SeatAt(pass.current);
    if (pass.floor != 0 && s.floor != pass.floor)
        return;
    Cell c{};
    c.index = pass.current;
    const int64_t x = s.x;
    const int64_t y = s.y;
    c.cell = pass.map.Rect(x, y, x + 10, y + 8);
    c.box = pass.map.Rect(x + 1, y + 1, x + 9, y + 8);
    c.rowKey = pass.atOne ? 0 : FieldKey(s.rowLabel);
    c.seatKey = FieldKey(s.seatLabel);
    drawCell(pass.painter, c.cell, 0, pass.scene.colors.select);
    if (pass.scene.showSeatNumbers)
        drawSeatLabel(pass.painter, table, c, pass.atOne, pass.area);
}

// 3. The other selected seats.
void SeatMapPainter::paintSelectedSeats(const Pass &pass)
{
    for (const Cell &c : m_cells) {
        if (!c.selected || c.index == pass.current)
            continue;
        if (m_surface.bits || c.cell.intersects(pass.area))
            drawCell(pass.painter, c.cell, 0, pass.scene.colors.multiSelect);
        if (pass.scene.showSeatNumbers)
            drawSeatLabel(pass.painter, pass.table, c, pass.atOne, pass.area);
    }
}

// 4. Labels.
void SeatMapPainter::paintSeatLabels(const Pass &pass)
{
    if (!pass.scene.showSeatNumbers)
        return;
    for (const Cell &c : m_cells)
        drawSeatLabel(pass.painter, pass.table, c, pass.atOne, pass.area);
}

// 5. Row labels, only when the whole layout is shown at its own size.
void SeatMapPainter::paintRowLabels(const Pass &pass)
{
    if (!pass.atOne)
        return;
    for (const RowLabel &r : pass.table.RowLabels()) {
        if (pass.floor != 0 && r.floor != pass.floor)
            continue;
        if (r.x > pass.maxX || r.x < pass.minX || r.y > pass.maxY || r.y < pass.minY)
            continue;
        const int64_t x = r.x;
        const int64_t y = r.y;
        QRect box = pass.map.Rect(x + 2, y + 2, x + 9, y + 9);
        LabelSize size = RowLabelSize(box.width(), box.height());
        if (!size.Drawable())
            continue;
        // A label too long for its box at the start of a row (a seat right of
        // it, none left of it) ends where its box ends, before the row's first
        // seat, instead of running over it.
        const int textWidth = static_cast<int>(::strnlen(r.label, sizeof r.label)) * size.width;
        if (textWidth > box.width() && pass.index.HitTestOnFloor(x + 15, y + 3, r.floor) >= 0 &&
            pass.index.HitTestOnFloor(x - 5, y + 3, r.floor) < 0)
            box.moveLeft(box.right() + 1 - textWidth);
        drawText(pass.painter, box.topLeft(), 0, FieldKey(r.label), nullptr, r.label, size);
    }
}

// 6. Sold marks, except while the performance is being set up.
void SeatMapPainter::paintSoldMarks(const Pass &pass)
{
    if (pass.scene.mode == PerformanceCreation)
        return;
    const QRgb sold = pass.scene.colors.sold;
    // Round ends: they come out the same whether or not the line is clipped.
    QPen pen(QColor(sold), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pass.painter.setPen(pen);
    const bool stamped = m_raster && !m_plain;
    // Into the image directly: the opaque pixels of the stamps of the last few
    // cell sizes, relative to the stamp's corner.
    struct Marks
    {
        int w = -1;
        int h = -1;
        std::vector<std::pair<QPoint, QRgb>> pixels;
    };
    Marks recent[4];
    int nextMarks = 0;
    auto marksOf = [&](int w, int h) -> const Marks & {
        for (const Marks &m : recent)
            if (m.w == w && m.h == h)
                return m;
        Marks &m = recent[nextMarks++ % std::size(recent)];
        m.w = w;
        m.h = h;
        m.pixels.clear();
        const QImage &stamp = soldStamp(w, h, sold);
        for (int y = 0; y < stamp.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(stamp.constScanLine(y));
            for (int x = 0; x < stamp.width(); ++x)
                if (line[x] >> 24)
                    m.pixels.emplace_back(QPoint(x, y), line[x]);
        }
        return m;
    };
    const int clipLeft = m_surface.clip.left();
    const int clipTop = m_surface.clip.top();
    const int clipRight = m_surface.clip.right();
    const int clipBottom = m_surface.clip.bottom();
    for (const Cell &c : m_cells) {
        if (!c.sold)
            continue;
        const int w = c.cell.width();
        const int h = c.cell.height();
        // Written into the image, a mark is cut at the clip pixel by pixel.
        const bool direct = stamped && m_surface.bits && w >= 0 && h >= 0 &&
                            w <= kMaxSoldStampSide && h <= kMaxSoldStampSide;
        if (!direct && !c.cell.adjusted(-2, -2, 2, 2).intersects(pass.area))
            continue;
        if (stamped && w >= 0 && h >= 0 && w <= kMaxSoldStampSide && h <= kMaxSoldStampSide) {
            if (m_surface.bits) {
                const int ox = c.cell.left() - kSoldMargin;
                const int oy = c.cell.top() - kSoldMargin;
                const Marks &marks = marksOf(w, h);
                if (ox >= clipLeft && oy >= clipTop && ox + w + 2 * kSoldMargin <= clipRight &&
                    oy + h + 2 * kSoldMargin <= clipBottom) {
                    for (const auto &[d, colour] : marks.pixels)
                        reinterpret_cast<QRgb *>(
                            m_surface.bits + (oy + d.y()) * m_surface.bytesPerLine)[ox + d.x()] =
                            colour;
                    continue;
                }
                for (const auto &[d, colour] : marks.pixels) {
                    const int x = ox + d.x();
                    const int y = oy + d.y();
                    if (x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom)
                        reinterpret_cast<QRgb *>(m_surface.bits + y * m_surface.bytesPerLine)[x] =
                            colour;
                }
                continue;
            }
            blit(pass.painter, c.cell.left() - kSoldMargin, c.cell.top() - kSoldMargin,
                 soldStamp(w, h, sold));
            continue;
        }
        pass.painter.drawLine(c.cell.left(), c.cell.top(), c.cell.left() + w, c.cell.top() + h);
    }
}

void SeatMapPainter::paintTiny(QPainter &painter, const SeatMapScene &scene, const Mapper &map,
                               const SeatPositionIndex &index, const QRect &area,
                               const int64_t window[4])
{
    Q_UNUSED(painter);
    // Every pixel the paint writes lies in the clip, and every one of them is
    // written: the background first.
    const QRect clip = m_surface.clip & area;
    if (clip.isEmpty())
        return;
    // An area larger than the client is painted without keeping its pixels.
    if (int64_t(area.width()) * area.height() > int64_t(map.cw) * map.ch) {
        drawTiny({m_surface.bits, m_surface.bytesPerLine, QPoint(0, 0), clip}, scene, map, index,
                 area, window);
        return;
    }

    const EntryColours entryColours(scene.seatTypes, scene.playGuides);
    TinyKey key{};
    key.viewport[0] = map.left;
    key.viewport[1] = map.top;
    key.viewport[2] = map.vw;
    key.viewport[3] = map.vh;
    std::copy(window, window + 4, key.window);
    key.clientWidth = map.cw;
    key.clientHeight = map.ch;
    key.area = area;
    key.mode = scene.mode;
    key.floor = scene.floor;
    key.flags[0] = scene.showSeatNumbers;
    key.flags[1] = scene.showPlayGuides;
    key.flags[2] = scene.showSeatTypes;
    key.flags[3] = scene.seatTypes != nullptr;
    key.flags[4] = scene.playGuides != nullptr;
    key.colours[0] = scene.colors.seatName;
    key.colours[1] = scene.colors.seatFrame;
    key.colours[2] = scene.colors.select;
    key.colours[3] = scene.colors.multiSelect;
    key.colours[4] = scene.colors.sold;
    std::copy(std::begin(entryColours.seatTypes), std::end(entryColours.seatTypes), key.seatTypes);
    std::copy(std::begin(entryColours.playGuides), std::end(entryColours.playGuides),
              key.playGuides);

    // Seats changed in place since the kept paint are painted again where
    // they show, unless so many changed that a whole paint costs less.
    constexpr std::size_t kMaxRedrawnSeats = 512;
    bool whole = !m_tiny.valid || !(m_tiny.key == key);
    if (!whole && m_tiny.version != index.Version()) {
        m_tinyChanged.clear();
        whole = !index.ChangedSince(m_tiny.version, m_tinyChanged);
        if (!whole) {
            std::sort(m_tinyChanged.begin(), m_tinyChanged.end());
            m_tinyChanged.erase(std::unique(m_tinyChanged.begin(), m_tinyChanged.end()),
                                m_tinyChanged.end());
            whole = m_tinyChanged.size() > kMaxRedrawnSeats;
        }
        if (!whole)
            redrawTinySeats(scene, map, index, area, window, m_tinyChanged);
    }
    if (whole) {
        if (m_tiny.image.size() != area.size())
            m_tiny.image = QImage(area.size(), QImage::Format_RGB32);
        m_tiny.valid = false;
        drawTiny({m_tiny.image.bits(), m_tiny.image.bytesPerLine(), area.topLeft(), area}, scene,
                 map, index, area, window);
        m_tiny.key = key;
    }
    m_tiny.version = index.Version();
    m_tiny.valid = true;

    const std::size_t bytes = static_cast<std::size_t>(clip.width()) * sizeof(QRgb);
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        const uchar *from = m_tiny.image.constScanLine(y - area.top()) +
                            static_cast<qsizetype>(clip.left() - area.left()) * 4;
        uchar *to = m_surface.bits + static_cast<qsizetype>(y) * m_surface.bytesPerLine +
                    static_cast<qsizetype>(clip.left()) * 4;
        std::memcpy(to, from, bytes);
    }
}

void SeatMapPainter::redrawTinySeats(const SeatMapScene &scene, const Mapper &map,
                                     const SeatPositionIndex &index, const QRect &area,
                                     const int64_t window[4], const std::vector<int32_t> &seats)
{
    // A seat of at most one pixel each way writes its frame pixel at its
    // mapped corner and its sold mark inside the mark's stamp, from 3 pixels
    // above and left of the corner to 4 below and right (the line itself
    // reaches a pixel).
    constexpr int kBefore = 3;
    constexpr int kSide = 8;
    const TinyTarget cache{m_tiny.image.bits(), m_tiny.image.bytesPerLine(), area.topLeft(), area};
    // The world between mapped pixels from and to: a pixel's width (at least
    // ten units) wider on each side than the inverse of the mapping, so that
    // every seat mapped into the range is inside. Unbounded near the limit
    // where the mapping saturates.
    auto worldRange = [](int from, int to, int64_t origin, int64_t units, int pixels, double offset,
                         int64_t &lo, int64_t &hi) {
        constexpr int kLimit = SeatMapGeometry::kScreenLimit - 16;
        const double scale = static_cast<double>(units) / pixels;
        auto units64 = [](double v) {
            return static_cast<int64_t>(std::clamp(v, -0x1p60, 0x1p60));
        };
        lo = from <= -kLimit ? INT64_MIN
                             : origin + units64(std::floor((from - 1 - offset) * scale)) - 2;
        hi = to >= kLimit ? INT64_MAX : origin + units64(std::ceil((to + 1 - offset) * scale)) + 2;
    };
    const std::vector<SeatPositionIndex::Entry> &entries = index.Entries();
    for (const int32_t i : seats) {
        const SeatPositionIndex::Entry &e = entries[static_cast<std::size_t>(i)];
        const QRect around = QRect(map.X(e.x) - kBefore, map.Y(e.y) - kBefore, kSide, kSide) & area;
        if (around.isEmpty())
            continue;
        // Only seats whose pixels can fall around it matter there, as far as
        // the whole paint draws them.
        int64_t part[4];
        worldRange(around.left() - kSide, around.right() + kSide, map.left, map.vw, map.cw,
                   map.offX, part[0], part[2]);
        worldRange(around.top() - kSide, around.bottom() + kSide, map.top, map.vh, map.ch, map.offY,
                   part[1], part[3]);
        part[0] = std::max(part[0], window[0]);
        part[1] = std::max(part[1], window[1]);
        part[2] = std::min(part[2], window[2]);
        part[3] = std::min(part[3], window[3]);
        drawTiny({cache.bits, cache.bytesPerLine, cache.origin, around}, scene, map, index, area,
                 part);
    }
}

void SeatMapPainter::drawTiny(const TinyTarget &target, const SeatMapScene &scene,
                              const Mapper &map, const SeatPositionIndex &index, const QRect &area,
                              const int64_t window[4])
{
    // Cells are at most one pixel each way: labels cannot be drawn, and a
    // selection's fill (inside the frame) leaves nothing. What shows is the
    // frame pixel of each 1 × 1 cell and the sold marks over them.
    const QRect clip = target.clip;
    if (clip.isEmpty())
        return;
    // Everything the loop over the seats reads is a local of its own, so that
    // the pixels it writes cannot alias it.
    uchar *const bits = target.bits;
    const qsizetype bpl = target.bytesPerLine;
    const int ox = target.origin.x();
    const int oy = target.origin.y();
    auto line = [bits, bpl, ox, oy](int x, int y) {
        return reinterpret_cast<QRgb *>(bits + static_cast<qsizetype>(y - oy) * bpl) + (x - ox);
    };
    for (int y = clip.top(); y <= clip.bottom(); ++y)
        std::fill_n(line(clip.left(), y), clip.width(), kBackground);

    const EntryColours entryColours(scene.seatTypes, scene.playGuides);
    const bool guidesShown = scene.showPlayGuides && scene.playGuides;
    const QRgb seatFrame = scene.colors.seatFrame;
    // The frame colour of each play guide byte of a dot.
    QRgb frames[SeatPositionIndex::kDotGuide + 1];
    for (int g = 0; g <= SeatPositionIndex::kDotGuide; ++g)
        frames[g] = guidesShown && g < kPlayGuideCount ? entryColours.playGuides[g] : seatFrame;
    const int floor = scene.floor;
    const bool sold = scene.mode != PerformanceCreation;
    const bool everySeat = index.WithinWindow(window[0], window[1], window[2], window[3]);
    m_visible.clear();
    if (!everySeat)
        index.SeatsIn(window[0], window[1], window[2], window[3], floor, m_visible);
    const int32_t *const list = everySeat ? nullptr : m_visible.data();
    const std::size_t count =
        everySeat ? static_cast<std::size_t>(index.Count()) : m_visible.size();
    const SeatPositionIndex::Entry *const entries = index.Entries().data();
    const uint8_t *const dots = index.Dots().data();

    // Seats share their coordinates with their neighbours (a row its Y, a
    // column its X): the mapped near and far edges of recent coordinates are
    // remembered, in slots by their low bits. The far edge (x + 10, y + 8) is
    // mapped in 64 bits: it lies past the int32 range for seats at its end.
    constexpr std::size_t kMemo = 4096;
    m_tinyMemo.resize(2 * 3 * kMemo);
    int32_t *const memoX = m_tinyMemo.data();
    int32_t *const memoY = memoX + 3 * kMemo;
    // A slot starts with a key whose low bits are not its own.
    for (std::size_t slot = 0; slot < kMemo; ++slot)
        memoX[3 * slot] = memoY[3 * slot] = static_cast<int32_t>(slot + 1);
    const Mapper m = map;
    auto mapX = [memoX, m](int32_t x) {
        int32_t *const slot = memoX + 3 * (static_cast<uint32_t>(x) & (kMemo - 1));
        if (slot[0] != x) {
            slot[0] = x;
            slot[1] = m.X(x);
            slot[2] = m.X(int64_t(x) + 10);
        }
        return slot;
    };
    auto mapY = [memoY, m](int32_t y) {
        int32_t *const slot = memoY + 3 * (static_cast<uint32_t>(y) & (kMemo - 1));
        if (slot[0] != y) {
            slot[0] = y;
            slot[1] = m.Y(y);
            slot[2] = m.Y(int64_t(y) + 8);
        }
        return slot;
    };

    // The sold marks come over every frame. The pass over the seats notes,
    // at each cell's corner, which of the four marks a cell of at most one
    // pixel can have starts there (bit 2 w + h); they are laid on after it.
    // Corners up to 4 pixels outside the clip can reach into it.
    constexpr int kReach = 4;
    const int clipLeft = clip.left();
    const int clipTop = clip.top();
    const int clipRight = clip.right();
    const int clipBottom = clip.bottom();
    const int cornerLeft = clipLeft - kReach;
    const int cornerTop = clipTop - kReach;
    const int cornerWidth = clip.width() + 2 * kReach;
    const int cornerHeight = clip.height() + 2 * kReach;
    if (sold)
        m_tinyMarks.assign(static_cast<std::size_t>(cornerWidth) * cornerHeight, 0);
    uint8_t *const corners = m_tinyMarks.data();
    // The cell with the mark's overhang must meet the area.
    const int areaLeft = area.left() - 2;
    const int areaTop = area.top() - 2;
    const int areaRight = area.right() + 2;
    const int areaBottom = area.bottom() + 2;

    for (std::size_t k = 0; k < count; ++k) {
        const int32_t i = list ? list[k] : static_cast<int32_t>(k);
        const SeatPositionIndex::Entry e = entries[i];
        if (floor != 0 && e.floor != floor)
            continue;
        const int32_t *const edgesX = mapX(e.x);
        const int32_t *const edgesY = mapY(e.y);
        const int l = edgesX[1];
        const int t = edgesY[1];
        const int w = edgesX[2] - l;
        const int h = edgesY[2] - t;
        const uint8_t dot = dots[i];
        if (w != 0 && h != 0 && l >= clipLeft && l <= clipRight && t >= clipTop && t <= clipBottom)
            *line(l, t) = frames[dot & SeatPositionIndex::kDotGuide];
        // Only cells of at most one pixel are drawn here; a cell the mapping
        // squeezed at the screen's limit is nowhere near the image.
        if (!sold || !(dot & SeatPositionIndex::kDotSold) || static_cast<unsigned>(w) > 1 ||
            static_cast<unsigned>(h) > 1 || l > areaRight || l + w - 1 < areaLeft ||
            t > areaBottom || t + h - 1 < areaTop)
            continue;
        const unsigned cx = static_cast<unsigned>(l - cornerLeft);
        const unsigned cy = static_cast<unsigned>(t - cornerTop);
        if (cx < static_cast<unsigned>(cornerWidth) && cy < static_cast<unsigned>(cornerHeight))
            corners[static_cast<std::size_t>(cy) * cornerWidth + cx] |=
                static_cast<uint8_t>(1u << (2 * w + h));
    }
    if (!sold)
        return;

    // The opaque pixels of the four marks, relative to the cell's corner.
    std::vector<QPoint> marks[4];
    QRgb soldColour = 0;
    int reach = 0;
    for (int w = 0; w < 2; ++w)
        for (int h = 0; h < 2; ++h) {
            const QImage &stamp = soldStamp(w, h, scene.colors.sold);
            for (int y = 0; y < stamp.height(); ++y)
                for (int x = 0; x < stamp.width(); ++x)
                    if (const QRgb p = reinterpret_cast<const QRgb *>(stamp.constScanLine(y))[x];
                        p >> 24) {
                        const QPoint d(x - kSoldMargin, y - kSoldMargin);
                        marks[2 * w + h].push_back(d);
                        reach = std::max({reach, std::abs(d.x()), std::abs(d.y())});
                        soldColour = p;
                    }
        }
    Q_ASSERT(reach <= kReach);
    for (int cy = 0; cy < cornerHeight; ++cy) {
        const uint8_t *row = corners + static_cast<std::size_t>(cy) * cornerWidth;
        const int t = cy + cornerTop;
        for (int cx = 0; cx < cornerWidth; ++cx) {
            // Most corners hold nothing: eight at a time.
            if (cx + 8 <= cornerWidth) {
                uint64_t eight;
                std::memcpy(&eight, row + cx, sizeof eight);
                if (eight == 0) {
                    cx += 7;
                    continue;
                }
            }
            const uint8_t shapes = row[cx];
            if (shapes == 0)
                continue;
            const int l = cx + cornerLeft;
            const bool inside = l - kReach >= clipLeft && l + kReach <= clipRight &&
                                t - kReach >= clipTop && t + kReach <= clipBottom;
            for (int shape = 0; shape < 4; ++shape) {
                if (!(shapes & (1u << shape)))
                    continue;
                for (const QPoint &d : marks[shape]) {
                    const int x = l + d.x();
                    const int y = t + d.y();
                    if (inside ||
                        (x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom))
                        *line(x, y) = soldColour;
                }
            }
        }
    }
}

void SeatMapPainter::DrawMoveOutline(QPainter &painter, const SeatMapColors &colors,
                                     const SeatMapGeometry &geometry, QSize client, int x, int y)
{
    QRect cell = CellRect(geometry, client, x, y);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    FillFrame(painter, cell, Qt::white);
    QPen pen(QColor(colors.seatFrame), 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    int l = cell.left(), t = cell.top();
    int r = l + cell.width(), b = t + cell.height();
    const QPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    painter.drawPolyline(corners, 5);
    painter.restore();
}

void SeatMapPainter::DrawBand(QPainter &painter, const QRect &band)
{
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    int l = band.left(), t = band.top(), r = band.right(), b = band.bottom();
    painter.fillRect(QRect(QPoint(l, t), QPoint(r, t)), white);
    if (b > t)
        painter.fillRect(QRect(QPoint(l, b), QPoint(r, b)), white);
    if (b - t > 1) {
        painter.fillRect(QRect(QPoint(l, t + 1), QPoint(l, b - 1)), white);
        if (r > l)
            painter.fillRect(QRect(QPoint(r, t + 1), QPoint(r, b - 1)), white);
    }
    painter.restore();
}

bool SeatMapPainter::paintSmall(const Pass &pass, const SeatPositionIndex &index)
{
    const SeatMapScene &scene = pass.scene;
    const QRect clip = m_surface.clip & pass.area;
    if (clip.isEmpty())
        return true; // nothing the steps draw shows
    uchar *const bits = m_surface.bits;
    const qsizetype bpl = m_surface.bytesPerLine;
    auto line = [bits, bpl](int y) {
        return reinterpret_cast<QRgb *>(bits + static_cast<qsizetype>(y) * bpl);
    };
    const bool sold = scene.mode != PerformanceCreation;

    // The opaque pixels of the sold marks of cells of 0 to 2 pixels each way
    // (shape 3 w + h), relative to the cell's corner. Drawn without
    // antialiasing, they are all of one colour.
    std::vector<QPoint> marks[9];
    QRgb soldColour = 0;
    int reach = 0;
    if (sold) {
        for (int w = 0; w <= 2; ++w)
            for (int h = 0; h <= 2; ++h) {
                const QImage &stamp = soldStamp(w, h, scene.colors.sold);
                for (int y = 0; y < stamp.height(); ++y)
                    for (int x = 0; x < stamp.width(); ++x) {
                        const QRgb p = reinterpret_cast<const QRgb *>(stamp.constScanLine(y))[x];
                        if (!(p >> 24))
                            continue;
                        if (soldColour != 0 && p != soldColour)
                            return false;
                        soldColour = p;
                        const QPoint d(x - kSoldMargin, y - kSoldMargin);
                        marks[3 * w + h].push_back(d);
                        reach = std::max({reach, std::abs(d.x()), std::abs(d.y())});
                    }
            }
    }

    for (int y = clip.top(); y <= clip.bottom(); ++y)
        std::fill_n(line(y) + clip.left(), clip.width(), kBackground);

    const EntryColours entryColours(scene.seatTypes, scene.playGuides);
    const bool guidesShown = scene.showPlayGuides && scene.playGuides;
    const bool typesShown = scene.showSeatTypes && scene.seatTypes;
    const QRgb seatFrame = scene.colors.seatFrame;
    QRgb frames[SeatPositionIndex::kDotGuide + 1];
    for (int g = 0; g <= SeatPositionIndex::kDotGuide; ++g)
        frames[g] = guidesShown && g < kPlayGuideCount ? entryColours.playGuides[g] : seatFrame;
    // A label box is no wider than its cell: at zooms other than 1.0 a label
    // needs six pixels of it, so only zoom 1.0 has labels here.
    const bool labels = scene.showSeatNumbers && pass.atOne;
    const int floor = pass.floor;
    const bool everySeat = index.WithinWindow(pass.minX, pass.minY, pass.maxX, pass.maxY);
    m_visible.clear();
    if (!everySeat)
        index.SeatsIn(pass.minX, pass.minY, pass.maxX, pass.maxY, floor, m_visible);
    const int32_t *const list = everySeat ? nullptr : m_visible.data();
    const std::size_t count =
        everySeat ? static_cast<std::size_t>(index.Count()) : m_visible.size();
    const SeatPositionIndex::Entry *const entries = index.Entries().data();
    const SeatPositionIndex::Look *const looks = index.Looks().data();
    const uint8_t *const dots = index.Dots().data();

    // The mapped edges of recent coordinates, in slots by their low bits: a
    // cell's and its label box's (x, x + 1, x + 9, x + 10 and y, y + 1, y + 8).
    constexpr std::size_t kMemo = 4096;
    m_smallMemo.resize(2 * 5 * kMemo);
    int32_t *const memoX = m_smallMemo.data();
    int32_t *const memoY = memoX + 5 * kMemo;
    for (std::size_t slot = 0; slot < kMemo; ++slot)
        memoX[5 * slot] = memoY[5 * slot] = static_cast<int32_t>(slot + 1);
    const Mapper m = pass.map;
    auto mapX = [memoX, m](int32_t x) {
        int32_t *const slot = memoX + 5 * (static_cast<uint32_t>(x) & (kMemo - 1));
        if (slot[0] != x) {
            slot[0] = x;
            slot[1] = m.X(x);
            slot[2] = m.X(int64_t(x) + 1);
            slot[3] = m.X(int64_t(x) + 9);
            slot[4] = m.X(int64_t(x) + 10);
        }
        return slot;
    };
    auto mapY = [memoY, m](int32_t y) {
        int32_t *const slot = memoY + 5 * (static_cast<uint32_t>(y) & (kMemo - 1));
        if (slot[0] != y) {
            slot[0] = y;
            slot[1] = m.Y(y);
            slot[2] = m.Y(int64_t(y) + 1);
            slot[3] = m.Y(int64_t(y) + 8);
        }
        return slot;
    };

    // Sold marks are noted by their cell's corner and their shape; corners up
    // to reach pixels outside the clip can touch it.
    const int clipLeft = clip.left();
    const int clipTop = clip.top();
    const int clipRight = clip.right();
    const int clipBottom = clip.bottom();
    const int cornerLeft = clipLeft - reach;
    const int cornerTop = clipTop - reach;
    const int cornerWidth = clip.width() + 2 * reach;
    const int cornerHeight = clip.height() + 2 * reach;
    m_smallMarks.clear();
    const QRect area = pass.area;

    constexpr std::size_t kFits = 4096;
    m_smallFits.resize(kFits);
    const SeatTable &table = pass.table;
    auto fitsSmall = [this, &table](uint64_t seatKey, int32_t i, const QRect &box) {
        const LabelSize size = SeatLabelSize(1.0, box.width(), box.height());
        const uint32_t sizeKey = FontKey(size) ^ static_cast<uint32_t>(box.width()) << 24;
        SmallFit &slot = m_smallFits[static_cast<std::size_t>(
            ((seatKey ^ sizeKey) * 0x9E3779B97F4A7C15ull) >> 52)];
        if (slot.seatKey != seatKey || slot.size != sizeKey) {
            const SeatRecord &seat = table.SeatAt(i);
            slot.seatKey = seatKey;
            slot.size = sizeKey;
            slot.drawable =
                fitted(0, seatKey, nullptr, seat.seatLabel, size, box.width()).Drawable();
        }
        return slot.drawable;
    };
    // What is known per seat of its label's fit: dropped for the seats whose
    // looks changed since, or for every seat when that is not known.
    if (labels) {
        const std::size_t seats = static_cast<std::size_t>(index.Count());
        if (m_smallFitOf.size() != seats) {
            m_smallFitOf.assign(seats, 0);
        } else if (m_smallFitVersion != index.Version()) {
            m_smallChanged.clear();
            if (index.ChangedSince(m_smallFitVersion, m_smallChanged)) {
                for (const int32_t i : m_smallChanged)
                    m_smallFitOf[static_cast<std::size_t>(i)] = 0;
            } else {
                std::fill(m_smallFitOf.begin(), m_smallFitOf.end(), 0);
            }
        }
        m_smallFitVersion = index.Version();
    }
    uint8_t *const fitOf = m_smallFitOf.data();
    // Bits of a fitOf byte: known and fits, for a box one and two pixels high.
    constexpr uint8_t kFitKnown[3] = {0, 0x01, 0x04};
    constexpr uint8_t kFitFits[3] = {0, 0x02, 0x08};
    QRgb sink = 0;
    int64_t lastY = INT64_MIN;
    int t = 0;
    int boxTop = 0;
    int bottom = 0;
    int h = 0;
    bool rowShown[2] = {false, false};
    m_cells.clear();
    for (std::size_t k = 0; k < count; ++k) {
        const int32_t i = list ? list[k] : static_cast<int32_t>(k);
        const SeatPositionIndex::Entry e = entries[i];
        if (floor != 0 && e.floor != floor)
            continue;
        const int32_t *const edgesX = mapX(e.x);
        // Seats of a row share their y: its edges are kept at hand.
        if (e.y != lastY) {
            const int32_t *const edgesY = mapY(e.y);
            lastY = e.y;
            t = edgesY[1];
            boxTop = edgesY[2];
            bottom = edgesY[3];
            h = bottom - t;
            rowShown[0] = h > 0 && t >= clipTop && t <= clipBottom;
            rowShown[1] = h > 1 && t + 1 >= clipTop && t + 1 <= clipBottom;
        }
        const int l = edgesX[1];
        const int w = edgesX[4] - l;
        if (static_cast<unsigned>(w) > 2 || static_cast<unsigned>(h) > 2) {
            m_cells.clear();
            return false;
        }
        const uint8_t dot = dots[i];
        const QRgb frame = frames[dot & SeatPositionIndex::kDotGuide];
        // Up to two pixels on each of up to two rows: the rows stay from one
        // cell to the next, the widths change, so a pixel outside the cell
        // or the clip goes into a sink rather than past a branch.
        if (frame != 0 && (rowShown[0] || rowShown[1])) {
            const bool first = w > 0 && l >= clipLeft && l <= clipRight;
            const bool second = w > 1 && l + 1 >= clipLeft && l + 1 <= clipRight;
            for (int dy = 0; dy < 2; ++dy) {
                if (!rowShown[dy])
                    continue;
                QRgb *const row = line(t + dy);
                *(first ? row + l : &sink) = frame;
                *(second ? row + l + 1 : &sink) = frame;
            }
        }
        // A label at zoom 1.0 needs a box of at least 2 × 1 pixels.
        if (labels && edgesX[3] - edgesX[2] >= 2 && bottom > boxTop) {
            const QRect box(edgesX[2], boxTop, edgesX[3] - edgesX[2], bottom - boxTop);
            // Only labels the steps draw are kept: those that fit their box
            // at a drawable size (known for most seats, and most do not) and
            // that show at all.
            const int high = std::min(box.height(), 2);
            uint8_t &known = fitOf[i];
            const bool sure = box.width() == 2 && (known & kFitKnown[high]) != 0;
            bool fits = false;
            if (sure ? (known & kFitFits[high]) != 0 : true) {
                if (LabelMayShow(box, true, area)) {
                    if (sure) {
                        fits = true;
                    } else {
                        fits = fitsSmall(looks[i].seatKey, i, box);
                        if (box.width() == 2)
                            known |=
                                static_cast<uint8_t>(kFitKnown[high] | (fits ? kFitFits[high] : 0));
                    }
                }
            }
            if (fits) {
                const SeatPositionIndex::Look &s = looks[i];
                Cell c;
                c.index = i;
                c.cell = QRect(l, t, w, h);
                c.box = box;
                c.fill = typesShown && s.seatType >= 0 && s.seatType < kSeatTypeCount
                             ? entryColours.seatTypes[s.seatType]
                             : 0;
                c.frame = frame;
                c.rowKey = 0;
                c.seatKey = s.seatKey;
                c.selected = s.selected;
                c.sold = s.sold;
                m_cells.push_back(c);
            }
        }
        if (!sold || !(dot & SeatPositionIndex::kDotSold))
            continue;
        const unsigned cx = static_cast<unsigned>(l - cornerLeft);
        const unsigned cy = static_cast<unsigned>(t - cornerTop);
        if (cx < static_cast<unsigned>(cornerWidth) && cy < static_cast<unsigned>(cornerHeight))
            m_smallMarks.push_back(uint64_t(cy) << 32 | uint64_t(cx) << 4 |
                                   static_cast<unsigned>(3 * w + h));
    }
    m_cellsDrawn = true;

    // The steps after the cells, as Paint takes them: the fills of the current
    // and the selected seats lie inside their frames and leave nothing.
    pass.painter.setPen(QColor(scene.colors.seatName));
    pass.painter.setBrush(Qt::NoBrush);
    paintCurrentSeat(pass);
    paintSelectedSeats(pass);
    paintSeatLabels(pass);
    paintRowLabels(pass);
    if (!sold)
        return true;

    // A mark well inside the clip is written through the pixels' offsets
    // from its corner in the image.
    std::vector<qsizetype> offsets[9];
    for (int shape = 0; shape < 9; ++shape)
        for (const QPoint &d : marks[shape])
            offsets[shape].push_back(d.y() * bpl + d.x() * qsizetype(sizeof(QRgb)));
    // The same colour over and over: the order of the marks does not matter.
    for (const uint64_t at : m_smallMarks) {
        const int l = static_cast<int>((at >> 4) & 0x0FFFFFFF) + cornerLeft;
        const int t = static_cast<int>(at >> 32) + cornerTop;
        const int shape = static_cast<int>(at & 15);
        if (l - reach >= clipLeft && l + reach <= clipRight && t - reach >= clipTop &&
            t + reach <= clipBottom) {
            uchar *const corner = bits + t * bpl + l * qsizetype(sizeof(QRgb));
            for (const qsizetype offset : offsets[shape])
                *reinterpret_cast<QRgb *>(corner + offset) = soldColour;
            continue;
        }
        for (const QPoint &d : marks[shape]) {
            const int x = l + d.x();
            const int y = t + d.y();
            if (x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom)
                line(y)[x] = soldColour;
        }
    }
    return true;
}

} // namespace trovell
