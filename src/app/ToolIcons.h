// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolbar's pictures (16 x 15), drawn by the program.

#include <QIcon>

#include <span>

namespace trovell {

// The toolbar's commands in order; 0 stands for a separator.
std::span<const int> ToolBarCommands();

// The picture of a toolbar command; a null icon for a command not on the toolbar.
QIcon ToolIcon(int commandId);

} // namespace trovell
