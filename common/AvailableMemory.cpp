#include "AvailableMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// The first number in the file, or none ("max", no such file).
std::optional<std::uint64_t> ReadNumber(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr)
        return std::nullopt;
    unsigned long long number = 0;
    const bool read = std::fscanf(file, "%llu", &number) == 1;
    std::fclose(file);
    return read ? std::optional<std::uint64_t>(number) : std::nullopt;
}

// The value of the key's line in a file of "key value" lines; 0 where it has none.
std::uint64_t ReadKey(const std::string& path, const char* key) {
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr)
        return 0;
    unsigned long long value = 0;
    char line[256];
    char name[64];
    unsigned long long number = 0;
    while (std::fgets(line, sizeof line, file) != nullptr)
        if (std::sscanf(line, "%63s %llu", name, &number) == 2 && std::strcmp(name, key) == 0)
            value = number;
    std::fclose(file);
    return value;
}

// The folder above a group's folder ("/a" above "/a/b", "/" above "/a"); "" above "/".
std::string Parent(const std::string& folder) {
    if (folder == "/" || folder.empty())
        return {};
    const std::size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

}  // namespace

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

std::uint64_t AvailableMemory::LeftBytes() {
    return std::min({SystemBytes(), AddressSpaceLeft(), GroupLeftBytes()});
}

std::uint64_t AvailableMemory::ShareBytes() {
    return LeftBytes() / 4;
}

std::uint64_t AvailableMemory::SystemBytes() {
    const std::int64_t bytes = Bytes();
    if (bytes >= 0)
        return std::uint64_t(bytes);
    return std::uint64_t(sysconf(_SC_AVPHYS_PAGES)) * std::uint64_t(sysconf(_SC_PAGESIZE));
}

// ulimit -v, which allocations cannot pass whatever the system has free.
std::uint64_t AvailableMemory::AddressSpaceLeft() {
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimited;
    const std::uint64_t used = ReadNumber("/proc/self/statm").value_or(0) * std::uint64_t(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// Each line of the file is "hierarchy:controllers:folder"; version 2's is "0::folder".
std::uint64_t AvailableMemory::GroupLeftBytes(const std::string& cgroup, const std::string& root) {
    std::FILE* file = std::fopen(cgroup.c_str(), "re");
    if (file == nullptr)
        return unlimited;
    std::uint64_t left = unlimited;
    char text[4096];
    while (std::fgets(text, sizeof text, file) != nullptr) {
        const std::string line(text, std::strcspn(text, "\n"));
        const std::size_t colon = line.find(':');
        const std::size_t path = colon == std::string::npos ? colon : line.find(':', colon + 1);
        if (path == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(colon + 1, path - colon - 1) + ",";
        const bool version2 = line.starts_with("0::");
        if (!version2 && controllers.find(",memory,") == std::string::npos)
            continue;
        const std::string mount = version2 ? root : root + "/memory";
        for (std::string folder = line.substr(path + 1); !folder.empty(); folder = Parent(folder))
            left = std::min(left, RoomInGroup(mount + (folder == "/" ? "" : folder), version2));
    }
    std::fclose(file);
    return left;
}

std::uint64_t AvailableMemory::RoomInGroup(const std::string& folder, bool version2) {
    const std::optional<std::uint64_t> limit =
        ReadNumber(folder + (version2 ? "/memory.max" : "/memory.limit_in_bytes"));
    const std::optional<std::uint64_t> used =
        ReadNumber(folder + (version2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (!limit || !used)
        return unlimited;
    const std::uint64_t reclaimable = ReadKey(folder + "/memory.stat", version2 ? "inactive_file" : "total_inactive_file");
    const std::uint64_t held = *used - std::min(*used, reclaimable);
    return *limit > held ? *limit - held : 0;
}
