// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed seat chart: one page with every seat of the hall or performance
// scaled to fill it, a title block with the hall (and the performance, its
// date and start time), a legend of the seat types, a label above each floor,
// the seats with their seat-type fills and play-guide frames, the sold crosses
// in reservation mode, and the seat and row labels.
//
// Drawn in the logical units of the page (see PageLayout.h); the caller maps
// the page over the device first. Every floor is drawn, whatever a seat map
// shows, and the display switches of the view do not apply.

#include "render/PageLayout.h"
#include "render/SeatMapPainter.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace trovell {

class SeatTable;
class SeatTypeTable;
class PlayGuideTable;

struct ChartInput
{
    const SeatTable *seats = nullptr;
    const SeatTypeTable *seatTypes = nullptr;
    const PlayGuideTable *playGuides = nullptr;
    SeatMapColors colors;
    bool reservationMode = false; // sold seats get a cross
};

class SeatChart
{
public:
    static constexpr QRgb kNoTypeFrame = qRgb(150, 150, 150);

    // The bounds of seat positions (any int32, so their differences are kept in
    // 64 bits). Without seats they keep their starting values.
    struct FloorBounds
    {
        int64_t maxX = 0;
        int64_t minX = 9999;
        int64_t maxY = 0;
        int64_t minY = 9999;
        int seats = 0;
    };

    // Where a row label is drawn, in chart units (shifted as the seats are): its
    // left edge, and the share of the row labels' font it is drawn at (1 when it
    // fits beside its seats, less in a narrow aisle). Labels that would lie on a
    // seat whatever their size are not drawn.
    struct RowLabelPlace
    {
        double left = 0;
        double size = 1;
        bool shown = false;
    };

    // Works out the bounds, header, scales and legend of the chart for a page.
    SeatChart(const ChartInput &input, const LogicalPage &page);

    // Chart units to logical units: chart x 0 lies LeftSpan() units right of the
    // page's left edge (10, or more when row labels stand out further to the
    // left), chart y 0 just below the title block. The page holds the seats,
    // their seat and row labels and a margin: every seat and label is on it.
    // Any position maps to a point (far-off ones clamped), never overflowing.
    QPoint ChartToPage(int64_t x, int64_t y) const;
    double LeftSpan() const { return m_leftSpan; }
    // Draws the whole chart. When record is given, every text drawn is added
    // to it.
    void DrawSeatChart(QPainter &painter, std::vector<DrawnText> *record = nullptr) const;

    int HeaderLines() const { return m_headerLines; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    const FloorBounds &Bounds() const { return m_bounds; }
    const FloorBounds &Floor(int floor) const { return m_floors[floor - 1]; }
    int NotInUseType() const { return m_notInUse; }
    const QString &Title() const { return m_title; }
    const QString &SecondLine() const { return m_secondLine; }
    // The places of the table's row labels, in the table's order.
    const std::vector<RowLabelPlace> &RowLabelPlaces() const { return m_rowPlaces; }
    // The floors that get a label above them.
    std::vector<int> LabelledFloors() const;

private:
    void placeRowLabels(double &leftmost, double &rightmost);
    void drawLegend(QPainter &painter, std::vector<DrawnText> *record) const;
    void drawTitle(QPainter &painter, std::vector<DrawnText> *record, QRgb &noTypeFrame) const;
    void drawFloorLabels(QPainter &painter, std::vector<DrawnText> *record) const;
    void drawSeats(QPainter &painter, QRgb noTypeFrame) const;
    void drawSoldMarks(QPainter &painter) const;
    void drawLabels(QPainter &painter, std::vector<DrawnText> *record) const;

    ChartInput m_in;
    LogicalPage m_page;
    std::array<FloorBounds, 5> m_floors{};
    FloorBounds m_bounds;
    int m_headerLines = 2;
    double m_scaleX = 0;
    double m_scaleY = 0;
    double m_leftSpan = 10;
    std::vector<RowLabelPlace> m_rowPlaces;
    int m_notInUse = -1;
    bool m_performance = false;
    QString m_title;
    QString m_secondLine;
    int m_titleBytes = 0;
    int m_secondBytes = 0;
};

} // namespace trovell
