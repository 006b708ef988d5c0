#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Processors.h"
#include "ViewerApp.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// A message of Qt's while the application is made, with copies of its context's texts.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};
std::vector<HeldMessage> held;

// Qt ends the process with abort() when no platform plugin can connect to a display,
// which leaves a core dump and a text about reinstalling the program, after warnings of
// each plugin it tried. While the application is made, Qt's messages are held back: such
// a failure ends the program with one plain line instead, and otherwise they are passed on.
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                        context.category ? context.category : "", context.line, text});
        return;
    }
    std::fputs("vantiro: no display could be reached: no X server (DISPLAY) or Wayland "
               "compositor (WAYLAND_DISPLAY) answered\n",
               stderr);
    std::_Exit(1);
}

void PassHeldMessages() {
    for (const HeldMessage& message : held)
        qtHandler(message.type,
                  QMessageLogContext(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str()),
                  message.text);
    held.clear();
}

}  // namespace

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    CommandLine commandLine;
    if (const int status = commandLine.Parse(argc, argv); status >= 0)
        return status;
    ViewerApp app(commandLine.files);
    QApplication::setApplicationName(QStringLiteral("vantiro"));
    // The desktop entry's name, by which Wayland compositors give the window its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vantiro.Vantiro"));
    qtHandler = qInstallMessageHandler(StartupMessage);
    // Every argument is the program's own: Qt takes its settings from the environment.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    qInstallMessageHandler(qtHandler);
    PassHeldMessages();
    return app.Run();
}
