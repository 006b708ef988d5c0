/*
 * Picks the counter out of the kernel's text; without that entry the result is 0.
 */
#include "ProcessReads.h"

#include <string>

#include "ScratchFolder.h"

std::uint64_t ProcessReads::Bytes() {
    const std::string io = ReadFile("/proc/self/io");
    const std::size_t at = io.find("rchar:");
    return at == std::string::npos ? 0 : std::stoull(io.substr(at + 6));
}
