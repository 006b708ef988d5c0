#include "HeadlessWeston.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString PathIn(const ScratchFolder& folder, const QString& name) {
    return QString::fromStdString(folder.Path(name.toStdString()));
}

}  // namespace

HeadlessWeston::HeadlessWeston(int scale)
    : socket(QStringLiteral("vantiro-%1").arg(QCoreApplication::applicationPid())) {
    // The runtime folder is the owner's alone (a scratch folder is made so), as weston wants.
    // A plain dark screen without a panel, so that what the clients show stands out (and a
    // frame that is not opaque shows mixed with it), and no blanking however long a test
    // takes.
    QFile config(PathIn(runtimeDir, QStringLiteral("weston.ini")));
    config.open(QIODevice::WriteOnly);
    config.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0x" +
                 QByteArray::number(background, 16) + "\n");
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), PathIn(runtimeDir, ""));
    weston.setProcessEnvironment(environment);
    weston.start(QStringLiteral("weston"),
                 {"--backend=headless-backend.so", "--use-pixman", "--width=1280", "--height=1024",
                  "--scale=" + QString::number(scale),
                  "--socket=" + socket,
                  "--debug", "--config=" + config.fileName()});
    QElapsedTimer timer;
    timer.start();
    // A busy machine can keep weston from its socket for many seconds; it is given up on
    // only when it ends or after a minute.
    while (!Running() && weston.state() != QProcess::NotRunning && timer.elapsed() < 60000)
        QThread::msleep(20);
}

HeadlessWeston::~HeadlessWeston() {
    weston.terminate();
    if (!weston.waitForFinished(5000))
        weston.kill();
    // Collects the process after a kill; if it has already ended, this returns at once.
    weston.waitForFinished();
}

// The socket's file is there from its bind, a moment before weston listens on it: only a
// connection that is taken tells that clients can connect.
bool HeadlessWeston::Running() const {
    const QByteArray path = PathIn(runtimeDir, socket).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    return connected;
}

void HeadlessWeston::Export() const {
    qputenv("XDG_RUNTIME_DIR", runtimeDir.Path("").c_str());
    qputenv("WAYLAND_DISPLAY", socket.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "wayland");
}

QByteArray HeadlessWeston::Screenshot() const {
    const ScratchFolder folder;
    QProcess shooter;
    shooter.setWorkingDirectory(PathIn(folder, ""));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), PathIn(runtimeDir, ""));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    shooter.setProcessEnvironment(environment);
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    // The client's frames keep coming while the compositor composes the screen.
    QElapsedTimer timer;
    timer.start();
    while (!shooter.waitForFinished(20) && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    if (shooter.state() != QProcess::NotRunning)
        shooter.kill();
    const QStringList shots = QDir(PathIn(folder, "")).entryList({"*.png"});
    if (shots.isEmpty())
        return QByteArray();
    QFile shot(PathIn(folder, shots.front()));
    shot.open(QIODevice::ReadOnly);
    return shot.readAll();
}
