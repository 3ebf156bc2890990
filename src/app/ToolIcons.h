#pragma once

// The toolbar's pictures (16 x 15), drawn by the program.

#include <QIcon>

namespace trovell {

// The picture of a toolbar command; a null icon for a command without one.
QIcon ToolIcon(int commandId);

} // namespace trovell
