#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <regex>
#include <string>
#include <vector>

#include "FileError.h"
#include "FstShape.h"
#include "ModelReadAhead.h"
#include "ScratchDir.h"
#include "WindowWatcher.h"

namespace {

struct PlaneRecord {
    int attribute;
    std::vector<int> vertices;
    bool operator==(const PlaneRecord&) const = default;
};

std::vector<double> Points(const FstShape& shape) {
    return std::vector<double>(shape.points, shape.points + 3 * shape.pointCount);
}

std::vector<PlaneRecord> Planes(const FstShape& shape) {
    std::vector<PlaneRecord> planes;
    for (int j = 0; j < shape.planeCount; ++j) {
        const Plane* plane = shape.planes[j];
        planes.push_back({plane->attribute, {plane->vertices, plane->vertices + plane->vertexCount}});
    }
    return planes;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return std::regex_replace(text, std::regex(from), to);
}

const std::string square =
    "1 FSTShape\n1\n0\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2\n7 3 0 1 2\n8 3 0 2 3\n";
const std::vector<double> squarePoints{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const std::vector<PlaneRecord> squarePlanes{{7, {0, 1, 2}}, {8, {0, 2, 3}}};

int VisibleProgressWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QProgressBar*>() != nullptr)
            ++count;
    return count;
}

// With readAhead the file is read ahead on another thread first, as a model's load does
// it: the shape is taken from there, or, when the read cannot serve, read by LoadFsd.
int Load(FstShape& shape, const std::string& path, bool readAhead) {
    if (readAhead) {
        ModelReadAhead ahead(path.substr(0, path.size() - 4));
        if (ahead.TakeShape(shape))
            return shape.pointCount;
    }
    return shape.LoadFsd(path);
}

template <class Row>
std::string BothWaysName(const testing::TestParamInfo<std::tuple<Row, bool>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ReadAhead" : "");
}

struct LoadRow {
    const char* name;
    std::string bytes;
    std::vector<double> points;
    std::vector<PlaneRecord> planes;
};

class LoadFsdTest : public testing::TestWithParam<std::tuple<LoadRow, bool>> {};

TEST_P(LoadFsdTest, ReadsPointsAndPlanes) {
    const auto& [row, readAhead] = GetParam();
    ScratchDir dir;
    WindowWatcher watcher;
    FstShape shape;
    EXPECT_EQ(Load(shape, dir.Write("shape.fsd", row.bytes), readAhead), static_cast<int>(row.points.size() / 3));
    EXPECT_EQ(Points(shape), row.points);
    EXPECT_EQ(Planes(shape), row.planes);
    EXPECT_TRUE(watcher.messages.empty());
    EXPECT_EQ(VisibleProgressWindows(), 0);
}

const LoadRow loadRows[] = {
    LoadRow{"LfLineEnds", square, squarePoints, squarePlanes},
    LoadRow{"CrLfLineEnds", Replace(square, "\n", "\r\n"), squarePoints, squarePlanes},
    LoadRow{"CrLineEnds", Replace(square, "\n", "\r"), squarePoints, squarePlanes},
    LoadRow{"SeparatorsBeforeFirstLine", " \r\n\n  \r" + square, squarePoints, squarePlanes},
    LoadRow{"AllTokensOnOneLine", "1 FSTShape\n" + Replace(square.substr(11), "\n", "   "),
            squarePoints, squarePlanes},
    LoadRow{"NoLineEndAtTheEnd", "1 FSTShape\n1\n0\n1\n1 2 3\n1\n5 2 0 0", {1, 2, 3}, {{5, {0, 0}}}},
    LoadRow{"SecondObjectReplacesFirst",
            "1 FSTShape\n2\n0\n2\n1 1 1 2 2 2\n1\n1 2 0 1\n"
            "1\n1\n7 8 9\n2\n3 1 0\n4 3 0 0 0\n",
            {7, 8, 9}, {{3, {0}}, {4, {0, 0, 0}}}},
    LoadRow{"PlanesOfZeroAndFourVertices", "1 FSTShape\n1\n0\n1\n1 2 3\n2\n4 0\n6 4 0 0 0 0\n",
            {1, 2, 3}, {{4, {}}, {6, {0, 0, 0, 0}}}},
    LoadRow{"EndsEarlyInCoordinates", "1 FSTShape\n1\n0\n2\n1 2 3\n4\n", {1, 2, 3, 4, 0, 0}, {}},
    LoadRow{"ExponentLettersAndSigns", "1 FSTShape\n1\n0\n1\n1d1 -2.5E-1 +3e0\n0\n", {10, -0.25, 3}, {}},
    LoadRow{"TabInsideAToken", "1 FSTShape\n1\n0\n1\n1\t2 3 4\n0\n", {1, 3, 4}, {}},
    LoadRow{"HugeObjectCountInACutOffFile", "1 FSTShape\n2000000000\n0\n1\n1 2 3\n1\n5 2 0 0", {}, {}},
    LoadRow{"HugeObjectCountOnATokenTooLongToEnd",
            "1 FSTShape\n2000000000\n" + std::string(2000, '0') + " 1\n", {}, {}},
    LoadRow{"IndicesStoredAsRead", "1 FSTShape\n1\n0\n1\n0 0 0\n1\n-9 3 5 -1 99\n",
            {0, 0, 0}, {{-9, {5, -1, 99}}}}};

