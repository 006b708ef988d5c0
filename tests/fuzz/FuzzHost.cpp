#include "FuzzHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

std::filesystem::path folder;
std::vector<std::string> messages;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantiro-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    std::atexit(RemoveFolder);
}

// The offscreen platform's notes (it cannot raise windows, and so on) would drown the
// fuzzer's own output.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A zero-interval timer runs at every pass of an event loop, including the loop of a
// modal box and each pumping of the readers.
void CloseBoxes() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages.push_back(box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start();
}

// Nothing is painted: the readers' windows would be drawn by Qt's thread pool at every
// pumping, which costs more than the reading.
class NoPainting : public QObject {
public:
    explicit NoPainting(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest;
    }
};

}  // namespace

void FuzzHost::Start(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietMessages);
    new QApplication(*argc, *argv);  // lives until the process ends
    qApp->installEventFilter(new NoPainting(qApp));
    CloseBoxes();
    MakeFolder();
}

std::string FuzzHost::WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

std::vector<std::string> FuzzHost::TakeMessages() {
    return std::exchange(messages, {});
}

void FuzzHost::Expect(bool condition, const std::string& what) {
    if (condition)
        return;
    std::fprintf(stderr, "broken expectation: %s\n", what.c_str());
    std::abort();
}
