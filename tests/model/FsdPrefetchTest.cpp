#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileChange.h"
#include "FsdPrefetch.h"
#include "FstShape.h"
#include "ProgDlg.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "WindowWatcher.h"

namespace {

const std::string fsd = "1 FSTShape\n1\n0\n2\n1 2 3 4 5 6\n1\n7 2 0 1\n";

// The read's progress calls are made on the window the follower gives; the shape read is
// the read ahead's own until LoadFsd takes it.
TEST(FsdPrefetch, ReadsTheShapeIntoItsOwn) {
    ScratchFolder dir;
    WindowWatcher watcher;
    const std::string path = dir.Write("model.fsd", fsd);
    FsdPrefetch prefetch(path);
    ProgDlg progress;
    progress.Create();
    progress.Show();
    ASSERT_TRUE(prefetch.Follow(path, progress));
    EXPECT_EQ(progress.GetWindowText(), "Loading 1 triangles..");
    const FstShape& shape = prefetch.Shape();
    EXPECT_EQ(prefetch.ObjectsRead(), 1);
    EXPECT_EQ(std::vector<double>(shape.points, shape.points + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(shape.planeCount, 1);
    EXPECT_EQ(shape.planes[0]->attribute, 7);
    EXPECT_EQ(std::vector<int>(shape.planes[0]->vertices, shape.planes[0]->vertices + 2), (std::vector<int>{0, 1}));
}

class FsdFollowTest : public testing::TestWithParam<FileChange> {};

// A read ahead serves only the load of the same file, unchanged since the read began.
TEST_P(FsdFollowTest, OnlyTheSameUnchangedFile) {
    ScratchFolder dir;
    WindowWatcher watcher;
    std::string path = dir.Write("model.fsd", fsd);
    FsdPrefetch prefetch(path);
    GetParam().apply(dir, path, fsd);
    ProgDlg progress;
    progress.Create();
    EXPECT_EQ(prefetch.Follow(path, progress), GetParam().stillServed);
}

INSTANTIATE_TEST_SUITE_P(Rows, FsdFollowTest, testing::ValuesIn(FileChange::rows),
                         RowName());

// Whatever the read cannot do, it gives up without a word and serves nothing; the load
// that comes then reads the file itself.
TEST(FsdPrefetch, GivesUpQuietly) {
    ScratchFolder dir;
    WindowWatcher watcher;
    const std::string paths[] = {
        dir.Write("other.fsd", "2 FSTShape\n1\n0\n0\n0\n"),
        dir.Write("huge.fsd", "1 FSTShape\n1\n0\n2000000000\n1 2 3\n"),
        dir.Write("negative.fsd", "1 FSTShape\n1\n0\n1\n1 2 3\n1\n0 -1\n"),
        dir.root.string(),
        dir.Path("missing.fsd"),
    };
    for (const std::string& path : paths) {
        FsdPrefetch prefetch(path);
        ProgDlg progress;
        progress.Create();
        EXPECT_FALSE(prefetch.Follow(path, progress)) << path;
        EXPECT_EQ(prefetch.Shape().pointCount, 0) << path;
    }
    EXPECT_TRUE(watcher.closer.boxes.empty());
}

}  // namespace
