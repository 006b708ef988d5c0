#include <QAccessible>
#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Processors.h"
#include "ThreadRoom.h"
#include "ViewerApp.h"
#include "WindowVoice.h"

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

// Qt ends the process with abort() too when it cannot make what it must have later on
// (the OpenGL context of the window, with little memory): one line with its reason, and
// status 1, as for a failure of the program's own.
void RunningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        qtHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "vantiro: %s\n", text.toLocal8Bit().constData());
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    const bool addressLimited = ThreadRoom::FitAddressSpace();
    CommandLine commandLine;
    if (const int status = commandLine.Parse(argc, argv); status >= 0)
        return status;
    // Qt's reader of the display's events, its D-Bus connection and its pool's thread
    // wait for ever, or end the program, when they cannot be started; the rest do without.
    const int left = ThreadRoom::Left();
    if (left < 3) {
        std::fprintf(stderr, "vantiro: cannot start the threads it needs: %d more can be started under "
                     "the limit of processes and threads\n", left);
        return 1;
    }
    // The program's own threads: those two of Qt's, the two readers of the model's files
    // with their parts, and the builder of the simplified copy.
    const ThreadRoom room(left, 3 + 2 * Processors::ForParts(), Processors::Available());
    // With the room tight, or the address space limited, Qt's pool gets one thread,
    // started now and kept: the readers' threads and the model may take the room later,
    // and Qt paints and converts images through the pool. With the room tight the files
    // are read too once Qt's threads run.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(room.tight || addressLimited ? 1 : room.pool);
    if (room.tight || addressLimited) {
        pool->setExpiryTimeout(-1);
        pool->start([] {});
    }
    // Windows and message boxes, each box told on standard error too.
    WindowVoice voice("vantiro");
    Voice::Set(voice);
    // Under an address-space limit the files are read only once the window's OpenGL
    // context is made: the driver dereferences allocations that failed when the model
    // has taken the room before it.
    ViewerApp app(commandLine.files, !room.tight && !addressLimited);
    QApplication::setApplicationName(QStringLiteral("vantiro"));
    // The desktop entry's name, by which Wayland compositors give the window its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vantiro.Vantiro"));
    qtHandler = qInstallMessageHandler(StartupMessage);
    // Every argument is the program's own: Qt takes its settings from the environment.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    qInstallMessageHandler(RunningMessage);
    PassHeldMessages();
    // Qt connects to the accessibility bus when it first asks whether that is on, on a
    // thread of its own that it waits for: now, before the readers' threads and the
    // model's memory take the room for it.
    QAccessible::isActive();
    return app.Run();
}
