// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sample pictures of the aisle dialog (bitmaps 164 to 168): a small seat
// layout before and after the aisle is inserted, with the seat taken as the
// selected one drawn as a green square and the seats that move in blue.

#include <QImage>

namespace trovell {

// Bitmap IDs of the samples.
enum AisleSampleId : int {
    SampleBelow = 164,        // "下に挿入"
    SampleNoChoice = 165,     // nothing chosen yet
    SampleAllFloors = 166,    // "全階に挿入"
    SampleCurrentFloor = 167, // "現在の階に挿入"
    SampleWithinBlock = 168,  // "上下通路の間に挿入"
};

constexpr int kAisleSampleWidth = 196;
constexpr int kAisleSampleHeight = 275;

// The bitmap shown for a choice of the dialog (0 to 3, -1 none).
int AisleSampleFor(int choice);

// The picture of one bitmap ID (164 to 168); 196 x 275, made once and kept.
// Any other ID gives a null image.
const QImage &AisleSample(int bitmapId);

} // namespace trovell
