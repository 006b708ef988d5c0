#include <gtest/gtest.h>

#include <QMessageBox>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "AddressSanitizer.h"
#include "FixtureModels.h"
#include "FstShape.h"
#include "FstTokenReader.h"
#include "ModelRead.h"
#include "OneProcessor.h"
#include "ScratchFolder.h"
#include "ShapeReadProgress.h"
#include "ShapeSimplifier.h"
#include "ThreadRoom.h"
#include "WindowWatcher.h"

namespace {

struct LowMemoryRow {
    const char* name;
    std::string fsd;
    std::string tx;  // read after the shape when not empty
};

class LowMemoryDeathTest : public testing::TestWithParam<std::tuple<LowMemoryRow, bool>> {
protected:
    // The child starts afresh, with a QApplication of its own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The child closes the box itself and writes its text to stderr. The files are read as a
// model's load reads them, on threads of the read's own, where a block that cannot be had
// is refused without a word for the taker to say it, or on one processor.
TEST_P(LowMemoryDeathTest, TellsTheUserAndEndsWithStatus255) {
    const auto& [row, onThreads] = GetParam();
    EXPECT_EXIT(
        {
            ScratchFolder dir;
            WindowWatcher watcher(true);
            FstShape shape;
            const std::string fsd = dir.Write("model.fsd", row.fsd);
            const std::string tx = dir.Write("model.tx", row.tx);
            std::optional<OneProcessor> one;
            if (!onThreads)
                one.emplace();
            ModelRead read(fsd, tx);
            shape.LoadFsd(read);
            if (!row.tx.empty()) {
                std::string name;
                shape.planeCount = 2000000000;  // a count no .tx array can match in memory
                shape.ReadTexCoords(tx, 1, 1, name, &read);
            }
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        testing::ExitedWithCode(255), "message box: Low memory!");
}

const std::string header = "1 FSTShape\n1\n0\n";

const LowMemoryRow rows[] = {
    LowMemoryRow{"NegativePointCount", header + "-1\n0\n", ""},
    LowMemoryRow{"NegativePlaneCount", header + "1\n1 2 3\n-4\n", ""},
    LowMemoryRow{"NegativeVertexCount", header + "1\n1 2 3\n2\n0 3 0 0 0\n0 -1\n", ""},
    LowMemoryRow{"TexCoordsBeyondMemory", header + "0\n0\n", "image.png\n2000000000\n"}};

INSTANTIATE_TEST_SUITE_P(Rows, LowMemoryDeathTest, testing::Combine(testing::ValuesIn(rows), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<LowMemoryRow, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OnThreads" : "");
                         });


// The address space the process has now.
long long AddressSpaceBytes() {
    long long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    EXPECT_NE(statm, nullptr);
    EXPECT_EQ(std::fscanf(statm, "%lld", &pages), 1);
    std::fclose(statm);
    return pages * ::sysconf(_SC_PAGESIZE);
}

// The process may take this many bytes more address space than it has now.
// lasting: the hard limit too, which the process cannot raise again.
void LimitAddressSpace(long long extra, bool lasting = true) {
    const rlim_t limit = static_cast<rlim_t>(AddressSpaceBytes() + extra);
    rlimit limits{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &limits), 0);
    limits.rlim_cur = limit;
    if (lasting)
        limits.rlim_max = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limits), 0);
}

// A first line of 96 MB where memory allows a third of it.
TEST(LowMemoryDeathTest, ALineLongerThanMemoryAllows) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScratchFolder dir;
            WindowWatcher watcher(true);
            const std::string tx = dir.Write("long.tx", std::string(std::size_t{96} << 20, 'x') + "\n");
            LimitAddressSpace(std::int64_t{32} << 20);
            FstShape shape;
            std::string name;
            shape.ReadTexCoords(tx, -1, -1, name);
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        testing::ExitedWithCode(255), "message box: Low memory!");
}

// Points or planes that the file holds and memory does not: the arrays grow with what is
// read until memory runs out. Read without a progress window, which is not drawn where
// threads cannot start; the threads that a message box needs (accessibility) are started
// first.
TEST(LowMemoryDeathTest, ShapeLargerThanMemoryAllows) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each built in one block: the blocks that a growing string frees could serve the shape
    // within the limit.
    std::string points;
    points.reserve(std::size_t{19} << 20);
    points += header + "3000000\n";
    for (int k = 0; k < 3000000; ++k)
        points += "0 0 0\n";
    std::string planes;
    planes.reserve(std::size_t{25} << 20);
    planes += header + "1\n0 0 0\n6000000\n";
    for (int k = 0; k < 6000000; ++k)
        planes += "0 0\n";
    for (const std::string* fsd : {&points, &planes})
        EXPECT_EXIT(
            {
                ScratchFolder dir;
                WindowWatcher watcher(true);
                const std::string path = dir.Write("large.fsd", *fsd);
                QMessageBox().setText("started");
                LimitAddressSpace(std::int64_t{64} << 20);
                FstTokenReader reader;
                ASSERT_EQ(reader.Open(path), 1);
                reader.ReadLine();
                ShapeReadProgress progress;
                FstShape shape;
                shape.ReadObjects(reader, progress);
                std::fprintf(stderr, "still running\n");
                std::exit(0);
            },
            testing::ExitedWithCode(255), "message box: Low memory!");
}

