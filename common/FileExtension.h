#pragma once

#include <string>

// The extension of a file's name, by which the programs tell formats apart.
class FileExtension {
public:
    // What follows the last '.' of the name (a '.' in a folder's name does not count), in
    // ASCII lower case and without the '.'; empty when the name has none.
    static std::string Of(const std::string& path);
};
