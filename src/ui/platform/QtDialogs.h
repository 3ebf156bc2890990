// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's message boxes, modal dialogs, menus and file and colour dialogs behind the
// dialog seam of doc/Dialogs.h.

#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QString;
class QWidget;
class QUrl;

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

// Opens a file with the desktop's program for its type (other addresses go to
// Qt's own opener). The desktop's opener is watched for up to waitMs: when it
// ends at once with a failure, there is no program for the type and the result
// is false; Qt's call would only say that the opener was started. An opener
// still running then keeps the program it started and is left to it.
bool OpenFileWithDesktop(const QUrl &url, int waitMs = 1500);

// The file-save dialog of the seam, set up but not shown: Qt's own dialog (the
// desktop's would ask about replacing a file before the suffix is added), with
// the default suffix and the question before an existing file is replaced.
std::unique_ptr<QFileDialog> MakeSaveFileDialog(QWidget *parent, const QString &caption,
                                                const QString &path, const QString &filter,
                                                const QString &defaultSuffix);

// Makes Qt's dialogs the standard seam (what answers while no test seam is
// installed).
void UseQtDialogs();

} // namespace trovell::ui
