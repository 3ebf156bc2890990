// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Access letters ("席種(&T)": Alt+T reaches the field) and the names screen
// readers give to the fields and buttons that carry them.

class QString;
class QWidget;

namespace trovell::ui {

// The caption as it is read out: without its access letter in brackets
// ("席種(&T)" → "席種", also with full-width brackets) and without the "&" of an
// access letter within a word ("&X" → "X"); "&&" stands for "&".
QString WithoutAccessKey(const QString &caption);

// Names, under root, every caption that has a field as its buddy, that field,
// and every button, check box, radio button and group box whose caption holds an
// access letter, by the caption without its letter. A name already given stays.
// Called once the window is built: a widget whose caption changes later sets
// its name again with the caption.
void NameByCaptions(QWidget *root);

} // namespace trovell::ui
