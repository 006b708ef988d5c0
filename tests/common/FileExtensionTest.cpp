/*
 * Checks, row by row, that an extension is the lower-cased text after the last point of a path's
 * last component, and empty where there is none.
 */
#include <gtest/gtest.h>

#include "FileExtension.h"
#include "RowName.h"

namespace {

struct ExtensionRow {
    const char* name;
    const char* path;
    const char* extension;
};

class FileExtensionRows : public testing::TestWithParam<ExtensionRow> {};

TEST_P(FileExtensionRows, IsWhatFollowsTheNamesLastPoint) {
    EXPECT_EQ(FileExtension::Of(GetParam().path), GetParam().extension);
}

// Only ASCII letters change case: in the last row X becomes x, while the byte 0xC9 stays as it is.
const ExtensionRow extensionRows[] = {
    {"Plain", "globe.png", "png"},
    {"InAFolder", "models/globe.png", "png"},
    {"UpperCaseIsLowered", "SCAN.JPEG", "jpeg"},
    {"MixedCase", "out.GlB", "glb"},
    {"LastPointCounts", "globe.tar.gz", "gz"},
    {"NoPoint", "models/globe", ""},
    {"PointOnlyInAFolder", "my.models/globe", ""},
    {"EndsInAPoint", "globe.", ""},
    {"NameThatIsOnlyAnExtension", "models/.png", "png"},
    {"BytesBeyondAsciiStay", "caf\xe9.\xc9Xt", "\xc9xt"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FileExtensionRows, testing::ValuesIn(extensionRows), RowName());

}  // namespace
