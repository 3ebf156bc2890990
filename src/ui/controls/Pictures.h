// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's bitmaps and icons by resource number. The pictures of the start
// dialog's buttons (203 to 207, 48 × 48 on pure green RGB(0,255,0)) and of the
// zoom buttons (210 "拡大", 211 "縮小", 16 × 16 on light grey RGB(192,192,192))
// are drawn here; any other number is looked up in the resources as
// ":/bitmaps/<number>.png" or ":/icons/<number>.png".

#include <QIcon>
#include <QImage>

namespace trovell::ui {

enum PictureId : int {
    kBitmapNewHall = 203,
    kBitmapNewPerformance = 204,
    kBitmapOpenHall = 205,
    kBitmapOpenPerformance = 206,
    kBitmapEditReservations = 207,
    kBitmapZoomIn = 210,
    kBitmapZoomOut = 211,
    kIconSaveCsv = 194, // a disk: save a CSV file
    kIconOpenCsv = 208, // a sheet with cells: open the file in a spreadsheet
};

// A null image when there is no such bitmap. Each picture is drawn once.
QImage LoadBitmapResource(int resourceId);
// A null icon when there is no such icon. Icons 194 and 208 (24 × 24) are drawn
// here.
QIcon LoadIconResource(int resourceId);

} // namespace trovell::ui
