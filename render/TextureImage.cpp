#include "TextureImage.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "AvailableMemory.h"
#include "FileExtension.h"
#include "WindowServices.h"

namespace {

// ARGB32 words lie in memory as blue, green, red, alpha only on such machines.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

// More than 8 bits in a channel: 16 bits per channel, 10-bit or floating-point colour.
bool IsDeep(QImage::Format format) {
    switch (format) {
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

// A colour table whose every entry i is the opaque grey of level i: the indices are
// the grey levels themselves.
bool IsGreyRamp(const QList<QRgb>& table) {
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table[i] != qRgb(int(i), int(i), int(i)))
            return false;
    return true;
}

// Grey stays 8-bit; a colour table is applied; colour comes at 24 bits, or 32 with alpha.
// 1-bit and deep images are kept as they are, for the upload to refuse.
QImage ToUploadLayout(const QImage& image) {
    if (image.depth() == 1 || IsDeep(image.format()) || image.format() == QImage::Format_Grayscale8)
        return image;
    if (image.format() == QImage::Format_Indexed8 && IsGreyRamp(image.colorTable()))
        return image;
    if (image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32);
    return image.convertToFormat(QImage::Format_BGR888);
}

// False for a PNG file with a chunk that claims more bytes than the file holds: the PNG
// library sets the claimed size aside before it reads, gigabytes for a file of a few
// hundred bytes. Other files pass. Leaves the file at its start.
bool PngChunksFit(QFile& file) {
    const bool fit = [&] {
        if (file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
            return true;
        for (qint64 at = 8; file.seek(at);) {
            const QByteArray header = file.read(8);
            if (header.size() < 8 || header.mid(4) == "IEND")
                return true;
            const auto* bytes = reinterpret_cast<const unsigned char*>(header.constData());
            const qint64 length = qint64{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
            at += 12 + length;  // length, type, data and check sum
            if (at > file.size())
                return false;
        }
        return true;
    }();
    file.seek(0);
    return fit;
}

// Opens the file of that byte path when it is a regular file. A FIFO or a device is not
// read: opened without blocking, it is closed again at once.
bool OpenRegularFile(const std::string& path, QFile& file) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return false;
    }
    return true;
}

// The available memory; the free memory where the kernel does not tell it.
std::uint64_t AvailableBytes() {
    const std::int64_t bytes = AvailableMemory::Bytes();
    if (bytes >= 0)
        return std::uint64_t(bytes);
    return std::uint64_t(sysconf(_SC_AVPHYS_PAGES)) * std::uint64_t(sysconf(_SC_PAGESIZE));
}

// Bits per pixel of the format the reader decodes to; 32 where it does not tell.
int DepthOf(QImage::Format format) {
    return format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
}

std::uint64_t BytesOf(QSize size, int depth) {
    return (std::uint64_t(size.width()) * std::uint64_t(depth) + 7) / 8 * std::uint64_t(size.height());
}

bool FitsSide(QSize size, int largestSide) {
    return size.width() <= largestSide && size.height() <= largestSide;
}

// Lets Qt's reader allocate what the checks let through: Qt counts every image at no less
// than 32 bits a pixel against its limit, so the limit is set to the image's size so
// counted, or, where the size is not told before decoding, to the memory the checks allow.
// The limit is the process's; the caller sets it back after the read.
void SetAllocationLimit(QSize size, QImage::Format format, std::uint64_t allowedBytes) {
    constexpr std::uint64_t megabyte = 1 << 20;
    const std::uint64_t bytes = size.isValid() ? BytesOf(size, std::max(DepthOf(format), 32)) : allowedBytes;
    const std::uint64_t megabytes = bytes / megabyte + 1;
    QImageReader::setAllocationLimit(int(std::min<std::uint64_t>(megabytes, std::numeric_limits<int>::max())));
}

// A reader of the format the file name's extension names when the file holds that format,
// tried first as the reader does for a file it opens by name. Otherwise one that finds the
// format out from the contents, for which Qt loads every image format plugin it has: about
// a tenth of the time to the first frame.
std::unique_ptr<QImageReader> OpenReader(QFile& file, const std::string& fileName) {
    const QByteArray suffix = QByteArray::fromStdString(FileExtension::Of(fileName));
    auto reader = std::make_unique<QImageReader>(&file, suffix);
    reader->setAutoDetectImageFormat(false);
    if (reader->canRead())
        return reader;
    file.seek(0);
    return std::make_unique<QImageReader>(&file, suffix);
}

// Reads the image from the open file, refusing before it decodes an image too large to
// upload or to hold.
QImage Decode(QFile& file, const std::string& fileName, int largestSide) {
    const std::uint64_t allowedBytes = AvailableBytes() / 4;
    const std::unique_ptr<QImageReader> opened = OpenReader(file, fileName);
    QImageReader& reader = *opened;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && (!FitsSide(size, largestSide) || BytesOf(size, DepthOf(format)) > allowedBytes))
        return {};
    const auto restore = qScopeGuard([limit = QImageReader::allocationLimit()] {
        QImageReader::setAllocationLimit(limit);
    });
    SetAllocationLimit(size, format, allowedBytes);
    const QImage decoded = reader.read();
    if (decoded.isNull() || !FitsSide(decoded.size(), largestSide) ||
        BytesOf(decoded.size(), decoded.depth()) > allowedBytes)
        return {};
    return decoded;
}

}  // namespace

bool TextureImage::Load(const std::string& fileName, int largestSide) {
    QFile file;
    if (!OpenRegularFile(fileName, file) || !PngChunksFit(file))
        return false;
    const QImage decoded = Decode(file, fileName, largestSide);
    if (decoded.isNull())
        return false;
    const QImage image = ToUploadLayout(decoded);
    width = image.width();
    height = image.height();
    bitsPerPixel = image.depth();
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
    pixels.resize(rowBytes * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels.data() + row * rowBytes, image.constScanLine(height - 1 - row), rowBytes);
    return true;
}

bool TextureImage::Open(const std::string& fileName, int largestSide) {
    if (Load(fileName, largestSide))
        return true;
    WindowServices::MessageBox("Cannot load image " + fileName + "\n");
    return false;
}

bool TextureImage::CheckDepth() const {
    if (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32)
        return true;
    WindowServices::MessageBox("Can read only 8,24 or 32 bits images!");
    return false;
}
