#pragma once

#include <cstdint>
#include <string>

// The memory that can still be had without swapping or being killed.
class AvailableMemory {
public:
    // MemAvailable of the kernel's memory information, in bytes; -1 where it is not told
    // (no such file, or a kernel older than 3.14). Each caller chooses what to assume then.
    static std::int64_t Bytes(const char* meminfo = "/proc/meminfo");
    // What the process may still take, the rule of every allocation that a file can drive:
    // the least of the system's available memory (its free memory where MemAvailable is
    // not told), the room left under the process's address-space limit and the room left
    // under the memory limits of its control group and of the groups above it.
    static std::uint64_t LeftBytes();
    // A quarter of LeftBytes: what work that can do without its memory may take (a texture
    // image, numbers read ahead), leaving the rest to what cannot.
    static std::uint64_t ShareBytes();
    // The room left under the memory limits of the groups that cgroup (as /proc/self/cgroup
    // writes it) names and of those above them, for groups mounted under root: memory.max
    // of version 2, memory.limit_in_bytes of version 1's memory controller, less what the
    // group uses but can reclaim without swapping (its inactive file pages). The largest
    // number where no group has a limit.
    static std::uint64_t GroupLeftBytes(const std::string& cgroup = "/proc/self/cgroup",
                                        const std::string& root = "/sys/fs/cgroup");

private:
    static std::uint64_t SystemBytes();
    static std::uint64_t AddressSpaceLeft();
    // The room under one group's limit; the largest number without a limit.
    static std::uint64_t RoomInGroup(const std::string& folder, bool version2);
};
