#pragma once

#include <cstdint>

// This process's memory, from /proc/self/status.
class ProcessMemory {
public:
    static std::int64_t ResidentBytes();
    // The most ever resident since the start or the last ResetPeak.
    static std::int64_t PeakBytes();
    static void ResetPeak();
    // Bytes of the heap's blocks in use: under AddressSanitizer, whose quarantine keeps
    // freed blocks resident for a while, its allocator's count; otherwise the resident set.
    static std::int64_t HeapBytes();

private:
    static std::int64_t StatusField(const char* name);
};
