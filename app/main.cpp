#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "CommandLine.h"
#include "Processors.h"
#include "ViewerApp.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt ends the process with abort() when no platform plugin can connect to a display,
// which leaves a core dump and a text about reinstalling the program. While the
// application is made, such a failure ends the program with a plain message instead.
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        qtHandler(type, context, text);
        return;
    }
    std::fputs("vantiro: no display could be reached: no X server (DISPLAY) or Wayland "
               "compositor (WAYLAND_DISPLAY) answered\n",
               stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    const std::string answer = CommandLine(argc, argv).Answer();
    if (!answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    ViewerApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantiro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantiro"));
    qtHandler = qInstallMessageHandler(StartupMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    return app.Run(argc, argv);
}
