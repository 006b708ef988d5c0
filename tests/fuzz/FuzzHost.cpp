#include "FuzzHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ScratchFolder.h"

namespace {

std::vector<std::string> messages;

// Removed when the process ends.
const ScratchFolder& Folder() {
    static const ScratchFolder folder;
    return folder;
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
    Folder();
}

std::string FuzzHost::WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    return Folder().Write(name, std::string(reinterpret_cast<const char*>(data), size));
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
