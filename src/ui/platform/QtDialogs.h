#pragma once

// Qt's message boxes, modal dialogs, menus and file and colour dialogs behind the
// dialog seam of doc/Dialogs.h.

namespace trovell::ui {

// Makes Qt's dialogs the standard seam (what answers while no test seam is
// installed).
void UseQtDialogs();

} // namespace trovell::ui
