// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CAboutDlg.h"
#include "app/CTavikApp.h"
#include "app/StartArguments.h"
#include "render/UiText.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_qtMessages = nullptr;

// While the window system is being reached: the platform's own complaints are
// replaced by one line that says what is wrong, and the program ends with 1.
void StartMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        std::fputs(noDisplay
                       ? "trovell: 画面がありません（DISPLAY も WAYLAND_DISPLAY もありません）。"
                         "グラフィカルなセッションの中で起動してください\n"
                       : "trovell: 画面に接続できません。グラフィカルなセッションの中で"
                         "起動してください\n",
                   stderr);
        std::_Exit(1);
    }
    if (context.category && QByteArrayView(context.category).startsWith("qt.qpa"))
        return;
    g_qtMessages(type, context, message);
}

void Print(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const trovell::StartRequest request =
        trovell::ReadStartArguments(arguments, qEnvironmentVariable("TROVELL_HOME"),
                                    QDir::homePath(), QDir::currentPath());
    switch (request.action) {
    case trovell::StartRequest::Action::Help:
    case trovell::StartRequest::Action::Version: Print(stdout, request.text); return 0;
    case trovell::StartRequest::Action::Error:
        Print(stderr, request.text + QLatin1Char('\n'));
        return 2;
    case trovell::StartRequest::Action::Run: break;
    }

    g_qtMessages = qInstallMessageHandler(StartMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtMessages);

    QApplication::setApplicationName(QStringLiteral("Trovell"));
    QApplication::setApplicationVersion(QStringLiteral(TROVELL_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setFont(trovell::ui::GothicFont(12));
    // The desktop matches the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trovell.Trovell"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addPixmap(trovell::TrovellIcon(size));
    QApplication::setWindowIcon(icon);

    // The start folder, made on the first start, is also the working folder,
    // so that nothing lands where the program happened to be started from.
    if (!QDir().mkpath(request.folder) || !QDir::setCurrent(request.folder)) {
        Print(stderr, QStringLiteral("trovell: フォルダーを作れません: ") + request.folder +
                          QLatin1Char('\n'));
        return 1;
    }
    trovell::CTavikApp tavik;
    trovell::CTavikApp::StartOptions options;
    options.startFolder = request.folder;
    if (!tavik.InitInstance(options))
        return 1;
    const int code = QApplication::exec();
    return tavik.ExitInstance(code);
}
