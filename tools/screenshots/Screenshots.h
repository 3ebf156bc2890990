#pragma once

// The screenshot tool: starts the program from the current folder with the
// scripted dialog seam, drives it to each screen and saves a PNG of the main
// window and of every dialog into DIR.

#include <QString>

namespace trovell {

// 0 when every picture was written.
int RunScreenshots(const QString &dir);

} // namespace trovell
