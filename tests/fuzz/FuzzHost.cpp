#include "FuzzHost.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "ModalCloser.h"
#include "ScratchFolder.h"

namespace {

ModalCloser* closer;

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
    closer = new ModalCloser;  // lives until the process ends, as the application does
    Folder();
}

std::string FuzzHost::WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    return Folder().Write(name, std::string(reinterpret_cast<const char*>(data), size));
}

std::vector<std::string> FuzzHost::TakeMessages() {
    std::vector<std::string> texts = closer->Texts();
    closer->boxes.clear();
    return texts;
}

void FuzzHost::Expect(bool condition, const std::string& what) {
    if (condition)
        return;
    std::fprintf(stderr, "broken expectation: %s\n", what.c_str());
    std::abort();
}
