/*
 * Reads memory figures the kernel keeps for this process, or the sanitizer's own count when built
 * with it.
 */
#include "ProcessMemory.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VANTIRO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested, because a compiler without __has_feature could not parse its use in the condition above.
#define VANTIRO_ASAN 1
#endif
#endif
#ifdef VANTIRO_ASAN
// The sanitizer runtime's own count; GCC installs no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

std::int64_t ProcessMemory::ResidentBytes() {
    return StatusField("VmRSS:");
}

std::int64_t ProcessMemory::PeakBytes() {
    return StatusField("VmHWM:");
}

void ProcessMemory::ResetPeak() {
    // Writing 5 makes the kernel restart the peak from the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::int64_t ProcessMemory::HeapBytes() {
#ifdef VANTIRO_ASAN
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return ResidentBytes();
#endif
}

// Fields such as "VmRSS:     123456 kB".
std::int64_t ProcessMemory::StatusField(const char* name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name, 0) != 0)
            continue;
        std::int64_t kilobytes = 0;
        // Reading skips the blanks and stops before the unit: 123456 kB gives 126418944 bytes.
        std::istringstream(line.substr(std::string(name).size())) >> kilobytes;
        return kilobytes * 1024;
    }
    // Reached when the file cannot be read or has no such field.
    return 0;
}
