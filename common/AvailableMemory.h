#pragma once

#include <cstdint>

// The memory that can still be had without swapping, as the kernel estimates it.
class AvailableMemory {
public:
    // MemAvailable of the kernel's memory information, in bytes; -1 where it is not told
    // (no such file, or a kernel older than 3.14). Each caller chooses what to assume then.
    static std::int64_t Bytes(const char* meminfo = "/proc/meminfo");
};
