// trovell-screenshots DIR: starts the program from the current folder with the
// scripted dialog seam, drives it to each screen and saves a PNG of the main
// window and of every dialog into DIR. scripts/screenshots builds and runs it.

#include "Screenshots.h"
#include "render/UiText.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovell"));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setFont(trovell::ui::GothicFont(12));

    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: trovell-screenshots DIR\n", stderr);
        return 2;
    }
    return trovell::RunScreenshots(args.at(1));
}
