// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace trovell {

// What the views do when the document tells them it changed.
enum class UpdateHint : int {
    Redraw = 1, // draw again at the current zoom
    Reload = 2, // reload every control and show the whole map again
};

} // namespace trovell
