#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileChange.h"
#include "FsdPrefetch.h"
#include "FstShape.h"
#include "ScratchDir.h"

namespace {

const std::string fsd = "1 FSTShape\n1\n0\n2\n1 2 3 4 5 6\n1\n7 2 0 1\n";

TEST(FsdPrefetch, ReadsTheShapeIntoItsOwn) {
    ScratchDir dir;
    const std::string path = dir.Write("model.fsd", fsd);
    FsdPrefetch prefetch(path);
    ASSERT_TRUE(prefetch.Serves(path));
    const FstShape& shape = prefetch.Shape();
    EXPECT_EQ(prefetch.ObjectsRead(), 1);
    EXPECT_EQ(std::vector<double>(shape.points, shape.points + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(shape.planeCount, 1);
    EXPECT_EQ(shape.planes[0]->attribute, 7);
    EXPECT_EQ(std::vector<int>(shape.planes[0]->vertices, shape.planes[0]->vertices + 2), (std::vector<int>{0, 1}));
}

class FsdServesTest : public testing::TestWithParam<FileChange> {};

// A read ahead serves only the load of the same file, unchanged since it was read.
TEST_P(FsdServesTest, OnlyTheSameUnchangedFile) {
    ScratchDir dir;
    std::string path = dir.Write("model.fsd", fsd);
    FsdPrefetch prefetch(path);
    prefetch.Serves(path);
    GetParam().apply(dir, path, fsd);
    EXPECT_EQ(prefetch.Serves(path), GetParam().stillServed);
}

INSTANTIATE_TEST_SUITE_P(Rows, FsdServesTest, testing::ValuesIn(FileChange::rows),
                         [](const testing::TestParamInfo<FileChange>& info) { return std::string(info.param.name); });

// Whatever the read cannot do, it gives up without a word (no window, no end of the
// process: this test has no windows) and serves nothing; the load that comes then reads
// the file itself.
TEST(FsdPrefetch, GivesUpQuietly) {
    ScratchDir dir;
    const std::string paths[] = {
        dir.Write("other.fsd", "2 FSTShape\n1\n0\n0\n0\n"),
        dir.Write("huge.fsd", "1 FSTShape\n1\n0\n2000000000\n1 2 3\n"),
        dir.Write("negative.fsd", "1 FSTShape\n1\n0\n1\n1 2 3\n1\n0 -1\n"),
        dir.root.string(),
        dir.Path("missing.fsd"),
    };
    for (const std::string& path : paths) {
        FsdPrefetch prefetch(path);
        EXPECT_FALSE(prefetch.Serves(path)) << path;
        EXPECT_EQ(prefetch.Shape().pointCount, 0) << path;
    }
}

}  // namespace
