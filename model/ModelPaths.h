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
    // The model's file with the lower-case extension given (without its '.'): baseName
    // with it when that exists; else with it in upper case when the path's own extension
    // is upper case (as scanners writing to FAT media name SCAN.FSD and SCAN.TX); else the
    // first file there that differs from it only in the case of the extension; else
    // baseName with it.
    static std::string ModelFile(const std::string& path, const std::string& baseName,
                                 const std::string& extension);
};
