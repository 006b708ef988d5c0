/*
 * Writes image files that load and files that do not, returning each path in the encoding the file
 * system uses. Real images go through Qt's own writer, while the oversized PNG is put together
 * chunk by chunk, so that its declared size costs neither memory nor disk space.
 */
#include "TestImages.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace {

QString PathOf(const QTemporaryDir& dir, const std::string& name) {
    return dir.filePath(QString::fromStdString(name));
}

// A PNG chunk is length, type, data and checksum. The length counts the data alone but the
// checksum covers type and data, so the 13-byte header makes a chunk of 4 + 4 + 13 + 4 = 25 bytes.
QByteArray Chunk(const char type[4], const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                          crc.data());
    return chunk + crc;
}

}  // namespace

std::string TestImages::Save(const QTemporaryDir& dir, const std::string& name, const QImage& image) {
    const QString path = PathOf(dir, name);
    if (!image.save(path))
        return {};
    return QFile::encodeName(path).toStdString();
}

std::string TestImages::WriteOversizedPng(const QTemporaryDir& dir, const std::string& name) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(40000, header.data());
    qToBigEndian<quint32>(40000, header.data() + 4);
    // Width and height fill bytes 0 to 7; bytes 10 to 12 stay zero, for the standard compression
    // and filter and no interlacing.
    header[8] = 8;   // bits per channel
    header[9] = 2;   // colour
    QFile file(PathOf(dir, name));
    file.open(QIODevice::WriteOnly);
    file.write("\x89PNG\r\n\x1a\n");
    file.write(Chunk("IHDR", header));
    file.write(Chunk("IEND", {}));
    return QFile::encodeName(file.fileName()).toStdString();
}

std::string TestImages::WriteText(const QTemporaryDir& dir, const std::string& name) {
    QFile file(PathOf(dir, name));
    file.open(QIODevice::WriteOnly);
    file.write("not an image\n");
    return QFile::encodeName(file.fileName()).toStdString();
}
