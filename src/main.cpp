/*
 * Sets up Qt and the program's name, font and icon, then runs the event loop between InitInstance
 * and ExitInstance.
 */
#include "app/CAboutDlg.h"
#include "app/CTavikApp.h"
#include "render/UiText.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    // Constructed first because fonts and pixmaps need it; declared before tavik, it is also
    // destroyed after it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovell"));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setFont(trovell::ui::GothicFont(12));
    // The desktop matches the windows to trovell.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("trovell"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addPixmap(trovell::TrovellIcon(size));
    QApplication::setWindowIcon(icon);

    trovell::CTavikApp tavik;
    // A failed start skips both the event loop and ExitInstance.
    if (!tavik.InitInstance())
        return 1;
    const int code = QApplication::exec();
    return tavik.ExitInstance(code);
}
