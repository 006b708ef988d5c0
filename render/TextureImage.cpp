#include "TextureImage.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstring>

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
// hundred bytes. Other files pass.
bool PngChunksFit(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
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
}

}  // namespace

bool TextureImage::Load(const std::string& fileName) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
    if (!PngChunksFit(name))
        return false;
    // The reader refuses images beyond Qt's allocation limit before decoding them.
    QImageReader reader(name);
    const QImage decoded = reader.read();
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
