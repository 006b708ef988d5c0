#include <gtest/gtest.h>

#include <string>

#include "FstShape.h"
#include "ModelReadAhead.h"
#include "ScratchDir.h"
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
            ScratchDir dir;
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
    LowMemoryRow{"PointsBeyondMemory", header + "2000000000\n1 2 3\n", ""},
    LowMemoryRow{"PointCountSaturated", header + "99999999999999\n", ""},
    LowMemoryRow{"NegativePointCount", header + "-1\n0\n", ""},
    LowMemoryRow{"NegativePlaneCount", header + "1\n1 2 3\n-4\n", ""},
    LowMemoryRow{"NegativeVertexCount", header + "1\n1 2 3\n2\n0 3 0 0 0\n0 -1\n", ""},
    LowMemoryRow{"TexCoordsBeyondMemory", header + "0\n0\n", "image.png\n2000000000\n"}};

INSTANTIATE_TEST_SUITE_P(Rows, LowMemoryDeathTest, testing::Combine(testing::ValuesIn(rows), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<LowMemoryRow, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_ReadAhead" : "");
                         });

}  // namespace
