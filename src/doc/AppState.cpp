// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/AppState.h"

#include <filesystem>
#include <system_error>

namespace trovell {

namespace {

AppState *g_state = nullptr;

} // namespace

AppState &CurrentAppState()
{
    if (g_state)
        return *g_state;
    // Built once, on the first call with nothing registered; later changes of the current
    // directory do not reach it.
    static AppState standIn = [] {
        AppState s;
        std::error_code ec;
        std::string folder = std::filesystem::current_path(ec).string();
        // "/tmp" becomes "/tmp/", "/" stays, and a failed lookup, which leaves the path empty,
        // gives "/".
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        s.m_startFolder = folder;
        s.m_dataFolder = folder;
        s.m_settings.SetDefaultColors();
        return s;
    }();
    return standIn;
}

void RegisterAppState(AppState *state)
{
    // Only the pointer is kept, so the state must outlive its registration.
    g_state = state;
}

} // namespace trovell