// Counts that a file of a few bytes does not back set nothing aside: under little address
// space such a file is read as any file that ends early.
TEST(LowMemoryDeathTest, CountsThatTheFileDoesNotBackTakeNoMemory) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::string counts : {"2000000000\n1 2 3\n", "1\n1 2 3\n2000000000\n0 3 0 0 0\n",
                                     "3\n0 0 0 1 0 0 0 1 0\n1\n0 2000000000 0 1 2\n"})
        EXPECT_EXIT(
            {
                ScratchFolder dir;
                WindowWatcher watcher(true);
                const std::string path = dir.Write("model.fsd", header + counts);
                LimitAddressSpace(std::int64_t{256} << 20);
                FstShape shape;
                shape.LoadFsd(path);
                std::exit(0);
            },
            testing::ExitedWithCode(0), "message box: File .*model.fsd ends early!");
}

// Where no thread can be started (no room for its stack), the read runs on the thread that
// takes it, once there is memory for it.
TEST(LowMemoryDeathTest, ReadWithoutThreads) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScratchFolder dir;
            dir.Write("model.fsd", "1 FSTShape\n1\n0\n1\n1 2 3\n0\n");
            dir.Write("model.tx", "image.png\n0\n");
            FstShape shape;
            rlimit unlimited{};
            getrlimit(RLIMIT_AS, &unlimited);
            LimitAddressSpace(std::int64_t{2} << 20, false);
            ModelRead read(dir.Path("model.fsd"), dir.Path("model.tx"));
            setrlimit(RLIMIT_AS, &unlimited);
            std::string name;
            const bool done = shape.LoadFsd(read) == 1 && shape.ReadTexCoords(dir.Path("model.tx"), 1, 1, name, &read) == 1;
            std::fprintf(stderr, "%s\n", done ? "read here" : "not read");
            std::exit(done ? 0 : 1);
        },
        testing::ExitedWithCode(0), "read here");
}

// A second model dropped where the address space holds the model on show and half of it
// more: the read of the second makes room by freeing the first, on its threads (refused
// a block, then read again on the taker's thread) as on one processor (read there, each
// array of the first freed as the read starts its own). The first is read on one
// processor, so that no thread's stack is counted as its size.
class SecondModelLowMemoryDeathTest : public testing::TestWithParam<bool> {};

TEST_P(SecondModelLowMemoryDeathTest, IsReadOnceTheShapeOnShowIsFreed) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool onThreads = GetParam();
    EXPECT_EXIT(
        {
            // One arena: a thread's own would take 64 MB of the room at its first block.
            mallopt(M_ARENA_MAX, 1);
            ScratchFolder dir;
            WindowWatcher watcher(true);
            std::string fsd;
            fsd.reserve(std::size_t{64} << 20);
            fsd += header + "2000000\n";
            for (int k = 0; k < 2000000; ++k)
                fsd += "0 0 0\n";
            fsd += "5000000\n";
            for (int k = 0; k < 5000000; ++k)
                fsd += "0 3 0 0 0\n";
            const std::string path = dir.Write("model.fsd", fsd);
            fsd = {};
            FstShape shape;
            std::optional<OneProcessor> one(std::in_place);
            const long long before = AddressSpaceBytes();
            shape.LoadFsd(path);
            const long long held = AddressSpaceBytes() - before;
            if (onThreads)
                one.reset();
            // The allocator keeps 64 MB free beside the room it counts.
            LimitAddressSpace((std::int64_t{64} << 20) + held / 2, false);
            ThreadRoom::FitAddressSpace();
            mallopt(M_ARENA_MAX, 1);
            ModelRead read(path, {});
            const int points = shape.LoadFsd(read);
            std::fprintf(stderr, "read again: %d points, %d planes\n", points, shape.planeCount);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "read again: 2000000 points, 5000000 planes");
}

INSTANTIATE_TEST_SUITE_P(Rows, SecondModelLowMemoryDeathTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnThreads" : "OnOneProcessor");
                         });

// A simplified copy whose thread cannot be started is no copy: the view draws the full shape.
TEST(LowMemoryDeathTest, SimplifierWithoutAThread) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScratchFolder dir;
            dir.Write("model.fsd", FixtureModels::Grid(20));
            FstShape shape;
            shape.LoadFsd(dir.Path("model.fsd"));
            LimitAddressSpace(std::int64_t{2} << 20);
            ShapeSimplifier simplifier;
            simplifier.Start(shape, 100);
            simplifier.Stop();
            std::fprintf(stderr, "%s\n", simplifier.Result() == nullptr ? "no copy" : "a copy");
            std::exit(simplifier.Result() == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "no copy");
}

}  // namespace
