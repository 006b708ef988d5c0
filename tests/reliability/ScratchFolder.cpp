/*
 * Keeps a test's files under one temporary folder and gives out their full paths.
 */
#include "ScratchFolder.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string ScratchFolder::Path(const std::string& name) const {
    return dir.path().toStdString() + "/" + name;
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
}

void ScratchFolder::WriteImage(const std::string& name, int width, int height) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(qRgb(200, 40, 40));
    // The format follows from the name's extension.
    image.save(QString::fromStdString(Path(name)));
}

std::string ScratchFolder::Expand(std::string text) const {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
        text.replace(at, 1, Path(""));
    return text;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}
