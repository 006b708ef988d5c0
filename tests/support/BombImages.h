#pragma once

#include <string>

// Image files of a few kilobytes to two megabytes that decode to hundreds of megabytes or
// more: what a hostile download holds.
class BombImages {
public:
    // A BMP of 8-bit run-length coded rows: every 64th row runs of palette entry 1, the
    // rows between skipped.
    static void WriteRleBmp(const std::string& path, int width, int height);
    // A PNG of 8-bit channels (1 grey, 3 colour, 4 colour with alpha), of one colour.
    static void WritePng(const std::string& path, int width, int height, int channels);
};
