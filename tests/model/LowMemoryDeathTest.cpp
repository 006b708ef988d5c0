#include <gtest/gtest.h>

#include <string>

#include "FstShape.h"
#include "ScratchDir.h"
#include "WindowWatcher.h"

namespace {

struct LowMemoryRow {
    const char* name;
    std::string fsd;
    std::string tx;  // read after the shape when not empty
};

class LowMemoryDeathTest : public testing::TestWithParam<LowMemoryRow> {
protected:
    // The child starts afresh, with a QApplication of its own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The child closes the box itself and writes its text to stderr.
TEST_P(LowMemoryDeathTest, TellsTheUserAndEndsWithStatus255) {
    const LowMemoryRow& row = GetParam();
    EXPECT_EXIT(
        {
            ScratchDir dir;
            WindowWatcher watcher(true);
            FstShape shape;
            shape.LoadFsd(dir.Write("model.fsd", row.fsd));
            if (!row.tx.empty()) {
                std::string name;
                shape.planeCount = 2000000000;  // a count no .tx array can match in memory
                shape.ReadTexCoords(dir.Write("model.tx", row.tx), 1, 1, name);
            }
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        testing::ExitedWithCode(255), "message box: Low memory!");
}

const std::string header = "1 FSTShape\n1\n0\n";

INSTANTIATE_TEST_SUITE_P(Rows, LowMemoryDeathTest, testing::Values(
    LowMemoryRow{"PointsBeyondMemory", header + "2000000000\n1 2 3\n", ""},
    LowMemoryRow{"PointCountSaturated", header + "99999999999999\n", ""},
    LowMemoryRow{"NegativePointCount", header + "-1\n0\n", ""},
    LowMemoryRow{"NegativePlaneCount", header + "1\n1 2 3\n-4\n", ""},
    LowMemoryRow{"NegativeVertexCount", header + "1\n1 2 3\n2\n0 3 0 0 0\n0 -1\n", ""},
    LowMemoryRow{"TexCoordsBeyondMemory", header + "0\n0\n", "image.png\n2000000000\n"}),
    [](const testing::TestParamInfo<LowMemoryRow>& info) { return std::string(info.param.name); });

}  // namespace
