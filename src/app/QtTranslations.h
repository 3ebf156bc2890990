// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Japanese whatever the user's LANG: Qt's own texts (the buttons of message
// boxes and of the colour, file, page-setup and print dialogs) and the locale
// that names months and weekdays in calendars and date fields and formats
// numbers.

namespace trovell {

// Loads Qt's Japanese catalogue (qtbase_ja, from Qt's translations folder) into
// the application, once per process. false when the catalogue is not installed:
// Qt's dialogs then keep their English texts.
bool InstallQtTranslations();

// Makes Japanese (Japan) the default locale of every widget and QLocale made
// from now on.
void UseJapaneseLocale();

} // namespace trovell
