#pragma once

#include <string>

// Where the files of a model are: the shape file and the texture-coordinate file share a
// base name, and the texture image is found by the name the texture-coordinate file gives.
class ModelPaths {
public:
    // The path without what follows its last '.', if it has one: the model's files are
    // this with .fsd and .tx.
    static std::string BaseName(const std::string& path);
    // The image a texture-coordinate file names: a relative name is taken relative to the
    // current directory; when no such file is there but one is in the shape file's folder,
    // that one.
    static std::string TexturePath(const std::string& imageName, const std::string& baseName);
};
