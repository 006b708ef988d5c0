#include <gtest/gtest.h>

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

}  // namespace
