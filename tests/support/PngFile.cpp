/*
 * Assembles PNG files as byte strings, with no image library or compressor. A file is the
 * signature followed by header, data and end chunks, each framed by its length and a checksum over
 * type and data. The data is a zlib stream of zeros whose length is passed apart from the header's
 * size, and this is what lets a header claim more than the data holds.
 */
#include "PngFile.h"

namespace {

// Writes deflate's bit stream: fields from their lowest bit, Huffman codes from their highest.
class BitWriter {
public:
    void Field(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i)
            Bit((value >> i) & 1);
    }
    void Code(std::uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i)
            Bit((code >> i) & 1);
    }
    std::string Finish() {
        if (used != 0)
            bytes.push_back(static_cast<char>(current));
        return bytes;
    }

private:
    void Bit(std::uint32_t bit) {
        // Bits fill a byte from its lowest end: a stream that opens with 1, 1, 0 has 3 in its low
        // three bits.
        current |= bit << used;
        if (++used == 8) {
            bytes.push_back(static_cast<char>(current));
            current = 0;
            used = 0;
        }
    }

    std::string bytes;
    std::uint32_t current = 0;
    int used = 0;
};

constexpr std::uint32_t literalZero = 0x30;       // 8 bits
// The 8-bit fixed codes for 280 to 287 start at 0xc0, so 285 is 0xc0 + 5; it takes no extra length
// bits.
constexpr std::uint32_t length258 = 0xc5;         // code 285, 8 bits
constexpr std::uint32_t distanceOne = 0;          // 5 bits
constexpr std::uint32_t endOfBlock = 0;           // code 256, 7 bits

}  // namespace

std::string PngFile::Lying(int width, int height) {
    // Three rows' worth whatever the height, so the header claims too much only above 3 rows: a
    // width of 1000 gives 3003 bytes.
    return File(width, height, 3 * (static_cast<std::uint64_t>(width) + 1));
}

std::string PngFile::Black(int width, int height) {
    // Multiplied in 64 bits, as 50000 x 50000 pixels already need 2500050000 bytes, more than an
    // int holds.
    return File(width, height, static_cast<std::uint64_t>(height) * (static_cast<std::uint64_t>(width) + 1));
}

std::string PngFile::ClaimingChunk(const std::string& png, std::uint32_t length) {
    constexpr std::size_t endChunk = 12;
    // An end chunk has no data, just length, type and checksum of four bytes each; png must end
    // with it.
    return png.substr(0, png.size() - endChunk) + BigEndian(length) + "tEXtComment";
}

// Every row is its filter byte (0, none) and width grey bytes.
std::string PngFile::File(int width, int height, std::uint64_t dataBytes) {
    const std::string header = BigEndian(width) + BigEndian(height) + std::string{8, 0, 0, 0, 0};
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", ZeroStream(dataBytes)) +
           Chunk("IEND", "");
}

std::string PngFile::Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

std::string PngFile::BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::uint32_t PngFile::Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffff;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0 - (crc & 1) is all ones or all zeros, so the polynomial is mixed in only when the bit
        // shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string PngFile::ZeroStream(std::uint64_t count) {
    BitWriter bits;
    bits.Field(1, 1);  // the last block
    bits.Field(1, 2);  // fixed codes
    bits.Code(literalZero, 8);
    // The literal comes first because a copy needs an earlier byte; at distance 1 it repeats that
    // byte. A count of 600 becomes one literal, two copies (516 bytes) and 83 more literals. count
    // must be at least 1, or this wraps round.
    std::uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        bits.Code(length258, 8);
        bits.Code(distanceOne, 5);
    }
    for (; left > 0; --left)
        bits.Code(literalZero, 8);
    bits.Code(endOfBlock, 7);
    // Adler-32 of zeros: the sum stays 1, and the sum of sums grows by 1 a byte.
    const auto adler = static_cast<std::uint32_t>((count % 65521) << 16 | 1);
    return std::string{0x78, 0x01} + bits.Finish() + BigEndian(adler);
}
