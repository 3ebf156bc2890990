#pragma once

// Qt's own texts in Japanese: the buttons of message boxes and of the colour,
// file, page-setup and print dialogs.

namespace trovell {

// Loads Qt's Japanese catalogue (qtbase_ja, from Qt's translations folder) into
// the application, once per process. false when the catalogue is not installed:
// Qt's dialogs then keep their English texts.
bool InstallQtTranslations();

} // namespace trovell
