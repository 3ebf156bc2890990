// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the seat dialogs share: their label and position fields and the ranges of
// their position spins.

#include "model/SeatTable.h"

#include <cstdint>

class QLineEdit;
class QSpinBox;
class QString;
class QWidget;

namespace trovell {

// The range of a position spin: low .. high, widened to take in every seat of the
// hall on that axis (with one seat's pitch beyond the last) and the value shown,
// so that a seat of a large hall keeps its place when the dialog opens.
struct SpinSpan
{
    int from;
    int to;
};
void ApplySpan(QSpinBox *spin, const SpinSpan &span);

// The spans of one dialog's spins, which it sets again at every refill: the
// seats are measured once (and again only after the table changed).
class PositionSpans
{
public:
    explicit PositionSpans(const SeatTable &table) : m_table(table) {}
    SpinSpan For(bool xAxis, int low, int high, int value);

private:
    const SeatTable &m_table;
    bool m_measured = false;
    uint64_t m_revision = 0;
    long long m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0; // maxima with the pitch added
};

// The row and seat label edits (held to the label field's Shift-JIS bytes) and
// the X and Y spins of a seat dialog; the dialog lays them out.
class SeatFields
{
public:
    struct Ids
    {
        int rowText, seatText, x, y;
    };
    SeatFields(QWidget *parent, const SeatTable &table, Ids ids, int spinLow, int spinHigh);

    // Shows the values; the spins' ranges take in the hall's seats and the value.
    void Fill(const QString &rowText, const QString &seatText, int x, int y);
    void Read(QString &rowText, QString &seatText, int &x, int &y) const;

    QLineEdit *rowEdit;
    QLineEdit *seatEdit;
    QSpinBox *xSpin;
    QSpinBox *ySpin;

private:
    PositionSpans m_spans;
    int m_low;
    int m_high;
};

} // namespace trovell
