#include <gtest/gtest.h>

#include <QMessageBox>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "AddressSanitizer.h"
#include "FixtureModels.h"
#include "FstShape.h"
#include "FstTokenReader.h"
#include "ModelReadAhead.h"
#include "ScratchFolder.h"
#include "ShapeReadProgress.h"
#include "ShapeSimplifier.h"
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

// The child closes the box itself and writes its text to stderr. Files read ahead on
// another thread first: that read gives up without a word, and the readers say it.
TEST_P(LowMemoryDeathTest, TellsTheUserAndEndsWithStatus255) {
    const auto& [row, readAhead] = GetParam();
    EXPECT_EXIT(
        {
            ScratchFolder dir;
            WindowWatcher watcher(true);
            FstShape shape;
            const std::string fsd = dir.Write("model.fsd", row.fsd);
            const std::string tx = dir.Write("model.tx", row.tx);
            ModelReadAhead ahead(dir.Path("model"));
            if (!readAhead || !ahead.TakeShape(shape))
                shape.LoadFsd(fsd);
            if (!row.tx.empty()) {
                std::string name;
                shape.planeCount = 2000000000;  // a count no .tx array can match in memory
                shape.ReadTexCoords(tx, 1, 1, name, readAhead ? ahead.TakeTexCoordNumbers(shape.planeCount) : nullptr);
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
                                    (std::get<1>(info.param) ? "_ReadAhead" : "");
                         });


// The process may take this many bytes more address space than it has now.
void LimitAddressSpace(long long extra) {
    long long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    ASSERT_EQ(std::fscanf(statm, "%lld", &pages), 1);
    std::fclose(statm);
    const rlim_t limit = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + extra);
    const rlimit both{limit, limit};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &both), 0);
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

// Where no thread can be started (no room for its stack), the read ahead serves nothing,
// for the load to read the files itself, and the program goes on.
TEST(LowMemoryDeathTest, ReadAheadWithoutThreads) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScratchFolder dir;
            dir.Write("model.fsd", "1 FSTShape\n1\n0\n1\n1 2 3\n0\n");
            dir.Write("model.tx", "image.png\n0\n");
            FstShape shape;
            LimitAddressSpace(std::int64_t{2} << 20);
            ModelReadAhead ahead(dir.Path("model"));
            const bool served = ahead.TakeShape(shape) || ahead.TakeTexCoordNumbers(0) != nullptr;
            std::fprintf(stderr, "%s\n", served ? "served" : "nothing served");
            std::exit(served ? 1 : 0);
        },
        testing::ExitedWithCode(0), "nothing served");
}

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
