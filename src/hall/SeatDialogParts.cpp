/*
 * Works out how far a position spin must reach and applies that range to the spin box.
 */
#include "hall/SeatDialogParts.h"

#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace trovell {

SpinSpan PositionSpan(const SeatTable &table, bool xAxis, int low, int high, int value)
{
    long long from = std::min(low, value);
    long long to = std::max(high, value);
    for (const SeatRecord &s : table.Seats()) {
        const long long v = xAxis ? s.x : s.y;
        from = std::min(from, v);
        // Summed as long long, then clamped to int. With 0 .. 100, value 50 and a seat at 250, the
        // span is 0 .. 260.
        to = std::max(to, v + 10);
    }
    return {static_cast<int>(std::max<long long>(from, INT_MIN)),
            static_cast<int>(std::min<long long>(to, INT_MAX))};
}

void ApplySpan(QSpinBox *spin, const SpinSpan &span)
{
    spin->setRange(span.from, span.to);
}

} // namespace trovell
