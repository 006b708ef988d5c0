#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ConsoleVoice.h"
#include "FileError.h"
#include "FixtureModels.h"
#include "FstShape.h"
#include "FstTokenReader.h"
#include "OneProcessor.h"
#include "Processors.h"
#include "Progress.h"
#include "RowName.h"
#include "ScratchFolder.h"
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

// A regular file whose every read fails (EIO): there is no memory at address 0.
const std::string failingFile = "/proc/self/mem";

const std::string square = FixtureModels::UnitSquare();
const std::vector<double> squarePoints{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const std::vector<PlaneRecord> squarePlanes{{7, {0, 1, 2}}, {8, {0, 2, 3}}};

int VisibleProgressWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QProgressBar*>() != nullptr)
            ++count;
    return count;
}

// With onThreads the file is read on threads of the read's own, as where there is a second
// processor, the window following the read; otherwise as on one processor, on this
// thread, which steps the window itself.
int Load(FstShape& shape, const std::string& path, bool onThreads) {
    std::optional<OneProcessor> one;
    if (!onThreads)
        one.emplace();
    return shape.LoadFsd(path);
}

template <class Row>
std::string BothWaysName(const testing::TestParamInfo<std::tuple<Row, bool>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_OnThreads" : "");
}

struct LoadRow {
    const char* name;
    std::string bytes;
    std::vector<double> points;
    std::vector<PlaneRecord> planes;
    bool endsEarly = false;  // the user is told that the file ends early
    std::string afterHole = {};  // when given, written after a hole of a terabyte
};

class LoadFsdTest : public testing::TestWithParam<std::tuple<LoadRow, bool>> {};

// Over a model loaded before, which no part of the row's file may leave behind.
TEST_P(LoadFsdTest, ReadsPointsAndPlanes) {
    const auto& [row, onThreads] = GetParam();
    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
    shape.LoadFsd(dir.Write("before.fsd", "1 FSTShape\n1\n0\n1\n9 9 9\n1\n9 1 0\n"));
    const std::string path = dir.Write("shape.fsd", row.bytes);
    if (!row.afterHole.empty()) {
        ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
        std::ofstream(path, std::ios::app) << row.afterHole;
    }
    EXPECT_EQ(Load(shape, path, onThreads), static_cast<int>(row.points.size() / 3));
    EXPECT_EQ(Points(shape), row.points);
    EXPECT_EQ(Planes(shape), row.planes);
    const std::vector<std::string> endsEarly{"File " + dir.Path("shape.fsd") + " ends early!"};
    EXPECT_EQ(watcher.closer.Texts(), row.endsEarly ? endsEarly : std::vector<std::string>{});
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
    LoadRow{"EndsEarlyInCoordinates", "1 FSTShape\n1\n0\n2\n1 2 3\n4\n", {1, 2, 3}, {}, true},
    LoadRow{"EndsEarlyWithoutLineEndInCoordinates", "1 FSTShape\n1\n0\n2\n1 2 3\n4", {1, 2, 3}, {}, true},
    LoadRow{"EndsBeforeThePlaneCount", square.substr(0, square.find("2\n7")), squarePoints, {}, true},
    LoadRow{"EndsInsideAPlane", square.substr(0, square.size() - 4), squarePoints, {{7, {0, 1, 2}}}, true},
    LoadRow{"EndsAfterAnAttribute", square.substr(0, square.size() - 9), squarePoints, {{7, {0, 1, 2}}}, true},
    // every further plane would be made of this count, each of 100000000 indices
    LoadRow{"LastCountWithoutLineEnd", "1 FSTShape\n1\n0\n1\n0 0 0\n100000000", {0, 0, 0}, {}, true},
    LoadRow{"EndsAfterThePointCount", "1 FSTShape\n1\n0\n100000000\n", {}, {}, true},
    LoadRow{"EndsBeforeThePointCount", "1 FSTShape\n1\n0\n", {}, {}, true},
    LoadRow{"EndsBeforeTheObjectCount", "1 FSTShape\n", {}, {}, true},
    LoadRow{"ExponentLettersAndSigns", "1 FSTShape\n1\n0\n1\n1d1 -2.5E-1 +3e0\n0\n", {10, -0.25, 3}, {}},
    LoadRow{"TabInsideAToken", "1 FSTShape\n1\n0\n1\n1\t2 3 4\n0\n", {1, 3, 4}, {}},
    LoadRow{"HugeObjectCountInACutOffFile", "1 FSTShape\n2000000000\n0\n1\n1 2 3\n1\n5 2 0 0",
            {1, 2, 3}, {{5, {0, 0}}}, true},
    LoadRow{"HugeObjectCountOnATokenTooLongToEnd",
            "1 FSTShape\n2000000000\n" + std::string(2000, '0') + " 1\n", {}, {}, true},
    LoadRow{"IndicesStoredAsRead", "1 FSTShape\n1\n0\n1\n0 0 0\n1\n-9 3 5 -1 99\n",
            {0, 0, 0}, {{-9, {5, -1, 99}}}},
    // Counts beyond any memory that the file does not back: nothing is set aside for them.
    LoadRow{"PointsBeyondAnyMemoryInAShortFile", "1 FSTShape\n1\n0\n2000000000\n1 2 3\n", {1, 2, 3}, {}, true},
    LoadRow{"PointCountSaturatedInAnEmptyObject", "1 FSTShape\n1\n0\n99999999999999\n", {}, {}, true},
    LoadRow{"PlanesBeyondAnyMemoryInAShortFile", "1 FSTShape\n1\n0\n1\n1 2 3\n2000000000\n4 1 0\n", {1, 2, 3},
            {{4, {0}}}, true},
    // The indices of a plane stop at the end of the file, whatever its count claims.
    LoadRow{"PlaneOfTwoBillionIndicesInAShortFile", "1 FSTShape\n1\n0\n1\n1 2 3\n1\n0 2000000000 0 0 0",
            {1, 2, 3}, {}, true},
    // A hole holds nothing: the file ends where it begins, whatever follows it.
    LoadRow{"HoleInsideTheLastPlane", square.substr(0, square.size() - 4), squarePoints, {{7, {0, 1, 2}}}, true,
            "0 2 3\n"},
    LoadRow{"HoleAfterAHundredMillionPlanesAndAVertexCount", "1 FSTShape\n1\n0\n1\n1 2 3\n100000000\n1000",
            {1, 2, 3}, {}, true, "\n0 3 0 0 0\n"},
    LoadRow{"HoleAfterAHundredMillionPointsAndADigit", "1 FSTShape\n1\n0\n100000000\n5", {}, {}, true,
            " 1 2\n1\n0 3 0 0 0\n"}};

