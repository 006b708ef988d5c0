/*
 * Checks that a file name is what remains of a path after its last separator, with the caller
 * choosing which characters separate.
 */
#include <gtest/gtest.h>

#include "FileName.h"
#include "RowName.h"

namespace {

struct NameRow {
    const char* name;
    const char* path;
    // A set of characters, each a separator by itself: with "/\\", "win\\models/chair.fsd" is cut
    // at the slash because that comes last.
    const char* separators;
    const char* fileName;
};

class FileNameRows : public testing::TestWithParam<NameRow> {};

TEST_P(FileNameRows, IsWhatFollowsTheLastSeparator) {
    EXPECT_EQ(FileName::Of(GetParam().path, GetParam().separators), GetParam().fileName);
}

const NameRow nameRows[] = {
    {"Plain", "globe.fsd", "/", "globe.fsd"},
    {"InFolders", "/home/models/globe.fsd", "/", "globe.fsd"},
    {"EndsInASeparator", "models/", "/", ""},
    {"BackslashIsPartOfTheName", "win\\chair.fsd", "/", "win\\chair.fsd"},
    {"BackslashAsASeparatorToo", "models/win\\chair.fsd", "/\\", "chair.fsd"},
    {"SlashAfterTheBackslash", "win\\models/chair.fsd", "/\\", "chair.fsd"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FileNameRows, testing::ValuesIn(nameRows), RowName());

}  // namespace
