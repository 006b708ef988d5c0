#include "ModelSource.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>
#include <sys/stat.h>

#include "AvailableMemory.h"
#include "ByteFile.h"
#include "FileError.h"
#include "ModelLoad.h"
#include "ShapeAllocator.h"
#include "TextureImage.h"

namespace {

// The whole of a regular file of at most maxBytes, read into a buffer of its size: a FIFO
// or a device, which could block or never end, is not read, nor a file larger than the
// bound, and one that reads as more or fewer bytes than its size (it grew or shrank while
// read, or holds a hole, which ends what is read) is refused.
bool ReadWhole(const std::string& path, std::uint64_t maxBytes, QByteArray& bytes) {
    ByteFile file;
    struct stat status;
    if (!file.OpenFile(path) || stat(path.c_str(), &status) != 0 || std::uint64_t(status.st_size) > maxBytes)
        return false;
    qsizetype done = 0;
    try {
        bytes.resize(qsizetype(status.st_size) + 1);
        for (int read = 1; read > 0 && done < bytes.size(); done += read)
            read = file.Read(bytes.data() + done, int(std::min<qsizetype>(bytes.size() - done, 1 << 30)));
    } catch (const FileError&) {
        return false;
    } catch (const std::bad_alloc&) {
        bytes = {};
        return false;
    }
    bytes.resize(done);
    return done == status.st_size;
}

// A file that holds more than a megabyte beyond its decoded pixels carries something else
// (a sparse tail, data appended): the image is then taken from the decoded pixels, as the
// view takes it, and the file is not read.
bool TakenAsFound(std::uint64_t fileBytes, std::uint64_t pixelBytes) {
    return fileBytes <= pixelBytes + (1 << 20);
}

// Whether the file begins as a PNG or a JPEG file does: one that glTF holds as it is.
bool Embeddable(const std::string& path) {
    char start[8] = {};
    std::ifstream(path, std::ios::binary).read(start, sizeof start);
    const std::string_view bytes(start, sizeof start);
    return bytes == std::string_view("\x89PNG\r\n\x1a\n", 8) || bytes.starts_with("\xff\xd8\xff");
}

// The image as a PNG file; empty when it cannot be encoded.
QByteArray PngFile(const TextureImage& image) {
    const QImage::Format format = image.bitsPerPixel == 8    ? QImage::Format_Grayscale8
                                  : image.bitsPerPixel == 24 ? QImage::Format_BGR888
                                                             : QImage::Format_ARGB32;
    QImage decoded(image.width, image.height, format);
    const std::size_t rowBytes = std::size_t(image.width) * std::size_t(image.bitsPerPixel / 8);
    for (int row = 0; row < image.height; ++row)
        std::memcpy(decoded.scanLine(row), image.pixels.data() + std::size_t(image.height - 1 - row) * rowBytes,
                    rowBytes);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return !decoded.isNull() && decoded.save(&buffer, "PNG") ? bytes : QByteArray();
}

std::uint64_t FileBytes(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

// What the export holds beside the decoded pixels: the file's bytes, and where it is made a
// PNG file, a copy of the image and the PNG file as it grows.
std::uint64_t ExportBytes(const std::string& path, int width, int height, int bitsPerPixel) {
    const std::uint64_t fileBytes = FileBytes(path);
    const std::uint64_t pixelBytes = std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(bitsPerPixel) / 8;
    const bool asFound = TakenAsFound(fileBytes, pixelBytes);
    return (asFound ? fileBytes : 0) + (asFound && Embeddable(path) ? 0 : 3 * pixelBytes);
}

}  // namespace

// The model is loaded as the viewer loads it, without a view. A file error in the middle
// of a read ends the reading, as it ends the viewer's load.
bool ModelSource::Load(const std::string& path) {
    try {
        ModelLoad load;
        const bool opened = load.ReadShape(shape, path);
        if (opened && load.texCoordFile)
            load.DecodeTexture(shape, ExportBytes);
        if (!opened || shape.GetPointCount() == 0) {
            std::fprintf(stderr, "vantiro-convert: cannot read the model %s\n", path.c_str());
            return false;
        }
        if (load.textured)
            TakeTexture(load.imageName, load.imagePath, load.image);
    } catch (const FileError& error) {
        std::fprintf(stderr, "vantiro-convert: cannot read the model %s: %s\n", path.c_str(), error.what());
        return false;
    }
    return true;
}

// The image, decoded by the load under the viewer's rules with ExportBytes counted. One
// whose bytes cannot be taken is told as the view tells it, and left out.
void ModelSource::TakeTexture(const std::string& name, const std::string& found, const TextureImage& image) {
    if (!TakeImage(found, FileBytes(found), image)) {
        imageBytes = embeddedBytes = {};
        return;
    }
    imageName = name;
    imagePath = found;
}

void ModelSource::ReleaseShape() {
    FstShape().TakePointsAndPlanes(shape);
    ShapeAllocator::Release(shape.texCoords);
    shape.texCoords = nullptr;
    shape.texCoordCount = 0;
}

bool ModelSource::TakeImage(const std::string& found, std::uint64_t fileBytes, const TextureImage& image) {
    const bool asFound = TakenAsFound(fileBytes, image.pixels.size());
    if (asFound && !ReadWhole(found, std::min(fileBytes, AvailableMemory::ShareBytes()), imageBytes)) {
        TextureImage::TellCannotLoad(found);
        return false;
    }
    imageAsFound = asFound;
    QBuffer buffer(&imageBytes);
    imageFormat = asFound ? QImageReader(&buffer).format() : QByteArray();
    if (imageFormat == "png" || imageFormat == "jpeg") {
        embeddedBytes = imageBytes;
        embeddedFormat = imageFormat;
        return true;
    }
    embeddedBytes = PngFile(image);
    embeddedFormat = "png";
    if (!asFound) {
        imageBytes = embeddedBytes;
        imageFormat = "png";
    }
    return !embeddedBytes.isEmpty();
}

// Texture coordinates beyond single precision would be written as infinity: such a plane
// is written without texture.
bool ModelSource::Textured(int plane) const {
    if (imageBytes.isEmpty() || plane >= shape.texCoordCount || shape.planes[plane]->vertexCount != 3 || !Valid(plane))
        return false;
    const PlaneTexCoords& t = shape.texCoords[plane];
    return std::abs(t.s1) <= largestCoordinate && std::abs(t.s2) <= largestCoordinate &&
           std::abs(t.s3) <= largestCoordinate && std::abs(t.t1) <= largestCoordinate &&
           std::abs(t.t2) <= largestCoordinate && std::abs(t.t3) <= largestCoordinate;
}

// A corner beyond largestCoordinate, or beyond double's range (read as infinity, or NaN),
// has no place in another format.
bool ModelSource::Valid(int plane) const {
    const Plane& p = *shape.planes[plane];
    for (int k = 0; k < p.vertexCount; ++k) {
        if (p.vertices[k] < 0 || p.vertices[k] >= shape.pointCount)
            return false;
        const double* point = shape.points + 3 * static_cast<std::size_t>(p.vertices[k]);
        if (!(std::abs(point[0]) <= largestCoordinate && std::abs(point[1]) <= largestCoordinate &&
              std::abs(point[2]) <= largestCoordinate))
            return false;
    }
    return true;
}

// The found file's extension is taken only of letters and digits: it is written into the
// material library beside an OBJ file.
std::string ModelSource::ImageExtension() const {
    const std::string extension = std::filesystem::path(imagePath).extension().string();
    const bool plain = extension.size() > 1 && std::all_of(extension.begin() + 1, extension.end(), [](unsigned char c) {
                           return std::isalnum(c);
                       });
    return imageAsFound && plain ? extension : "." + imageFormat.toStdString();
}