INSTANTIATE_TEST_SUITE_P(Rows, LoadFsdTest, testing::Combine(testing::ValuesIn(loadRows), testing::Bool()),
                         BothWaysName<LoadRow>);

struct RejectRow {
    const char* name;
    std::string bytes;
};

class NotFstFileTest : public testing::TestWithParam<RejectRow> {};

TEST_P(NotFstFileTest, TellsTheUserAndKeepsTheShape) {
    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
    shape.LoadFsd(dir.Write("square.fsd", square));
    // Compared as an address afterwards: the refusal must leave the array itself in place, not
    // only equal values.
    const double* points = shape.points;
    const std::string path = dir.Write("other.fsd", GetParam().bytes);
    EXPECT_EQ(shape.LoadFsd(path), 0);
    EXPECT_EQ(watcher.closer.Texts(), std::vector<std::string>{"File " + path + " is not FST file!"});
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
    RowName());

TEST(LoadFsdTest, NoObjectsLeaveTheShapeAsItWas) {
    for (bool onThreads : {false, true}) {
        ScratchFolder dir;
        FstShape shape;
        shape.LoadFsd(dir.Write("square.fsd", square));
        const double* points = shape.points;
        EXPECT_EQ(Load(shape, dir.Write("none.fsd", "1 FSTShape\n0\n"), onThreads), 4);
        EXPECT_EQ(Load(shape, dir.Write("negative.fsd", "1 FSTShape\n-2\n0\n1\n5 5 5\n0\n"), onThreads), 4);
        EXPECT_EQ(shape.points, points);
        EXPECT_EQ(Planes(shape), squarePlanes);
    }
}

TEST(LoadFsdTest, MissingFileIsSkippedWithoutMessage) {
    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
    EXPECT_EQ(shape.LoadFsd(dir.Path("missing.fsd")), 0);
    // A message box still waiting in the event queue would open here, so the empty list below also
    // rules out one that was only posted.
    QApplication::processEvents();
    EXPECT_TRUE(watcher.closer.boxes.empty());
    EXPECT_EQ(shape.pointCount, 0);
    EXPECT_EQ(VisibleProgressWindows(), 0);
}

