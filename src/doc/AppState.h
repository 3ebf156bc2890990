// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the document and the views read from the application: the start and data
// folders and the display colours. The application object registers its own;
// while none is registered (widget tests that make no application) a stand-in
// with the default colours and the current directory as both folders answers.

#include "model/Settings.h"

#include <string>

namespace trovell {

struct AppState
{
    // UTF-8 paths ending with "/".
    std::string m_startFolder;
    std::string m_dataFolder;
    // The five display colours (settings.dataFolder is only what the file says).
    AppSettings m_settings;
};

// The registered state, else the stand-in.
AppState &CurrentAppState();
// Registers the application's state; nullptr goes back to the stand-in. The
// caller keeps ownership.
void RegisterAppState(AppState *state);

} // namespace trovell
