// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one application object of a benchmark program that draws or shows
// widgets, made on first use on the offscreen platform unless another is asked
// for.

#include <QCoreApplication>
#include <QtGlobal>

namespace trovell::bench {

template <typename Application>
void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "trovell-bench";
    static char *argv[] = {name, nullptr};
    new Application(argc, argv);
}

} // namespace trovell::bench
