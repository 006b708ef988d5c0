#include "ScratchFolder.h"

#include <QColor>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names the process folder to the processes a test starts, death tests' children among them.
constexpr const char* rootVariable = "VANTIRO_TEST_SCRATCH";

fs::path MakeUnique(const fs::path& pattern) {
    std::string path = pattern.string();
    if (mkdtemp(path.data()) == nullptr)
        throw std::runtime_error("cannot make a folder like " + pattern.string());
    return path;
}

// The folder of this process and of the processes it starts: made by the first process
// and removed by it (and by no child forked from it) at its end.
class ProcessFolder {
public:
    ProcessFolder() {
        if (const char* inherited = std::getenv(rootVariable)) {
            path = inherited;
            return;
        }
        path = MakeUnique(fs::temp_directory_path() / "vantiro-test-XXXXXX");
        owner = getpid();
        setenv(rootVariable, path.c_str(), 1);
    }
    ~ProcessFolder() {
        if (owner != getpid())
            return;
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    fs::path path;

private:
    pid_t owner = 0;
};

const ProcessFolder& TheProcessFolder() {
    static const ProcessFolder folder;
    return folder;
}

// Made as the program starts: a death test's parent has its folder before it starts a
// child, even when only the child makes scratch folders.
[[maybe_unused]] const ProcessFolder& early = TheProcessFolder();

}  // namespace

ScratchFolder::ScratchFolder() : root(MakeUnique(TheProcessFolder().path / "XXXXXX")) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string ScratchFolder::Path(const std::string& name) const {
    return (root / name).string();
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
}

std::string ScratchFolder::SaveImage(const std::string& name, const QImage& image) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    return image.save(QString::fromStdString(Path(name))) ? Path(name) : std::string();
}

void ScratchFolder::WriteImage(const std::string& name, int width, int height, std::uint32_t colour) const {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    SaveImage(name, image);
}

void ScratchFolder::WriteDeepImage(const std::string& name, int width, int height) const {
    QImage image(width, height, QImage::Format_RGBA64);
    image.fill(QColor(200, 40, 40));
    SaveImage(name, image);
}

void ScratchFolder::MakeFolder(const std::string& name) const {
    fs::create_directories(Path(name));
}

std::string ScratchFolder::Expand(std::string text) const {
    const std::string folder = Path("");
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}
