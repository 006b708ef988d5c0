#pragma once

#include <string>
#include <vector>

// A decoded texture image in the layout the upload takes: rows bottom-up and packed
// (no row padding), blue-green-red(-alpha), at the image's own depth: 8 bits for grey,
// 24 for opaque colour, 32 for colour with alpha; other depths (1 bit, 16 bits per
// channel) are kept as they are so that the upload refuses them.
class TextureImage {
public:
    // False when the file is missing, cannot be decoded, or is too large to decode.
    bool Load(const std::string& fileName);

    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<unsigned char> pixels;
};
