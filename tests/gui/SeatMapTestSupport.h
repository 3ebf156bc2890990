// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Seats, tables and rendering helpers shared by the seat-map tests.

#include "../core/SeatBuilders.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "model/SeatMapGeometry.h"
#include "render/SeatMapPainter.h"
#include "model/SeatPositionIndex.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

namespace trovell::test {

// A plain seat of a generated hall: no seat type, no play guide, not sold, not
// selected. Labels are UTF-8.
inline SeatRecord MakeSeat(int x, int y, int floor = 1, const char *row = "A",
                           const char *seat = "1")
{
    return Seat(floor, 1, 1, x, y, row, seat);
}

inline void SetTypeColour(SeatTypeTable &types, int index, ColorRef colour, const char *name = "")
{
    SeatTypeEntry e{};
    types.GetSeatType(index, e);
    e.colour = colour;
    e.used = 1;
    SetText(e.name, sjis::Text(name));
    types.SetSeatType(e, index);
}

inline void SetGuideColour(PlayGuideTable &guides, int index, ColorRef colour,
                           const char *name = "")
{
    PlayGuideEntry e{};
    guides.GetPlayGuide(index, e);
    e.colour = colour;
    e.used = 1;
    SetText(e.name, sjis::Text(name));
    guides.SetPlayGuide(e, index);
}

// A seat table with its tables and a painter, drawn into an image of the
// client's size.
struct MapScene
{
    SeatTable table;
    SeatTypeTable types;
    PlayGuideTable guides;
    SeatMapScene scene;
    SeatMapGeometry geometry;
    SeatMapPainter painter;
    QSize client{200, 200};

    MapScene()
    {
        scene.seats = &table;
        scene.seatTypes = &types;
        scene.playGuides = &guides;
    }
    int Add(const SeatRecord &s)
    {
        table.AddSeat(&s);
        return table.GetCount() - 1;
    }
    void Zoom(double zoom, WorldPoint *centre = nullptr)
    {
        SeatPositionIndex index;
        index.Sync(table);
        geometry.SetZoom(zoom, index.Extent(scene.floor), client.width(), client.height(), centre);
    }
    QImage Render() { return RenderAreas({QRect(QPoint(0, 0), client)}); }
    QImage RenderAreas(const std::vector<QRect> &areas)
    {
        QImage image(client, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        for (const QRect &a : areas)
            painter.Paint(p, scene, geometry, client, a);
        return image;
    }
    QRect Cell(int index) const
    {
        const SeatRecord &s = table.SeatAt(index);
        return SeatMapPainter::CellRect(geometry, client, s.x, s.y);
    }
};

// Every pixel of the rectangle (inclusive) has the colour.
inline bool AllPixels(const QImage &image, const QRect &r, QRgb colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

inline int CountPixels(const QImage &image, const QRect &r, QRgb colour)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}

// "" when the images are equal, else where and how they first differ.
inline std::string ImageDiff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                if (count++ == 0)
                    first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                            QColor(a.pixel(x, y)).name().toStdString() + " vs " +
                            QColor(b.pixel(x, y)).name().toStdString();
            }
    return count == 0 ? std::string() : first + ", " + std::to_string(count) + " pixels";
}

// The frame pixels (one pixel along the inside) and the interior of a cell.
inline QRect Interior(const QRect &cell)
{
    return cell.adjusted(1, 1, -1, -1);
}

// The parts of a widget that paint events asked for while it lives.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintRecorder() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// What the window shows of a widget now, pending paints done: the pixels of
// its window's backing store, not a fresh drawing.
inline QImage ShownPixels(QWidget *widget)
{
    QApplication::processEvents();
    QWidget *top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// "" when pixels a widget showed equal a fresh drawing of the whole widget,
// but inside cover (what lies over it in its window); else where they differ.
inline std::string ShownVsDrawn(QWidget *widget, QImage shown, const QRect &cover)
{
    QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QImage *image : {&shown, &drawn}) {
        QPainter p(image);
        p.fillRect(cover, Qt::black);
    }
    return ImageDiff(shown, drawn);
}

// The seats and the current seat of a table, to tell afterwards which seats
// changed.
struct SeatsNow
{
    std::vector<SeatRecord> seats;
    int current = -1;
    explicit SeatsNow(const SeatTable &table) : seats(table.Seats()), current(table.GetCurrent()) {}
};

// The screen rectangles a change from before to the table as it is now can
// alter: the dirty rectangle of every seat whose record or current state
// differs (at its place now and before).
inline QRegion ChangedCells(const SeatsNow &before, const SeatTable &now,
                            const SeatMapGeometry &geometry, QSize client)
{
    QRegion r;
    const int n = now.GetCount();
    for (int i = 0; i < n; ++i) {
        const SeatRecord &s = now.SeatAt(i);
        const bool existed = i < int(before.seats.size());
        const bool same = existed && std::memcmp(&before.seats[size_t(i)], &s, sizeof s) == 0 &&
                          (before.current == i) == (now.GetCurrent() == i);
        if (same)
            continue;
        r += SeatMapPainter::DirtyRect(geometry, client, s.x, s.y);
        if (existed)
            r += SeatMapPainter::DirtyRect(geometry, client, before.seats[size_t(i)].x,
                                           before.seats[size_t(i)].y);
    }
    return r;
}

} // namespace trovell::test
