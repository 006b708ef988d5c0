/*
 * Builds BMP and PNG files byte by byte, so that a huge image can be written without ever being
 * held in memory. The BMP relies on run lengths and skipped rows, the PNG on deflating one
 * repeated row. Both writers collect the compressed file in a byte vector and hand it to Save.
 */
#include "BombImages.h"

#include <cstdint>
#include <fstream>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Lowest byte first, as BMP wants: 1078 in 4 bytes is 36 04 00 00 in hexadecimal. At most 4 bytes,
// since a larger shift would exceed the value's width.
void Little(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void Big(Bytes& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The length counts the data alone, but the checksum covers the type as well, hence the joined
// buffer.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
    Big(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Big(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The rows deflated one after another, without holding the image.
Bytes Deflated(int width, int height, int channels) {
    Bytes row(1 + static_cast<std::size_t>(width) * channels, 0x9c);
    row[0] = 0;  // no filter
    z_stream stream{};
    deflateInit(&stream, 9);
    Bytes out;
    unsigned char buffer[1 << 16];
    // One round more than there are rows: the last has no input and finishes the stream.
    for (int y = 0; y <= height; ++y) {
        stream.next_in = y < height ? row.data() : nullptr;
        stream.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        // A full buffer may mean that more output is waiting, so deflate is called again until it
        // leaves room.
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace

void BombImages::WriteRleBmp(const std::string& path, int width, int height) {
    Bytes pixels;
    for (int y = 0; y < height; y += 64) {
        // A run holds at most 255 pixels, so a width of 600 becomes runs of 255, 255 and 90.
        for (int left = width; left > 0; left -= 255) {
            pixels.push_back(static_cast<unsigned char>(left < 255 ? left : 255));
            pixels.push_back(1);
        }
        // To the next row, then 63 rows further up: the rows between keep entry 0.
        pixels.insert(pixels.end(), {0, 0, 0, 2, 0, 63});
    }
    pixels.insert(pixels.end(), {0, 1});
    // File header, info header and 256 palette entries of 4 bytes: the pixels start at 1078.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    Bytes file{'B', 'M'};
    Little(file, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    Little(file, 0, 4);
    Little(file, offset, 4);
    for (const std::uint32_t field : {40u, std::uint32_t(width), std::uint32_t(height)})
        Little(file, field, 4);
    Little(file, 1, 2);
    Little(file, 8, 2);
    for (const std::uint32_t field : {1u, std::uint32_t(pixels.size()), 2835u, 2835u, 256u, 0u})
        Little(file, field, 4);
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 40, 0});
    file.insert(file.end(), pixels.begin(), pixels.end());
    Save(path, file);
}

void BombImages::WritePng(const std::string& path, int width, int height, int channels) {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    Big(header, static_cast<std::uint32_t>(width));
    Big(header, static_cast<std::uint32_t>(height));
    // Any count other than 1 or 3 is declared as colour with alpha, so only 4 fits the rows there.
    const unsigned char colourType = channels == 1 ? 0 : channels == 3 ? 2 : 6;
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", Deflated(width, height, channels));
    Chunk(file, "IEND", {});
    Save(path, file);
}
