#include "HeadlessXvfb.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

// One entry of an X authority file: length-prefixed fields, each length two bytes, most
// significant first.
void AppendField(std::string& entry, const std::string& field) {
    entry += static_cast<char>(field.size() >> 8);
    entry += static_cast<char>(field.size() & 0xff);
    entry += field;
}

// An authority file with a random cookie for any display on any host: the server reads
// the cookie from it, and its clients find it there whatever display number it picks.
std::string AuthorityFile() {
    std::string cookie(16, '\0');
    for (char& byte : cookie)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    std::string entry = "\xff\xff";  // any family of address
    AppendField(entry, "");          // any address
    AppendField(entry, "");          // any display number
    AppendField(entry, "MIT-MAGIC-COOKIE-1");
    AppendField(entry, cookie);
    return entry;
}

}  // namespace

HeadlessXvfb::HeadlessXvfb() {
    const std::string authority = folder.Write("Xauthority", AuthorityFile());
    // The sanitizer build preloads the GL driver into the tests; the server needs none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    xvfb.setProcessEnvironment(environment);
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -displayfd 1: the server picks the display number and writes it to its standard
    // output once it accepts clients.
    xvfb.start(QStringLiteral("Xvfb"),
               {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                "-noreset", "-auth", QString::fromStdString(authority)});
    QElapsedTimer timer;
    timer.start();
    while (!xvfb.canReadLine() && xvfb.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        xvfb.waitForReadyRead(100);
    if (xvfb.canReadLine())
        display = ':' + QString::fromLatin1(xvfb.readLine().trimmed());
}

HeadlessXvfb::~HeadlessXvfb() {
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000))
        xvfb.kill();
    xvfb.waitForFinished();
}

bool HeadlessXvfb::Running() const {
    return !display.isEmpty() && xvfb.state() == QProcess::Running;
}

void HeadlessXvfb::Export() const {
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("XAUTHORITY", folder.Path("Xauthority").c_str());
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
}
