#pragma once

// What the seat dialogs share: the ranges of their position spins.

#include "model/SeatTable.h"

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
SpinSpan PositionSpan(const SeatTable &table, bool xAxis, int low, int high, int value);
void ApplySpan(QSpinBox *spin, const SpinSpan &span);

} // namespace trovell
