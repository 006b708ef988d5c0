#include "AvailableMemory.h"

#include <cstdio>

// Read with stdio, a line at a time: the shape readers look often, and this costs no more
// than the open and one read of the file.
std::int64_t AvailableMemory::Bytes(const char* meminfo) {
    std::FILE* file = std::fopen(meminfo, "re");
    if (file == nullptr)
        return -1;
    long long kilobytes = -1;
    char line[256];
    while (kilobytes < 0 && std::fgets(line, sizeof line, file) != nullptr)
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) != 1)
            kilobytes = -1;
    std::fclose(file);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}
