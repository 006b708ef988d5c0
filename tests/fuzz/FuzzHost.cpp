#include "FuzzHost.h"

#include <QApplication>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ModalCloser.h"
#include "ScratchFolder.h"
#include "WindowVoice.h"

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
    Voice::Set(*new WindowVoice(QCoreApplication::applicationName().toStdString()));  // as the application
    qApp->installEventFilter(new NoPainting(qApp));
    closer = new ModalCloser;  // lives until the process ends, as the application does
    Folder();
}

std::string FuzzHost::WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    return Folder().Write(name, std::string(reinterpret_cast<const char*>(data), size));
}

namespace {

// The bytes of the file before its first hole, the file holding bytes up to end written
// from the start in one run.
std::string BeforeTheHole(const std::string& path, const std::string& bytes, std::size_t end) {
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    const off_t hole = ::lseek(descriptor, end > 0 ? static_cast<off_t>(end) - 1 : 0, SEEK_HOLE);
    ::close(descriptor);
    FuzzHost::Expect(hole >= static_cast<off_t>(end), "the sparse file's hole is found");
    std::string held = bytes.substr(0, end);
    held.resize(static_cast<std::size_t>(hole), '\0');
    return held;
}

}  // namespace

FuzzHost::SparseFile FuzzHost::WriteSparseFile(const std::string& name, const std::uint8_t* data,
                                               std::size_t size) {
    const std::string path = WriteFile(name, data, size);
    Expect(::truncate(path.c_str(), off_t{1} << 40) == 0, "a sparse file can be made");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    return {path, Folder().Write("held-" + name, BeforeTheHole(path, bytes, size))};
}

// The hole's length varies with the size: a few of the token reader's chunks of 1 KB, or
// more than a line buffer of 64 KB, or a megabyte. For odd sizes it ends where a chunk
// begins; for even ones anywhere in a chunk.
FuzzHost::SparseFile FuzzHost::WriteHoledFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t at = size / 2;
    constexpr std::size_t lengths[] = {std::size_t{8} << 10, std::size_t{80} << 10, std::size_t{1} << 20};
    constexpr std::size_t chunk = 1024;
    const std::size_t end = (at + lengths[size % 3] + chunk - 1) / chunk * chunk + (size % 2 == 0 ? size * 97 % chunk : 0);
    const std::string path = Folder().Path(name);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(at));
        out.seekp(static_cast<std::streamoff>(end - at), std::ios::cur);
        out.write(bytes.data() + at, static_cast<std::streamsize>(size - at));
    }
    return {path, Folder().Write("held-" + name, BeforeTheHole(path, bytes, at))};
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

namespace {

constexpr qint64 pixelBudget = qint64{1} << 22;

}  // namespace

bool FuzzHost::ImageWithinBudget(int width, int height) {
    return qint64{width} * height <= pixelBudget;
}

// A PNG's size is read here from its first chunk: Qt's reader reads every chunk before the
// image first, and one that claims gigabytes (which the texture loading refuses before
// decoding) would be set aside.
bool FuzzHost::ImageWithinBudget(const std::string& path, const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof png || !std::equal(png, png + sizeof png, data)) {
        const QSize told = QImageReader(QString::fromStdString(path)).size();
        return !told.isValid() || ImageWithinBudget(told.width(), told.height());
    }
    if (size < 24)
        return true;
    const auto word = [&](std::size_t at) {
        return qint64{data[at]} << 24 | qint64{data[at + 1]} << 16 | qint64{data[at + 2]} << 8 | data[at + 3];
    };
    const qint64 width = word(16), height = word(20);
    return width <= pixelBudget && height <= pixelBudget && width * height <= pixelBudget;
}

std::string FuzzHost::MemoryFolder(const std::string& name) {
    namespace fs = std::filesystem;
    std::string pattern =
        (fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string()) + "/vantiro-fuzz-" + name + "-XXXXXX";
    static std::vector<std::string> made;
    made.push_back(std::string(mkdtemp(pattern.data())) + "/");
    if (made.size() == 1)
        std::atexit([] {
            for (const std::string& folder : made)
                fs::remove_all(folder);
        });
    return made.back();
}

std::vector<std::string> FuzzHost::Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
