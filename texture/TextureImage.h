#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// A decoded texture image in the layout the upload takes: rows bottom-up and packed
// (no row padding), blue-green-red(-alpha), at the image's own depth: 8 bits for grey,
// 24 for opaque colour, 32 for colour with alpha; other depths (1 bit, 16 bits per
// channel) are kept as they are so that the upload refuses them.
class TextureImage {
public:
    // The bytes that what follows the load holds at its peak besides the decoded pixels,
    // for an image of that width, height and depth in the upload layout.
    using Afterwards = std::function<std::uint64_t(const std::string& fileName, int width, int height, int bitsPerPixel)>;

    // False when the file is missing, is not a regular file, cannot be decoded, or is too
    // large: a side longer than largestSide, or a whole load (decoding, the upload layout
    // and what the caller does afterwards) that needs more than the process's share of the
    // memory (AvailableMemory::ShareBytes). Those too large are refused before they are decoded,
    // where the format tells the size first. The name's bytes are the path, as the system
    // takes it.
    bool Load(const std::string& fileName, int largestSide = std::numeric_limits<int>::max(),
              const Afterwards& afterwards = {});
    // The rules of a texture, for every program that takes one. Open is Load that tells
    // the user "Cannot load image NAME\n" when it fails. CheckDepth is true for the depths
    // a texture takes (8, 24 and 32 bits per pixel) and tells "Can read only 8,24 or 32
    // bits images!" for the others.
    bool Open(const std::string& fileName, int largestSide = std::numeric_limits<int>::max(),
              const Afterwards& afterwards = {});
    bool CheckDepth() const;
    // "Cannot load image NAME\n": for an image whose bytes cannot be had.
    static void TellCannotLoad(const std::string& fileName);

    // What the last Load counted for the whole load at its peak, in bytes: from the
    // decoded image where it got so far, else from the size the file told; 0 when the
    // file told none.
    std::uint64_t countedBytes = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<unsigned char> pixels;
};
