#pragma once

// What the seat dialogs share: the ranges of their position spins.

#include "model/SeatTable.h"

#include <cstdint>

class QSpinBox;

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

} // namespace trovell
