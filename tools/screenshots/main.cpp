// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-screenshots DIR [WIDTHxHEIGHT]: starts the program from the current
// folder with the scripted dialog seam, drives it to each screen and saves a
// PNG of the main window (1024 x 768 unless given) and of every dialog into
// DIR. scripts/screenshots builds and runs it.

#include "Screenshots.h"
#include "render/UiText.h"

#include <QApplication>
#include <QSize>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovell"));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setFont(trovell::ui::GothicFont(12));

    const QStringList args = QApplication::arguments();
    QSize size(1024, 768);
    if (args.size() == 3) {
        const QStringList wh = args.at(2).split(QLatin1Char('x'));
        bool okW = false;
        bool okH = false;
        if (wh.size() == 2)
            size = QSize(wh.at(0).toInt(&okW), wh.at(1).toInt(&okH));
        if (!okW || !okH || size.width() < 200 || size.height() < 200)
            size = QSize();
    }
    if ((args.size() != 2 && args.size() != 3) || !size.isValid()) {
        std::fputs("usage: trovell-screenshots DIR [WIDTHxHEIGHT]\n", stderr);
        return 2;
    }
    return trovell::RunScreenshots(args.at(1), size);
}
