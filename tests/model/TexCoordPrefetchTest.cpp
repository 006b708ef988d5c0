#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FileChange.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "ShapeAllocator.h"
#include "TexCoordPrefetch.h"

namespace {

const std::string tx = "image.png\n3\n1 2 3 4 5 6\n-0.5 1e2 7 8 9 10\n";

std::array<double, 6> Record(const PlaneTexCoords& c) {
    return {c.s1, c.t1, c.s2, c.t2, c.s3, c.t3};
}

TEST(TexCoordPrefetch, RecordsHoldTheNumbersAsTheLinesGiveThem) {
    ScratchFolder dir;
    const std::string path = dir.Write("model.tx", tx);
    TexCoordPrefetch prefetch(path);
    ASSERT_TRUE(prefetch.Serves(path, 3));
    EXPECT_EQ(prefetch.WaitBeyond(0), 3);
    PlaneTexCoords* records = prefetch.Release();
    EXPECT_EQ(Record(records[0]), (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Record(records[1]), (std::array<double, 6>{-0.5, 100, 7, 8, 9, 10}));
    EXPECT_EQ(Record(records[2]), (std::array<double, 6>{}));  // the file has no third line
    ShapeAllocator::Release(records);
}

// Lines come in batches; each is complete once WaitBeyond has counted it.
TEST(TexCoordPrefetch, LinesCountedByWaitBeyondAreComplete) {
    ScratchFolder dir;
    constexpr int count = 10000;
    std::string text = "image.png\n" + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + " 1 2 3 4 " + std::to_string(-i) + "\n";
    const std::string path = dir.Write("model.tx", text);
    TexCoordPrefetch prefetch(path);
    ASSERT_TRUE(prefetch.Serves(path, count));
    const PlaneTexCoords* records = prefetch.Records();
    for (int i = 0, ready = 0; i < count; ++i) {
        if (i >= ready)
            ready = prefetch.WaitBeyond(i);
        ASSERT_GT(ready, i);
        ASSERT_EQ(Record(records[i]), (std::array<double, 6>{double(i), 1, 2, 3, 4, -double(i)})) << "line " << i;
    }
    ShapeAllocator::Release(prefetch.Release());
}

class ServesTest : public testing::TestWithParam<FileChange> {};

// A read ahead serves only the pass over the same file, unchanged since it was read, and
// with the count the pass found.
TEST_P(ServesTest, OnlyTheSameUnchangedFile) {
    ScratchFolder dir;
    std::string path = dir.Write("model.tx", tx);
    TexCoordPrefetch prefetch(path);
    if (prefetch.Serves(path, 3))
        prefetch.WaitBeyond(2);
    EXPECT_FALSE(prefetch.Serves(path, 2));
    GetParam().apply(dir, path, tx);
    EXPECT_EQ(prefetch.Serves(path, 3), GetParam().stillServed);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServesTest, testing::ValuesIn(FileChange::rows),
                         RowName());

// Nothing is read ahead from what is no regular file, nor from a file that is missing.
TEST(TexCoordPrefetch, ServesNoOtherKindOfFile) {
    ScratchFolder dir;
    for (const std::string& path : {dir.root.string(), dir.Path("missing.tx"), std::string("/dev/zero")}) {
        TexCoordPrefetch prefetch(path);
        EXPECT_FALSE(prefetch.Serves(path, 0)) << path;
    }
}

// Dropped while it reads: it stops and frees its records (what the sanitizer run checks).
TEST(TexCoordPrefetch, DroppedWhileReading) {
    ScratchFolder dir;
    std::string text = "image.png\n100000\n";
    for (int i = 0; i < 100000; ++i)
        text += "1.5 2.5 3.5 4.5 5.5 6.5\n";
    const std::string path = dir.Write("big.tx", text);
    for (int i = 0; i < 5; ++i)
        TexCoordPrefetch prefetch(path);
}

}  // namespace
