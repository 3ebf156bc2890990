#pragma once

// Keeps the text of a line edit within a number of Shift-JIS bytes, the room a
// fixed name field of a record has. Typing or pasting past the limit cuts the
// text at a whole character.

class QLineEdit;

namespace trovell::ui {

void LimitSjisBytes(QLineEdit *edit, int maxBytes);

} // namespace trovell::ui
