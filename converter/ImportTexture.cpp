#include "ImportTexture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <assimp/scene.h>
#include <cstdio>
#include <filesystem>

#include "AvailableMemory.h"

namespace {

// Models name their textures with either kind of separator; a relative name is taken
// from the model's folder. A name that finds no file there (a path of the machine that
// wrote the model) is looked for as a file of the model's folder.
std::string Resolve(std::string reference, const std::string& modelPath) {
    std::replace(reference.begin(), reference.end(), '\\', '/');
    const std::filesystem::path path(reference);
    const std::filesystem::path folder = std::filesystem::path(modelPath).parent_path();
    const std::filesystem::path named = path.is_absolute() ? path : folder / path;
    std::error_code error;
    return std::filesystem::exists(named, error) ? named.string() : (folder / path.filename()).string();
}

bool StartsWith(const QByteArray& bytes, const char* start, qsizetype size) {
    return bytes.size() >= size && std::equal(start, start + size, bytes.constData());
}

// The format that the file's name says where its reader takes the bytes, as formats
// without a signature of their own (TGA) are known by the name only; else the one that
// the bytes say.
QByteArray FormatOf(QBuffer& buffer, const std::string& path) {
    const QByteArray byName = QByteArray::fromStdString(std::filesystem::path(path).extension().string()).mid(1);
    if (!byName.isEmpty() && QImageReader(&buffer, byName).canRead())
        return byName;
    return QImageReader::imageFormat(&buffer);
}

QByteArray Png(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QImage kept = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    return !kept.isNull() && kept.save(&buffer, "PNG") ? png : QByteArray();
}

}  // namespace

bool ImportTexture::Load(const aiScene& scene, const std::string& reference, const std::string& modelPath) {
    const bool taken = scene.GetEmbeddedTexture(reference.c_str()) != nullptr ? TakeEmbedded(scene, reference)
                                                                              : ReadFound(reference, modelPath);
    if (taken && Settle())
        return true;
    std::fprintf(stderr, "vantiro-convert: cannot read the texture image %s: the model is written without texture\n",
                 reference.c_str());
    return false;
}

// No more than the memory left for a texture is read.
bool ImportTexture::ReadFound(const std::string& reference, const std::string& modelPath) {
    foundPath = Resolve(reference, modelPath);
    QFile file(QString::fromStdString(foundPath));
    std::error_code error;
    if (!std::filesystem::is_regular_file(foundPath, error) || !file.open(QIODevice::ReadOnly) ||
        std::uint64_t(file.size()) > AvailableMemory::ShareBytes())
        return false;
    bytes = file.readAll();
    return bytes.size() == file.size();
}

// A compressed image (mHeight 0) is its file's bytes; otherwise mWidth x mHeight texels
// of blue, green, red and alpha, ARGB32 in memory.
bool ImportTexture::TakeEmbedded(const aiScene& scene, const std::string& reference) {
    const aiTexture& texture = *scene.GetEmbeddedTexture(reference.c_str());
    if (texture.mHeight == 0) {
        bytes = QByteArray(reinterpret_cast<const char*>(texture.pcData), qsizetype(texture.mWidth));
        return true;
    }
    if (texture.mWidth > 16384 || texture.mHeight > 16384)
        return false;
    const QImage image(reinterpret_cast<const uchar*>(texture.pcData), int(texture.mWidth), int(texture.mHeight),
                       qsizetype(texture.mWidth) * 4, QImage::Format_ARGB32);
    bytes = Png(image);
    return !bytes.isEmpty();
}

// PNG and JPEG files of the depths that the viewer shows (8, 24 and 32 bits a pixel) are
// kept as they are; any other image (16 bits a channel, one bit a pixel, other formats) is
// written as an 8-bit PNG.
bool ImportTexture::Settle() {
    QByteArray found = bytes;
    QBuffer buffer(&found);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatOf(buffer, foundPath));
    const QSize size = reader.size();
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const bool png = StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8);
    if ((png || StartsWith(bytes, "\xff\xd8\xff", 3)) && (depth == 8 || depth == 24 || depth == 32)) {
        extension = png ? ".png" : ".jpg";
        width = size.width();
        height = size.height();
        return width > 0 && height > 0 && reader.canRead();
    }
    const QImage image = reader.read();
    bytes = Png(image);
    extension = ".png";
    width = image.width();
    height = image.height();
    return !bytes.isEmpty();
}
