#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "FileError.h"
#include "FstShape.h"
#include "ModelRead.h"
#include "ProcessReads.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "WindowWatcher.h"

namespace {

// A .tx file naming image.png, with the count and plane lines given.
std::string Tx(const std::string& count, const std::vector<std::string>& lines) {
    std::string text = "image.png\n" + count + "\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::array<double, 6> Record(const PlaneTexCoords& c) {
    return {c.s1, c.t1, c.s2, c.t2, c.s3, c.t3};
}

// Only the plane count is compared by the reader; no planes are needed. With readAhead
// the model is read as a model's load reads it, with a shape of that many planes without
// vertices, and the pass takes the numbers of the plane lines that the read has; alone,
// the pass reads the lines itself.
struct TxFixture : testing::Test {
    int Read(const std::string& bytes, int width, int height, int planes) {
        const std::string path = dir.Write("model.tx", bytes);
        if (!afterHole.empty()) {
            EXPECT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
            std::ofstream(path, std::ios::app) << afterHole;
        }
        if (!readAhead) {
            shape.planeCount = planes;
            return shape.ReadTexCoords(path, width, height, imageName);
        }
        std::string text = "1 FSTShape\n1\n0\n0\n" + std::to_string(planes) + "\n";
        for (int j = 0; j < planes; ++j)
            text += "0 0\n";
        dir.Write("model.fsd", text);
        ModelRead read(dir.Path("model.fsd"), path);
        shape.LoadFsd(read);
        watcher.samples.clear();
        return shape.ReadTexCoords(path, width, height, imageName, &read);
    }

    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
    std::string imageName = "before";
    bool readAhead = false;
    std::string afterHole;  // when given, written after a hole of a terabyte
};

using ReadTexCoordsTest = TxFixture;

// Read by the pass itself and read with the shape on other threads, with the same outcome.
struct BothWaysTest : TxFixture, testing::WithParamInterface<bool> {
    BothWaysTest() { readAhead = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Rows, BothWaysTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ReadWithTheShape" : "ReadByThePass";
                         });

TEST_F(ReadTexCoordsTest, MissingFileChangesNothing) {
    EXPECT_EQ(shape.ReadTexCoords(dir.Path("missing.tx"), -1, -1, imageName), 2);
    EXPECT_EQ(shape.ReadTexCoords(dir.Path("missing.tx"), 4, 4, imageName), 2);
    EXPECT_EQ(imageName, "before");
    EXPECT_EQ(shape.texCoords, nullptr);
    EXPECT_EQ(shape.textureExtent, 1.0);
}

TEST_F(ReadTexCoordsTest, NamePassReadsTheFirstLineOnly) {
    const struct {
        std::string bytes;
        std::string name;
    } rows[] = {{"  my image.jpg \r\n3\n", "  my image.jpg "}, {"", ""}, {"pic.png", "pic.png"},
                {"\nrest\n", ""}, {"a\rb\n", "a\rb"},
                // longer than the reader's 64 KiB buffer, its CR last in the buffer
                {std::string(65535, 'n') + "\r\n", std::string(65535, 'n')},
                // a zero byte ends the name
                {std::string("pic\0ture.png\n3\n", 15), "pic"}};
    for (const auto& row : rows) {
        EXPECT_EQ(Read(row.bytes, -1, -1, 7), 1);
        EXPECT_EQ(imageName, row.name);
    }
    EXPECT_TRUE(watcher.closer.boxes.empty());
    EXPECT_EQ(shape.texCoordCount, 0);
    EXPECT_EQ(shape.textureExtent, 1.0);
}

TEST_P(BothWaysTest, CountMismatchKeepsTheTextureData) {
    ASSERT_EQ(Read(Tx("1", {"1 0 2 0 3 0"}), 1, 1, 1), 1);
    const PlaneTexCoords* coords = shape.texCoords;
    EXPECT_EQ(Read(Tx("2", {"9 9 9 9 9 9", "9 9 9 9 9 9"}), 1, 1, 1), 0);
    EXPECT_EQ(watcher.closer.Texts(), std::vector<std::string>{"Texture file does not match fsd file!"});
    EXPECT_EQ(shape.texCoords, coords);
    EXPECT_EQ(shape.texCoordCount, 1);
    EXPECT_EQ(shape.textureExtent, 4.0);
    EXPECT_TRUE(watcher.samples.empty());  // no progress window for a mismatch
}

TEST_F(ReadTexCoordsTest, CountLineReadsItsIntegerPrefix) {
    EXPECT_EQ(Read(Tx("  12abc", std::vector<std::string>(12, "1 1 1 1 1 1")), 1, 1, 12), 1);
    EXPECT_EQ(shape.texCoordCount, 12);
    EXPECT_TRUE(watcher.closer.boxes.empty());
}

TEST_F(ReadTexCoordsTest, PixelPositionsOfA256Image) {
    ASSERT_EQ(Read(Tx("2", {"0 0 256 0 256 256", "0 0 256 0 256 256"}), 256, 256, 2), 1);
    ASSERT_EQ(shape.texCoordCount, 2);
    const std::array<double, 6> expected{0, -0.0, 1, -0.0, 1, -1};
    EXPECT_EQ(Record(shape.texCoords[1]), expected);
    EXPECT_TRUE(std::signbit(shape.texCoords[1].t1));
    EXPECT_EQ(shape.textureExtent, 1.0);
}

// Plane lines are read where they lie in the reader's 64 KiB buffer, or put together when
// they run past its end: lines with LF and CR LF ends over several buffers, one of them
// with its CR the last byte of the first buffer and its LF the first of the next.
TEST_P(BothWaysTest, PlaneLinesAcrossTheBufferEndsAreReadWhole) {
    constexpr int count = 9000;
    std::string text = Tx(std::to_string(count), {});
    std::vector<std::array<double, 6>> numbers;
    for (int i = 0; i < count; ++i) {
        const std::array<double, 6> n = {double(i), i % 7 + 0.5, double(i * 3), 0.25, double(i % 100), -2.0};
        std::string line = std::to_string(i) + " " + std::to_string(i % 7) + ".5 " + std::to_string(i * 3) +
                           " 0.25 " + std::to_string(i % 100) + " -2";
        const std::size_t lineEnd = text.size() + line.size();
        const bool straddles = lineEnd <= 65535 && lineEnd + 40 > 65535;
        if (straddles)
            line.append(65535 - lineEnd, ' ');  // after the sixth number: not read
        text += line + (straddles || i % 3 == 0 ? "\r\n" : "\n");
        numbers.push_back(n);
    }
    ASSERT_EQ(text.substr(65535, 2), "\r\n");
    ASSERT_EQ(Read(text, 1, 1, count), 1);
    for (int i = 0; i < count; ++i) {
        const std::array<double, 6>& n = numbers[static_cast<std::size_t>(i)];
        ASSERT_EQ(Record(shape.texCoords[i]), (std::array<double, 6>{n[0], -n[1], n[2], -n[3], n[4], -n[5]}))
            << "plane " << i;
    }
}

// Enough lines for the numbers read with the shape to be converted in parts where processors are
// to spare: each record converted once, the largest s of all found, the steps those of
// one pass.
TEST_P(BothWaysTest, ManyPlaneLinesGiveEachRecordAndTheLargestS) {
    constexpr int count = 200000;
    std::string text = Tx(std::to_string(count), {});
    for (int i = 0; i < count; ++i)
        text += std::to_string(i % 1000) + " " + std::to_string(i) + " 3 4 " + (i == 123457 ? "9000" : "5") + " 6\n";
    ASSERT_EQ(Read(text, 4, 2, count), 1);
    for (int i = 0; i < count; ++i) {
        const double s3 = i == 123457 ? 2250 : 1.25;
        ASSERT_EQ(Record(shape.texCoords[i]), (std::array<double, 6>{(i % 1000) / 4.0, -(i / 2.0), 0.75, -2, s3, -3}))
            << "plane " << i;
    }
    EXPECT_EQ(shape.textureExtent, 256.0);  // 2 to the power of ln 2250 rounded up
    EXPECT_EQ(watcher.samples.size(), 99u);
}

TEST_P(BothWaysTest, MissingPlaneLinesReadAsEmpty) {
    ASSERT_EQ(Read("image.png\n3\n2 4 6 8 10 12\n", 2, 4, 3), 1);
    EXPECT_EQ(Record(shape.texCoords[0]), (std::array<double, 6>{1, -1, 3, -2, 5, -3}));
    EXPECT_EQ(Record(shape.texCoords[2]), (std::array<double, 6>{}));
}

// A hole holds nothing: the file ends where it begins, in a plane line or in the name.
TEST_P(BothWaysTest, AHoleEndsTheFile) {
    afterHole = " 4 4 4 4\n4 4 4 4 4 4\n";
    const std::uint64_t before = ProcessReads::Bytes();
    ASSERT_EQ(Read("image.png\n3\n2 4 6 8 10 12\n4 4", 2, 4, 3), 1);
    EXPECT_EQ(Record(shape.texCoords[0]), (std::array<double, 6>{1, -1, 3, -2, 5, -3}));
    EXPECT_EQ(Record(shape.texCoords[1]), (std::array<double, 6>{2, -1, 0, 0, 0, 0}));
    EXPECT_EQ(Record(shape.texCoords[2]), (std::array<double, 6>{}));
    afterHole = "be.png\n3\n";
    EXPECT_EQ(Read("cu", -1, -1, 3), 1);
    EXPECT_EQ(imageName, "cu");
    // Nothing of the terabyte is read.
    EXPECT_LT(ProcessReads::Bytes() - before, std::uint64_t{64} << 20);
}

TEST_P(BothWaysTest, EmptyPlaneLineBeforeOthers) {
    ASSERT_EQ(Read("image.png\n3\n\n2 4 6 8 10 12\n4 4 4 4 4 4\n", 2, 4, 3), 1);
    EXPECT_EQ(Record(shape.texCoords[0]), (std::array<double, 6>{}));
    EXPECT_EQ(Record(shape.texCoords[1]), (std::array<double, 6>{1, -1, 3, -2, 5, -3}));
    EXPECT_EQ(Record(shape.texCoords[2]), (std::array<double, 6>{2, -1, 2, -1, 2, -1}));
}

TEST_F(ReadTexCoordsTest, ZeroImageSizeGivesInfinitiesAndNan) {
    ASSERT_EQ(Read(Tx("1", {"1 0 2 2 0 0"}), 0, 0, 1), 1);
    const PlaneTexCoords& c = shape.texCoords[0];
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(c.s1, inf);
    EXPECT_TRUE(std::isnan(c.t1));
    EXPECT_EQ(c.s2, inf);
    EXPECT_EQ(c.t2, -inf);
    EXPECT_TRUE(std::isnan(c.s3));
    EXPECT_TRUE(std::isnan(c.t3));
    EXPECT_EQ(shape.textureExtent, inf);
}

TEST_F(ReadTexCoordsTest, NoPlanesGiveAnEmptyArrayAndExtentZero) {
    ASSERT_EQ(Read(Tx("2", {"1 1 1 1 1 1", "1 1 1 1 1 1"}), 1, 1, 2), 1);
    EXPECT_EQ(Read(Tx("0", {}), 1, 1, 0), 1);
    EXPECT_EQ(shape.texCoordCount, 0);
    EXPECT_EQ(shape.textureExtent, 0.0);
}

TEST_P(BothWaysTest, ProgressCaptionAndSteps) {
    ASSERT_EQ(Read(Tx("300", std::vector<std::string>(300, "1 2 3 4 5 6")), 8, 8, 300), 1);
    ASSERT_EQ(watcher.samples.size(), 99u);
    EXPECT_EQ(watcher.samples.front().caption, "Loading texture information (300 points)");
    EXPECT_EQ(watcher.samples.front().position, 1);
    EXPECT_EQ(watcher.samples.back().position, 99);
    watcher.samples.clear();
    ASSERT_EQ(Read(Tx("3", std::vector<std::string>(3, "1 2 3 4 5 6")), 8, 8, 3), 1);
    EXPECT_EQ(watcher.samples, (std::vector<WindowWatcher::Sample>{
                                   {"Loading texture information (3 points)", 1},
                                   {"Loading texture information (3 points)", 2}}));
}

// Other windows run during the pass; they must see the previous array with its count.
TEST_P(BothWaysTest, RepaintDuringThePassSeesTheCompleteOldArray) {
    std::vector<std::pair<const PlaneTexCoords*, int>> seen;
    watcher.onLook = [&] { seen.emplace_back(shape.texCoords, shape.texCoordCount); };
    ASSERT_EQ(Read(Tx("300", std::vector<std::string>(300, "1 2 3 4 5 6")), 8, 8, 300), 1);
    for (const auto& [coords, count] : seen)
        EXPECT_TRUE(coords == nullptr && count == 0);
    const PlaneTexCoords* first = shape.texCoords;
    seen.clear();
    ASSERT_EQ(Read(Tx("200", std::vector<std::string>(200, "1 2 3 4 5 6")), 8, 8, 200), 1);
    ASSERT_FALSE(seen.empty());
    for (const auto& [coords, count] : seen)
        EXPECT_TRUE(coords == first && count == 300);
    EXPECT_EQ(shape.texCoordCount, 200);
}

TEST_F(ReadTexCoordsTest, ReadErrorReachesTheCaller) {
    // a regular file whose reads fail (EIO)
    EXPECT_THROW(shape.ReadTexCoords("/proc/self/mem", -1, -1, imageName), FileError);
    EXPECT_EQ(imageName, "before");
}

struct LineRow {
    const char* name;
    const char* line;
    std::array<double, 6> numbers;
};

class PlaneLineTest : public TxFixture, public testing::WithParamInterface<LineRow> {};

// With a 1 x 1 image the record holds the line's numbers, every second one negated.
TEST_P(PlaneLineTest, NumbersTakenAfterEachSpace) {
    ASSERT_EQ(Read(Tx("1", {GetParam().line}), 1, 1, 1), 1);
    const std::array<double, 6>& n = GetParam().numbers;
    EXPECT_EQ(Record(shape.texCoords[0]), (std::array<double, 6>{n[0], -n[1], n[2], -n[3], n[4], -n[5]}));
}

INSTANTIATE_TEST_SUITE_P(Rows, PlaneLineTest, testing::Values(
    LineRow{"SingleSpaces", "1 2 3 4 5 6", {1, 2, 3, 4, 5, 6}},
    LineRow{"TwoSpacesBeforeNumber2", "1  2 3 4 5 6", {1, 2, 2, 3, 4, 5}},
    LineRow{"TwoSpacesBeforeNumber3", "1 2  3 4 5 6", {1, 2, 3, 3, 4, 5}},
    LineRow{"TwoSpacesBeforeNumber4", "1 2 3  4 5 6", {1, 2, 3, 4, 4, 5}},
    LineRow{"TwoSpacesBeforeNumber5", "1 2 3 4  5 6", {1, 2, 3, 4, 5, 5}},
    LineRow{"TwoSpacesBeforeNumber6", "1 2 3 4 5  6", {1, 2, 3, 4, 5, 6}},
    LineRow{"LeadingSpace", " 1 2 3 4 5 6", {1, 1, 2, 3, 4, 5}},
    LineRow{"MoreThanSixNumbers", "1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6}},
    LineRow{"FewerThanSixNumbers", "1 2 3", {1, 2, 3, 0, 0, 0}},
    LineRow{"EmptyLine", "", {0, 0, 0, 0, 0, 0}},
    LineRow{"TabIsNoSeparator", "1\t2 3 4 5 6", {1, 3, 4, 5, 6, 0}},
    LineRow{"RealsWithoutDExponent", "0.5 -1e1 2.5E0 3d1 +4 .5", {0.5, -10, 2.5, 3, 4, 0.5}}),
    RowName());

struct ExtentRow {
    const char* name;
    double maximum;
    double extent;
};

class TextureExtentTest : public TxFixture, public testing::WithParamInterface<ExtentRow> {};

TEST_P(TextureExtentTest, PowerOfTwoFromTheNaturalLogarithm) {
    const std::string largest = std::to_string(GetParam().maximum);
    ASSERT_EQ(Read(Tx("2", {"0 5 " + largest + " 0 0 0", "0 -9 0 0 0 9"}), 1, 1, 2), 1);
    EXPECT_EQ(shape.textureExtent, GetParam().extent) << "largest s " << largest;
}

INSTANTIATE_TEST_SUITE_P(Rows, TextureExtentTest, testing::Values(
    ExtentRow{"LargestBelowAHalfGivesAHalf", 0.3, 0.5},
    ExtentRow{"LargestAHalfGivesOne", 0.5, 1},
    ExtentRow{"LargestOneGivesOne", 1, 1},
    ExtentRow{"LargestTwoGivesTwo", 2, 2},
    ExtentRow{"LargestTwoAndAHalfGivesTwo", 2.5, 2},
    ExtentRow{"LargestThreeGivesFour", 3, 4},
    ExtentRow{"LargestFiveGivesFour", 5, 4},
    ExtentRow{"LargestSevenAndAHalfGivesEight", 7.5, 8},
    ExtentRow{"LargestSixteenGivesEight", 16, 8},
    ExtentRow{"LargestTwentyOneGivesSixteen", 21, 16},
    ExtentRow{"LargestZeroGivesZero", 0, 0},
    ExtentRow{"LargestNegativeGivesZero", -3, 0}),
    RowName());

}  // namespace
