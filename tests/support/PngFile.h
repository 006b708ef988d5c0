#pragma once

#include <cstdint>
#include <string>

// Grey 8-bit PNG files made byte by byte, for images that the usual tools will not write:
// one whose header claims far more pixels than its data holds, and a decompression bomb.
class PngFile {
public:
    // A header of width x height pixels over the compressed data of only a few rows.
    static std::string Lying(int width, int height);
    // width x height black pixels, all of them in the data: a few bytes per thousand pixels.
    static std::string Black(int width, int height);
    // The PNG file with its end chunk replaced by a text chunk that claims length bytes
    // and holds a few.
    static std::string ClaimingChunk(const std::string& png, std::uint32_t length);

private:
    static std::string File(int width, int height, std::uint64_t dataBytes);
    static std::string Chunk(const std::string& type, const std::string& data);
    static std::string BigEndian(std::uint32_t value);
    static std::uint32_t Crc32(const std::string& bytes);
    // A zlib stream of count zero bytes: fixed-code deflate of one literal and then copies
    // of 258 bytes, 13 bits each.
    static std::string ZeroStream(std::uint64_t count);
};
