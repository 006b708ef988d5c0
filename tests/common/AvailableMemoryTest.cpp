#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "AvailableMemory.h"
#include "RowName.h"
#include "ScratchFolder.h"

namespace {

struct MeminfoRow {
    const char* name;
    const char* contents;
    std::int64_t bytes;
};

class AvailableMemoryRows : public testing::TestWithParam<MeminfoRow> {};

// The kernel's lines each end in "kB"; MemAvailable is the third of them.
TEST_P(AvailableMemoryRows, IsMemAvailableInBytes) {
    const ScratchFolder folder;
    const std::string path = folder.Write("meminfo", GetParam().contents);
    EXPECT_EQ(AvailableMemory::Bytes(path.c_str()), GetParam().bytes);
}

const MeminfoRow meminfoRows[] = {
    {"AsTheKernelWritesIt",
     "MemTotal:       24589064 kB\nMemFree:         1016244 kB\nMemAvailable:   20036740 kB\n"
     "Buffers:          318764 kB\n",
     20036740LL * 1024},
    {"BeyondFourGigabytes", "MemAvailable: 8589934592 kB\n", 8589934592LL * 1024},
    {"KernelThatDoesNotTellIt", "MemTotal:       24589064 kB\nMemFree:         1016244 kB\n", -1},
    {"Empty", "", -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, AvailableMemoryRows, testing::ValuesIn(meminfoRows), RowName());

TEST(AvailableMemory, WithoutTheFileIsNotTold) {
    const ScratchFolder folder;
    EXPECT_EQ(AvailableMemory::Bytes(folder.Path("none").c_str()), -1);
}

TEST(AvailableMemory, OfThisMachineIsAboveZero) {
    EXPECT_GT(AvailableMemory::Bytes(), 0);
}

// In a child: whether the memory left is within the room left under an address-space
// limit set that much above what the process takes.
int LeftWithinAddressSpaceRoom(rlim_t room) {
    long long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%lld", &pages) != 1)
        return 2;
    std::fclose(statm);
    const rlimit limit{static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE)) + room, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    return AvailableMemory::LeftBytes() <= room ? 0 : 1;
}

// The memory left to the process is no more than the system has available, nor than the
// room left under its address-space limit.
TEST(AvailableMemory, LeftToTheProcessIsWithinTheSystemsAndTheAddressSpaceLeft) {
    // The system's memory moves under a busy machine: read before and after, with room for
    // what other processes freed in between.
    const auto before = static_cast<std::uint64_t>(AvailableMemory::Bytes());
    const std::uint64_t left = AvailableMemory::LeftBytes();
    const auto after = static_cast<std::uint64_t>(AvailableMemory::Bytes());
    EXPECT_GT(left, 0u);
    EXPECT_LE(left, std::max(before, after) + (std::uint64_t{256} << 20));
    EXPECT_EXIT(std::exit(LeftWithinAddressSpaceRoom(rlim_t{64} << 20)), testing::ExitedWithCode(0), "");
}

struct GroupRow {
    const char* name;
    const char* cgroup;  // as /proc/self/cgroup writes it
    std::vector<std::pair<std::string, std::string>> files;  // under the groups' mount
    std::uint64_t left;
};

class GroupMemoryRows : public testing::TestWithParam<GroupRow> {};

TEST_P(GroupMemoryRows, IsTheLeastRoomUnderTheGroupsLimits) {
    const ScratchFolder folder;
    for (const auto& [name, bytes] : GetParam().files)
        folder.Write("fs/" + name, bytes);
    const std::string cgroup = folder.Write("cgroup", GetParam().cgroup);
    EXPECT_EQ(AvailableMemory::GroupLeftBytes(cgroup, folder.Path("fs")), GetParam().left);
}

constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

const GroupRow groupRows[] = {
    {"Version2LessWhatItUsesButCannotReclaim", "0::/a\n",
     {{"a/memory.max", "1000\n"}, {"a/memory.current", "300\n"}, {"a/memory.stat", "anon 200\ninactive_file 50\n"}},
     750},
    {"Version2WithoutALimit", "0::/a\n", {{"a/memory.max", "max\n"}, {"a/memory.current", "300\n"}}, none},
    {"Version2LimitOfAGroupAbove", "0::/a/b\n",
     {{"a/memory.max", "500\n"}, {"a/memory.current", "450\n"}, {"a/b/memory.max", "1000\n"},
      {"a/b/memory.current", "100\n"}},
     50},
    {"Version2LimitAtTheTopOfANamespace", "0::/\n", {{"memory.max", "800\n"}, {"memory.current", "100\n"}}, 700},
    {"Version1AmongOtherControllers", "5:cpu:/\n4:cpuacct,memory:/a\n0::/\n",
     {{"memory/a/memory.limit_in_bytes", "2000\n"},
      {"memory/a/memory.usage_in_bytes", "500\n"},
      {"memory/a/memory.stat", "inactive_file 7\ntotal_inactive_file 100\n"},
      {"memory/memory.limit_in_bytes", "9223372036854771712\n"},
      {"memory/memory.usage_in_bytes", "4000\n"}},
     1600},
    {"UsedBeyondTheLimit", "0::/a\n", {{"a/memory.max", "100\n"}, {"a/memory.current", "200\n"}}, 0},
    {"NoMemoryController", "3:cpu:/a\n", {{"memory/a/memory.limit_in_bytes", "100\n"}}, none},
    {"NoGroupNamed", "", {}, none},
};

INSTANTIATE_TEST_SUITE_P(Rows, GroupMemoryRows, testing::ValuesIn(groupRows), RowName());

}  // namespace
