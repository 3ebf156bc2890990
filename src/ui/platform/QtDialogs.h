#pragma once

// Qt's message boxes, modal dialogs, menus and file and colour dialogs behind the
// dialog seam of doc/Dialogs.h.

class QDialog;

namespace trovell::ui {

// Makes a dialog modal to the window it belongs to, so that it blocks that
// window (the main window, or the dialog it was opened from) but not the
// program's other top-level windows: the help window stays usable beside the
// dialog it explains. A dialog without a parent stays modal to the whole
// program. Call before showing it.
void MakeWindowModal(QDialog *dialog);

// Makes Qt's dialogs the standard seam (what answers while no test seam is
// installed).
void UseQtDialogs();

} // namespace trovell::ui
