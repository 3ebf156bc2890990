#include "app/CTavikApp.h"
#include "render/UiText.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovell"));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setFont(trovell::ui::GothicFont(12));

    trovell::CTavikApp tavik;
    if (!tavik.InitInstance())
        return 1;
    const int code = QApplication::exec();
    return tavik.ExitInstance(code);
}
