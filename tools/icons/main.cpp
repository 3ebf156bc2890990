// trovell-icons: writes the program's icon as PNG files in the freedesktop
// sizes, OUT/NxN/apps/trovell.png, for the installed tree and the package.

#include "app/CAboutDlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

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
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder) ||
            !trovell::TrovellIcon(size).save(folder + QStringLiteral("/trovell.png"))) {
            std::fprintf(stderr, "trovell-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
