#pragma once

#include <limits>
#include <string>
#include <vector>

// A decoded texture image in the layout the upload takes: rows bottom-up and packed
// (no row padding), blue-green-red(-alpha), at the image's own depth: 8 bits for grey,
// 24 for opaque colour, 32 for colour with alpha; other depths (1 bit, 16 bits per
// channel) are kept as they are so that the upload refuses them.
class TextureImage {
public:
    // False when the file is missing, is not a regular file, cannot be decoded, or is too
    // large: a side longer than largestSide, or more pixels than a quarter of the memory
    // available holds. Those too large are refused before they are decoded, where the
    // format tells the size first. The name's bytes are the path, as the system takes it.
    bool Load(const std::string& fileName, int largestSide = std::numeric_limits<int>::max());
    // The rules of a texture, for every program that takes one. Open is Load that tells
    // the user "Cannot load image NAME\n" when it fails. CheckDepth is true for the depths
    // a texture takes (8, 24 and 32 bits per pixel) and tells "Can read only 8,24 or 32
    // bits images!" for the others.
    bool Open(const std::string& fileName, int largestSide = std::numeric_limits<int>::max());
    bool CheckDepth() const;

    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<unsigned char> pixels;
};