INSTANTIATE_TEST_SUITE_P(Rows, LoadFsdTest, testing::Combine(testing::ValuesIn(loadRows), testing::Bool()),
                         BothWaysName<LoadRow>);

struct RejectRow {
    const char* name;
    std::string bytes;
};

class NotFstFileTest : public testing::TestWithParam<RejectRow> {};

TEST_P(NotFstFileTest, TellsTheUserAndKeepsTheShape) {
    ScratchDir dir;
    WindowWatcher watcher;
    FstShape shape;
    shape.LoadFsd(dir.Write("square.fsd", square));
    const double* points = shape.points;
    const std::string path = dir.Write("other.fsd", GetParam().bytes);
    EXPECT_EQ(shape.LoadFsd(path), 0);
    EXPECT_EQ(watcher.messages, std::vector<std::string>{"File " + path + " is not FST file!"});
    EXPECT_EQ(shape.points, points);
    EXPECT_EQ(Planes(shape), squarePlanes);
}

INSTANTIATE_TEST_SUITE_P(Rows, NotFstFileTest, testing::Values(
    RejectRow{"TrailingSpace", Replace(square, "FSTShape", "FSTShape ")},
    RejectRow{"LowerCase", Replace(square, "FSTShape", "fstshape")},
    RejectRow{"TabAfter", Replace(square, "FSTShape", "FSTShape\t")},
    RejectRow{"ByteOrderMark", "\xEF\xBB\xBF" + square},
    RejectRow{"Empty", ""},
    RejectRow{"OnlySeparators", " \r\n \n"},
    RejectRow{"NoLineEnd", "1 FSTShape"}),
    [](const testing::TestParamInfo<RejectRow>& info) { return std::string(info.param.name); });

TEST(LoadFsdTest, NoObjectsLeaveTheShapeAsItWas) {
    for (bool readAhead : {false, true}) {
        ScratchDir dir;
        FstShape shape;
        shape.LoadFsd(dir.Write("square.fsd", square));
        const double* points = shape.points;
        EXPECT_EQ(Load(shape, dir.Write("none.fsd", "1 FSTShape\n0\n"), readAhead), 4);
        EXPECT_EQ(Load(shape, dir.Write("negative.fsd", "1 FSTShape\n-2\n0\n1\n5 5 5\n0\n"), readAhead), 4);
        EXPECT_EQ(shape.points, points);
        EXPECT_EQ(Planes(shape), squarePlanes);
    }
}

TEST(LoadFsdTest, MissingFileIsSkippedWithoutMessage) {
    ScratchDir dir;
    WindowWatcher watcher;
    FstShape shape;
    EXPECT_EQ(shape.LoadFsd(dir.Path("missing.fsd")), 0);
    QApplication::processEvents();
    EXPECT_TRUE(watcher.messages.empty());
    EXPECT_EQ(shape.pointCount, 0);
    EXPECT_EQ(VisibleProgressWindows(), 0);
}

TEST(LoadFsdTest, ReadErrorReachesTheCallerAndClosesTheWindow) {
    ScratchDir dir;
    WindowWatcher watcher;
    FstShape shape;
    shape.LoadFsd(dir.Write("square.fsd", square));
    EXPECT_THROW(shape.LoadFsd(dir.root.string()), FileError);
    EXPECT_EQ(VisibleProgressWindows(), 0);
    EXPECT_TRUE(watcher.messages.empty());
    EXPECT_EQ(Points(shape), squarePoints);
}

// A model of the given size with zero coordinates and single-vertex planes.
std::string Model(int points, int planes) {
    std::string text = "1 FSTShape\n1\n0\n" + std::to_string(points) + "\n";
    for (int k = 0; k < 3 * points; ++k)
        text += "0.5 ";
    text += "\n" + std::to_string(planes) + "\n";
    for (int j = 0; j < planes; ++j)
        text += "1 1 0\n";
    return text;
}

using Samples = std::vector<WindowWatcher::Sample>;

// Samples at positions first .. last of one caption.
void AddSteps(Samples& samples, const std::string& caption, int first, int last) {
    for (int position = first; position <= last; ++position)
        samples.push_back({caption, position});
}

