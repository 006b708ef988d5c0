#pragma once

#include <string>

// The formats that vantiro-render writes its picture in, each named by its extensions:
// PNG, JPEG, BMP and PPM, and WebP and TIFF where Qt's plugins for them are installed.
class PictureFormat {
public:
    // Qt's name of the format that name (an extension without its '.', or a --format
    // value, in ASCII lower case) stands for, when Qt can write it here; empty otherwise.
    static std::string Find(const std::string& name);
    // The names that Find takes here, each after prefix, separated by ", ".
    static std::string List(const std::string& prefix);
};
