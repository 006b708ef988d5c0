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
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "AvailableMemory.h"
#include "FileExtension.h"
#include "Voice.h"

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
// 1-bit and deep images are kept as they are, for the upload to refuse: Format_Invalid
// where the decoded image is kept.
QImage::Format UploadFormat(const QImage& image) {
    if (image.depth() == 1 || IsDeep(image.format()) || image.format() == QImage::Format_Grayscale8)
        return QImage::Format_Invalid;
    if (image.format() == QImage::Format_Indexed8 && IsGreyRamp(image.colorTable()))
        return QImage::Format_Invalid;
    return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_BGR888;
}

// The depth UploadFormat will choose for an image the reader decodes to format, told
// before decoding: a colour table may hold alpha, and is counted so.
int UploadDepth(QImage::Format format) {
    const QPixelFormat pixel = QImage::toPixelFormat(format);
    if (format == QImage::Format_Invalid || format == QImage::Format_Indexed8)
        return 32;
    if (pixel.bitsPerPixel() == 1 || IsDeep(format) || format == QImage::Format_Grayscale8)
        return pixel.bitsPerPixel();
    return pixel.alphaUsage() == QPixelFormat::UsesAlpha ? 32 : 24;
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

// Bits per pixel of the format the reader decodes to; 32 where it does not tell.
int DepthOf(QImage::Format format) {
    return format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
}

// Bits per pixel of the decoded image in the upload layout: its own where it is kept.
int UploadBits(const QImage& decoded) {
    const QImage::Format upload = UploadFormat(decoded);
    return upload == QImage::Format_Invalid ? decoded.depth() : DepthOf(upload);
}

std::uint64_t BytesOf(QSize size, int depth) {
    return (std::uint64_t(size.width()) * std::uint64_t(depth) + 7) / 8 * std::uint64_t(size.height());
}

bool FitsSide(QSize size, int largestSide) {
    return size.width() <= largestSide && size.height() <= largestSide;
}


// Lets Qt's reader allocate what the checks let through: Qt counts every image at no less
// than 32 bits a pixel against its limit, so the limit is set to the image's size so
// counted, or, where the size is not told before decoding, to the share of the allowed
// memory that the decoded image may take of a whole load. The limit is the process's;
// the caller sets it back after the read.
void SetAllocationLimit(QSize size, QImage::Format format, std::uint64_t allowedBytes) {
    constexpr std::uint64_t megabyte = 1 << 20;
    const std::uint64_t bytes = size.isValid() ? BytesOf(size, std::max(DepthOf(format), 32)) : allowedBytes / 3;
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

// The GIF and TIFF readers hold a second image of the whole size while they decode (the
// frame drawn over the previous one; the strips read as 32-bit colour).
int DecodingFactor(const QByteArray& format) {
    return format == "gif" || format == "tif" || format == "tiff" ? 2 : 1;
}

// The peak of the whole load: while decoding, the decoded image (and what the reader
// holds besides); then the decoded image beside the pixels in the upload layout, made a
// band at a time; then the pixels beside what the caller does with them.
std::uint64_t PeakBytes(const std::string& fileName, QSize size, int decodedBits, int uploadBits,
                        int decodingFactor, const TextureImage::Afterwards& afterwards) {
    const std::uint64_t decoded = BytesOf(size, decodedBits);
    const std::uint64_t upload = BytesOf(size, uploadBits);
    const std::uint64_t after = afterwards ? afterwards(fileName, size.width(), size.height(), uploadBits) : 0;
    return std::max({decoded * std::uint64_t(decodingFactor), decoded + upload, upload + after});
}

// Reads the image from the open file, refusing before it decodes an image whose whole load
// is too large for the upload or for the memory.
QImage Decode(QFile& file, const std::string& fileName, int largestSide,
              const TextureImage::Afterwards& afterwards, std::uint64_t& counted) {
    const std::uint64_t allowedBytes = AvailableMemory::ShareBytes();
    const std::unique_ptr<QImageReader> opened = OpenReader(file, fileName);
    QImageReader& reader = *opened;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    const int factor = DecodingFactor(reader.format());
    if (size.isValid()) {
        counted = PeakBytes(fileName, size, DepthOf(format), UploadDepth(format), factor, afterwards);
        if (!FitsSide(size, largestSide) || counted > allowedBytes)
            return {};
    }
    const auto restore = qScopeGuard([limit = QImageReader::allocationLimit()] {
        QImageReader::setAllocationLimit(limit);
    });
    SetAllocationLimit(size, format, allowedBytes);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    counted = PeakBytes(fileName, decoded.size(), decoded.depth(), UploadBits(decoded), factor, afterwards);
    if (!FitsSide(decoded.size(), largestSide) || counted > allowedBytes)
        return {};
    return decoded;
}

// Rows at a time converted into the upload layout: a copy of the whole image in the new
// layout would be held beside both the decoded image and the pixels.
constexpr int bandRows = 64;

// The decoded image's rows, bottom row first, in the upload layout, packed.
void CopyRows(const QImage& decoded, std::vector<unsigned char>& pixels, int bitsPerPixel) {
    const int width = decoded.width();
    const int height = decoded.height();
    const QImage::Format upload = UploadFormat(decoded);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
    pixels.resize(rowBytes * height);
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        const QImage band = upload == QImage::Format_Invalid
                                ? QImage()
                                : decoded.copy(0, top, width, rows).convertToFormat(upload);
        for (int row = 0; row < rows; ++row) {
            const uchar* line = band.isNull() ? decoded.constScanLine(top + row) : band.constScanLine(row);
            std::memcpy(pixels.data() + (height - 1 - top - row) * rowBytes, line, rowBytes);
        }
    }
}

}  // namespace

// Memory that runs out all the same (the limits change while the load runs) refuses the
// image as one too large.
bool TextureImage::Load(const std::string& fileName, int largestSide, const Afterwards& afterwards) {
    countedBytes = 0;
    try {
        QFile file;
        if (!OpenRegularFile(fileName, file) || !PngChunksFit(file))
            return false;
        const QImage decoded = Decode(file, fileName, largestSide, afterwards, countedBytes);
        if (decoded.isNull())
            return false;
        bitsPerPixel = UploadBits(decoded);
        width = decoded.width();
        height = decoded.height();
        CopyRows(decoded, pixels, bitsPerPixel);
    } catch (const std::bad_alloc&) {
        pixels = {};
        return false;
    }
    return true;
}

bool TextureImage::Open(const std::string& fileName, int largestSide, const Afterwards& afterwards) {
    if (Load(fileName, largestSide, afterwards))
        return true;
    TellCannotLoad(fileName);
    return false;
}

void TextureImage::TellCannotLoad(const std::string& fileName) {
    Voice::Program().Tell("Cannot load image " + fileName + "\n");
}

bool TextureImage::CheckDepth() const {
    if (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32)
        return true;
    Voice::Program().Tell("Can read only 8,24 or 32 bits images!");
    return false;
}
