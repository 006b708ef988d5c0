#pragma once

#include <stdexcept>
#include <string>

// An input/output failure in the middle of reading a file. The readers let it pass to
// their caller; the drop handler discards it.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& what);
};
