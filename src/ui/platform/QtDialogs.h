#pragma once

// Qt's message boxes, modal dialogs, menus and file and colour dialogs behind the
// dialog seam of doc/Dialogs.h.

class QDialog;
class QMessageBox;

namespace trovell::ui {

// Makes a dialog modal to the window it belongs to, so that it blocks that
// window (the main window, or the dialog it was opened from) but not the
// program's other top-level windows: the help window stays usable beside the
// dialog it explains. A dialog without a parent stays modal to the whole
// program. Call before showing it.
void MakeWindowModal(QDialog *dialog);

// Widens a message box so that each line of its text shows on one line, up
// to most of the screen's width; longer lines wrap by the text's own
// line-breaking rules (Japanese between any two characters but the kinsoku ones).
void FitMessageText(QMessageBox &box);

// Makes Qt's dialogs the standard seam (what answers while no test seam is
// installed).
void UseQtDialogs();

} // namespace trovell::ui
