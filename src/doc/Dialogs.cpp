// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/Dialogs.h"

#include <QPaintDevice>
#include <QPaintEngine>

#include <cstdio>
#include <cstdlib>

namespace trovell::ui {

// A null printer, or one without a paint engine, gives false instead of crashing.
bool DialogSeam::PrinterCanStretchImages(QPaintDevice *printer)
{
    QPaintEngine *engine = printer ? printer->paintEngine() : nullptr;
    return engine && engine->hasFeature(QPaintEngine::PixmapTransform);
}

// A seam that does not override this hands back an object that shows nothing and ignores all three
// arguments, so the caller can still call Step.
std::unique_ptr<ProgressSeam> DialogSeam::Progress(QWidget *, const QString &, int)
{
    class Silent final : public ProgressSeam
    {
    public:
        bool Step(int) override { return true; }
    };
    return std::make_unique<Silent>();
}

namespace {

// Neither pointer is deleted here: a seam must outlive its time in either slot, because Dialogs()
// hands out a reference to it.
DialogSeam *g_installed = nullptr;
DialogSeam *g_standard = nullptr;

} // namespace

DialogSeam &Dialogs()
{
    if (g_installed)
        return *g_installed;
    if (g_standard)
        return *g_standard;
    // A program or test that shows a dialog installs a seam first.
    std::fputs("trovell: a dialog was asked for before any dialog seam was installed\n", stderr);
    // A reference cannot stand for "no seam", so there is nothing to return.
    std::abort();
}

void InstallDialogs(DialogSeam *seam)
{
    g_installed = seam;
}

void SetStandardDialogs(DialogSeam *seam)
{
    g_standard = seam;
}

QString AppCaption()
{
    return QStringLiteral("Trovell");
}

} // namespace trovell::ui
