// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-icons: writes the program's icon for the installed tree and the
// package: PNG files in the freedesktop sizes, OUT/NxN/apps/NAME.png, and the
// scalable one drawn by the same code, OUT/scalable/apps/NAME.svg.

#include "app/CAboutDlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr const char *kIconName = "org.trovell.Trovell";

bool WriteSvg(const QString &file)
{
    QSvgGenerator svg;
    svg.setFileName(file);
    // Drawn on the icon's own 32 x 32 grid; the desktop scales it.
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRectF(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Trovell"));
    svg.setDescription(QStringLiteral("A stage with rows of seats before it"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    trovell::PaintTrovellIcon(painter, 32);
    return painter.end();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: trovell-icons OUT\n");
        return 2;
    }
    // Drawing needs a platform but no screen: the icons are made at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLatin1(kIconName);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder) ||
            !trovell::TrovellIcon(size).save(folder + QLatin1Char('/') + name +
                                             QStringLiteral(".png"))) {
            std::fprintf(stderr, "trovell-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    const QString scalable = out + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(scalable) ||
        !WriteSvg(scalable + QLatin1Char('/') + name + QStringLiteral(".svg"))) {
        std::fprintf(stderr, "trovell-icons: cannot write %s\n", qPrintable(scalable));
        return 1;
    }
    return 0;
}
