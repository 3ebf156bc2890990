// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screenshot tool: starts the program from the current folder with the
// scripted dialog seam, drives it to each screen and saves a PNG of the main
// window and of every dialog into DIR, with the main window at the given size.

#include <QSize>
#include <QString>

namespace trovell {

// 0 when every picture was written.
int RunScreenshots(const QString &dir, QSize windowSize = QSize(1024, 768));

} // namespace trovell
