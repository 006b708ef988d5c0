#pragma once

#include <string>

// The name of a file without the folders before it.
class FileName {
public:
    // The part of path after its last separator (any character of separators); the whole
    // path when it has none.
    static std::string Of(const std::string& path, const char* separators = "/");
};
