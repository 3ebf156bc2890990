// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parts of the user interface that the application hands to the layers
// below it: the panel of each mode for the view and the dialogs the document
// opens.

namespace trovell {

class DocumentDialogs;
struct PanelMakers;

// The four mode panels of the program.
const PanelMakers &ProgramPanels();
// The file choice, the hall wizard, the new performance and the seat dialogs.
DocumentDialogs &ProgramDialogs();

} // namespace trovell