struct ProgressRow {
    const char* name;
    std::string bytes;
    Samples samples;
    WindowWatcher::Sample end;  // the window when the reader is done
};

Samples Steps(std::initializer_list<std::tuple<std::string, int, int>> stages) {
    Samples samples;
    for (const auto& [caption, first, last] : stages)
        AddSteps(samples, caption, first, last);
    return samples;
}

class LoadFsdProgressTest : public testing::TestWithParam<std::tuple<ProgressRow, bool>> {};

// The captions in order, each once where it repeats.
std::vector<std::string> Captions(const Samples& samples) {
    std::vector<std::string> captions;
    for (const WindowWatcher::Sample& sample : samples)
        if (captions.empty() || captions.back() != sample.caption)
            captions.push_back(sample.caption);
    return captions;
}

// Whether every caption of part comes in whole, in the same order.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t at = 0;
    for (const std::string& caption : part) {
        while (at < whole.size() && whole[at] != caption)
            ++at;
        if (at == whole.size())
            return false;
    }
    return true;
}

// Each sample is one pump: the watcher looks whenever events are handled. Read ahead,
// the window follows the read's latest state while the load waits: its captions come in
// the same order, starting from the template's, and it ends where the read ended.
TEST_P(LoadFsdProgressTest, StepsAndCaptionsOfTheProgressWindow) {
    const auto& [row, readAhead] = GetParam();
    ScratchDir dir;
    WindowWatcher watcher;
    FstShape shape;
    Load(shape, dir.Write("model.fsd", row.bytes), readAhead);
    if (!readAhead) {
        EXPECT_EQ(watcher.samples, row.samples);
        return;
    }
    Samples whole = row.samples;
    whole.insert(whole.begin(), {"Loading FST object", 0});
    whole.push_back(row.end);
    ASSERT_FALSE(watcher.samples.empty());
    EXPECT_TRUE(InOrderWithin(Captions(watcher.samples), Captions(whole)));
    EXPECT_EQ(watcher.samples.back(), row.end);
}

const ProgressRow progressRows[] = {
    ProgressRow{"TenPointsTwoPlanes", Model(10, 2),
                Steps({{"Loading 10 points..", 1, 29}, {"Loading 2 triangles..", 1, 1}}),
                {"Loading 2 triangles..", 1}},
    // one plane: no step, so no pump, in the planes stage
    ProgressRow{"ThousandPointsOnePlane", Model(1000, 1), Steps({{"Loading 1000 points..", 1, 99}}),
                {"Loading 1 triangles..", 0}},
    ProgressRow{"ThousandPlanes", Model(1, 1000),
                Steps({{"Loading 1 points..", 1, 2}, {"Loading 1000 triangles..", 1, 99}}),
                {"Loading 1000 triangles..", 99}},
    // the second points stage goes on from where the planes stage left the bar
    ProgressRow{"TwoObjects",
                "1 FSTShape\n2\n" + Model(10, 2).substr(13) + Model(10, 2).substr(13),
                Steps({{"Loading 10 points..", 1, 29}, {"Loading 2 triangles..", 1, 1},
                       {"Loading 10 points..", 2, 30}, {"Loading 2 triangles..", 1, 1}}),
                {"Loading 2 triangles..", 1}}};

INSTANTIATE_TEST_SUITE_P(Rows, LoadFsdProgressTest,
                         testing::Combine(testing::ValuesIn(progressRows), testing::Bool()),
                         BothWaysName<ProgressRow>);

// The bar steps after the values with index 31, 61, .. and the planes with index 11, 21, ..
TEST(LoadFsdTest, StepsFollowTheItemIndices) {
    ScratchDir dir;
    WindowWatcher watcher;
    FstShape shape;
    std::vector<int> lastValues;
    std::vector<int> lastPlanes;
    watcher.onLook = [&] {
        if (shape.planes == nullptr) {
            int filled = 0;
            while (filled < 3 * shape.pointCount && shape.points[filled] != 0.0)
                ++filled;
            lastValues.push_back(filled - 1);
        } else {
            int filled = 0;
            while (filled < shape.planeCount && shape.planes[filled] != nullptr)
                ++filled;
            lastPlanes.push_back(filled - 1);
        }
    };
    shape.LoadFsd(dir.Write("model.fsd", Model(1000, 1000)));
    ASSERT_EQ(lastValues.size(), 99u);
    ASSERT_EQ(lastPlanes.size(), 99u);
    for (int k = 0; k < 99; ++k) {
        EXPECT_EQ(lastValues[k], 31 + 30 * k);
        EXPECT_EQ(lastPlanes[k], 11 + 10 * k);
    }
}

}  // namespace
