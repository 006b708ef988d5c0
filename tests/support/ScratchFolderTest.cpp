#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, GoesWithEverythingInItAtItsEnd) {
    fs::path root;
    {
        const ScratchFolder folder;
        root = folder.root;
        folder.Write("deep/er/file.fsd", "bytes");
        folder.MakeFolder("empty");
        ASSERT_EQ(ReadFile(folder.Path("deep/er/file.fsd")), "bytes");
    }
    EXPECT_FALSE(fs::exists(root));
}

// A death test's child starts this program afresh and ends without running destructors:
// its folders lie in the parent's process folder, which the parent removes at its end.
TEST(ScratchFolderDeathTest, OfAChildLiesInTheParentsProcessFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScratchFolder parents;
    const std::string processFolder = parents.root.parent_path().string();
    EXPECT_EXIT(
        {
            const ScratchFolder childs;
            std::fprintf(stderr, "child's folder: %s\n", childs.root.parent_path().c_str());
            std::_Exit(3);
        },
        testing::ExitedWithCode(3), testing::HasSubstr("child's folder: " + processFolder + "\n"));
}

}  // namespace
