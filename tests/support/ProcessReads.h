#pragma once

#include <cstdint>

// The bytes this process has read so far by its calls to read (rchar of /proc/self/io,
// all its threads together): what a reader took from its files, whatever it kept of it.
struct ProcessReads {
    static std::uint64_t Bytes();
};
