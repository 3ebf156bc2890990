#include "app/CTavikApp.h"
#include "app/Screenshots.h"
#include "platform/UiText.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovell"));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setFont(trovell::ui::GothicFont(12));

    // Hidden switch of scripts/screenshots: draw every screen into PNG files.
    const QStringList args = QApplication::arguments();
    const qsizetype shots = args.indexOf(QStringLiteral("--screenshots"));
    if (shots > 0 && shots + 1 < args.size())
        return trovell::RunScreenshots(args.at(shots + 1));

    trovell::CTavikApp tavik;
    if (!tavik.InitInstance())
        return 1;
    const int code = QApplication::exec();
    return tavik.ExitInstance(code);
}
