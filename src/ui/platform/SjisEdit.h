// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text edits whose content must fit a fixed Shift-JIS field of the records: the
// edit never holds more bytes than the field takes, a double-byte character is
// never cut in half, and control characters (line breaks, tabs, ESC) that the
// user types or pastes are dropped. Every text field of the records is kept
// through here.

#include <QString>

class QLineEdit;

namespace trovell::ui {

// Keeps the edit's text within maxBytes Shift-JIS bytes. Whatever is typed or
// pasted beyond that is dropped from the inserted part, so the text already
// there stays as it was.
void KeepSjisBytes(QLineEdit *edit, int maxBytes);

// The text an edit keeps when an edit turned before into after: after itself
// when it fits, else after with its inserted part cut to fit. cursor (may be
// null) gets the position just behind what was kept of the insertion.
QString FitSjisEdit(const QString &before, const QString &after, int maxBytes, int *cursor);

// The same with a limit of maxChars characters as well (maxChars < 0: none).
// Either drops the control characters of after first.
QString FitSjisText(const QString &before, const QString &after, int maxBytes, int maxChars,
                    int *cursor);

// The text without its control characters (C0, DEL and C1).
QString WithoutControls(const QString &text);

// Drops the control characters of what the user types or pastes into an edit
// that has no Shift-JIS limit of its own (the KeepSjis functions do it too).
void KeepOneLine(QLineEdit *edit);

// Keeps what the user types into the edit within maxBytes Shift-JIS bytes and
// maxChars characters, cutting the inserted part at whole characters. Text the
// program sets (setText) is left whole, so a longer stored text can be shown and
// shortened but not lengthened.
void KeepSjisText(QLineEdit *edit, int maxBytes, int maxChars);

} // namespace trovell::ui