// The program says how it speaks, not the process: with a console voice set, a load in a
// process that has windows makes none and tells its message as a line after the name.
TEST(LoadFsdTest, SpeaksAsTheProgramsVoiceSays) {
    ScratchFolder dir;
    WindowWatcher watcher;
    Voice& windows = Voice::Program();
    ConsoleVoice console("vantiro-render");
    Voice::Set(console);
    FstShape shape;
    testing::internal::CaptureStderr();
    EXPECT_EQ(shape.LoadFsd(dir.Write("text.fsd", "plain text\n")), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    Voice::Set(windows);
    QApplication::processEvents();
    EXPECT_EQ(told, "vantiro-render: File " + dir.Path("text.fsd") + " is not FST file!\n");
    EXPECT_TRUE(watcher.closer.boxes.empty());
    EXPECT_TRUE(watcher.captions.empty());
    EXPECT_EQ(VisibleProgressWindows(), 0);
}

// Special files are not read: a FIFO would block the open, a device never end.
TEST(LoadFsdTest, OnlyRegularFilesAreReadAndNoneBlocks) {
    ScratchFolder dir;
    ASSERT_EQ(::mkfifo(dir.Path("fifo.fsd").c_str(), 0600), 0);
    for (const std::string& path : {dir.Path("fifo.fsd"), dir.root.string(), std::string("/dev/zero")}) {
        WindowWatcher watcher;
        FstShape shape;
        shape.LoadFsd(dir.Write("square.fsd", square));
        EXPECT_EQ(shape.LoadFsd(path), 0) << path;
        EXPECT_TRUE(watcher.closer.Texts().empty()) << path;
        EXPECT_EQ(Planes(shape), squarePlanes) << path;
    }
}

TEST(LoadFsdTest, ReadErrorReachesTheCallerAndClosesTheWindow) {
    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
    shape.LoadFsd(dir.Write("square.fsd", square));
    // The file counts as regular, so it gets past the check that skips special files and fails in
    // the reading itself. The exception must leave the square untouched and close the progress
    // window on its way out.
    EXPECT_THROW(shape.LoadFsd(failingFile), FileError);
    EXPECT_EQ(VisibleProgressWindows(), 0);
    EXPECT_TRUE(watcher.closer.boxes.empty());
    EXPECT_EQ(Points(shape), squarePoints);
}

// A model of the given size with zero coordinates and single-vertex planes.
std::string Model(int points, int planes) {
    std::string text = "1 FSTShape\n1\n0\n" + std::to_string(points) + "\n";
    // No coordinate may be 0 here, because StepsFollowTheItemIndices counts the leading non-zero
    // values to see how far the read has got.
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
    // Both ends are included: positions 1 to 29 give 29 samples, 1 to 1 a single one.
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

// The window follows the read's threads only where there is a second processor to run them.
class LoadFsdProgressTest : public testing::TestWithParam<std::tuple<ProgressRow, bool>> {
protected:
    void SetUp() override {
        if (std::get<1>(GetParam()) && Processors::Available() < 2)
            GTEST_SKIP() << "one processor: the read has no threads of its own here";
    }
};

// The captions in order, each once where it repeats.
std::vector<std::string> Captions(const Samples& samples) {
    std::vector<std::string> captions;
    // Only neighbours are merged, so a caption that comes back later is listed again: the samples
    // of TwoObjects give four captions, not two.
    for (const WindowWatcher::Sample& sample : samples)
        if (captions.empty() || captions.back() != sample.caption)
            captions.push_back(sample.caption);
    return captions;
}

// Whether every caption of part comes in whole, in the same order.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    // The position never goes back, so {A, C} is in order within {A, B, C} and {C, A} is not. An
    // empty part is in order within anything, which is why the caller first requires that there
    // are samples.
    std::size_t at = 0;
    for (const std::string& caption : part) {
        while (at < whole.size() && whole[at] != caption)
            ++at;
        if (at == whole.size())
            return false;
    }
    return true;
}

// Each sample is one pump: the watcher looks whenever events are handled. On threads,
// the window follows the read's latest state while the load waits: its captions come in
// the same order, starting from the template's, and it ends where the read ended.
TEST_P(LoadFsdProgressTest, StepsAndCaptionsOfTheProgressWindow) {
    const auto& [row, onThreads] = GetParam();
    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
    Load(shape, dir.Write("model.fsd", row.bytes), onThreads);
    if (!onThreads) {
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

// The steps follow from the counts: 30 values give 29, one for each after the first, while 3000
// values give 99, one for every 30. The end state is the bar after the last stage, 0 where that
// stage has no step. TwoObjects joins two models without their first 13 bytes, which are the first
// line and the object count of 1, under one header with a count of 2.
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

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Equal but for the last element, which may come from a token the cut shortened.
template <class T>
bool PrefixBarTheLast(const std::vector<T>& cut, const std::vector<T>& full) {
    // A cut inside 12 leaves 1, so {0, 5, 1} passes against {0, 5, 12}, while a difference before
    // the last element fails. The test for empty comes first because an empty vector has no end()
    // - 1.
    return cut.size() <= full.size() && (cut.empty() || std::equal(cut.begin(), cut.end() - 1, full.begin()));
}

class CutOffFileTest : public testing::TestWithParam<std::tuple<const char*, bool>> {};

// An example file cut at many places, as an interrupted copy leaves it: what is read is
// what the part holds, nothing is made up, and whenever something is missing the user is
// told.
TEST_P(CutOffFileTest, KeepsWhatIsCompleteAndTellsTheUser) {
    const auto& [example, onThreads] = GetParam();
    const std::string bytes = ReadBytes(std::string(VANTIRO_EXAMPLES "/") + example);
    ASSERT_EQ(bytes.rfind("1 FSTShape\n", 0), 0u);
    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape full;
    full.LoadFsd(dir.Write("full.fsd", bytes));
    const std::vector<double> fullPoints = Points(full);
    const std::vector<PlaneRecord> fullPlanes = Planes(full);
    const std::size_t stride = bytes.size() / 150 + 1;
    for (std::size_t size = 0; size < bytes.size(); size += size + 64 >= bytes.size() ? 1 : stride) {
        const std::string path = dir.Write("cut.fsd", bytes.substr(0, size));
        watcher.closer.boxes.clear();
        FstShape shape;
        Load(shape, path, onThreads);
        const std::vector<PlaneRecord> planes = Planes(shape);
        ASSERT_TRUE(PrefixBarTheLast(Points(shape), fullPoints)) << "cut at " << size;
        ASSERT_TRUE(PrefixBarTheLast(planes, fullPlanes)) << "cut at " << size;
        if (!planes.empty()) {
            ASSERT_EQ(planes.back().vertices.size(), fullPlanes[planes.size() - 1].vertices.size()) << "cut at " << size;
        }
        const bool missing = shape.pointCount < full.pointCount || shape.planeCount < full.planeCount;
        std::vector<std::string> expected;
        if (size < std::string("1 FSTShape\n").size())
            expected.push_back("File " + path + " is not FST file!");
        else if (missing)
            expected.push_back("File " + path + " ends early!");
        ASSERT_EQ(watcher.closer.Texts(), expected) << "cut at " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, CutOffFileTest,
                         testing::Combine(testing::Values("cube.fsd", "globe.fsd"), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(0, name.find('.'));
                             return name + (std::get<1>(info.param) ? "_OnThreads" : "");
                         });

// The bar steps after the values with index 31, 61, .. and the planes with index 11, 21, ..:
// seen in the shape that the reader fills, read into here with LoadFsd's window.
TEST(LoadFsdTest, StepsFollowTheItemIndices) {
    ScratchFolder dir;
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
    FstTokenReader reader;
    ASSERT_EQ(reader.Open(dir.Write("model.fsd", Model(1000, 1000))), 1);
    reader.ReadLine();
    const std::unique_ptr<Progress> progress = FstShape::ShowProgress();
    shape.ReadObjects(reader, *progress);
    ASSERT_EQ(lastValues.size(), 99u);
    ASSERT_EQ(lastPlanes.size(), 99u);
    for (int k = 0; k < 99; ++k) {
        EXPECT_EQ(lastValues[k], 31 + 30 * k);
        EXPECT_EQ(lastPlanes[k], 11 + 10 * k);
    }
}

}  // namespace
