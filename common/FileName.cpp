/*
 * Cuts after the last separator, so a path ending in one gives an empty name.
 */
#include "FileName.h"

std::string FileName::Of(const std::string& path, const char* separators) {
    const std::size_t separator = path.find_last_of(separators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}
