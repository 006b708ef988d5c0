/*
 * Takes the folders off before looking for the dot, so "a.b/c" has no extension, while "x.tar.GZ"
 * gives "gz".
 */
#include "FileExtension.h"

#include "FileName.h"

std::string FileExtension::Of(const std::string& path) {
    const std::string name = FileName::Of(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}
