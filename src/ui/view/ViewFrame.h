// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the view needs of the window around it: the status bar panes and the
// options dialog. The main frame of the application fills it in.

#include <QString>

namespace trovell {

class ViewFrame
{
public:
    virtual ~ViewFrame() = default;

    // Writes a text into a pane of the status bar.
    virtual void SetStatusText(int pane, const QString &text) = 0;
    // Writes a message into the status bar's first pane (empty: the idle text).
    virtual void SetMessageText(const QString &text) = 0;
    // Runs the options dialog; true when the user confirmed it.
    virtual bool RunOptions() = 0;
};

} // namespace trovell
