#pragma once

// Pieces the seat dialogs share: the OK / Cancel row and the ranges of their
// position spins.

#include "model/SeatTable.h"

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QSpinBox;

namespace trovell {

// Adds the "OK" and "ｷｬﾝｾﾙ" buttons to the layout, wired to accept and reject.
QDialogButtonBox *AddOkCancel(QDialog *dialog, QBoxLayout *layout);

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
