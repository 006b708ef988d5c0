#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "FstShape.h"
#include "ModelRead.h"
#include "OneProcessor.h"
#include "Processors.h"
#include "ProcessReads.h"
#include "Progress.h"
#include "ScratchFolder.h"
#include "ShapeAllocator.h"
#include "WindowWatcher.h"

namespace {

const std::string fsd = "1 FSTShape\n1\n0\n2\n1 2 3 4 5 6\n1\n7 2 0 1\n";
const std::string tx = "image.png\n1\n1 2 3 4 5 6\n";

std::array<double, 6> Record(const PlaneTexCoords& c) {
    return {c.s1, c.t1, c.s2, c.t2, c.s3, c.t3};
}

// Bytes the heap holds in use, large blocks included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct ReadFixture {
    // Writes the model's files that are given (not empty) and returns its base name.
    std::string Model(const std::string& fsdBytes, const std::string& txBytes) {
        if (!fsdBytes.empty())
            dir.Write("model.fsd", fsdBytes);
        if (!txBytes.empty())
            dir.Write("model.tx", txBytes);
        return dir.Path("model");
    }

    // The read of the model's files that base names.
    std::unique_ptr<ModelRead> Read(const std::string& base) {
        return std::make_unique<ModelRead>(base + ".fsd", base + ".tx");
    }

    // The shape taken from the read, its progress on a window of the taker's.
    ModelRead::ShapeFound TakeShape(ModelRead& read) {
        const std::unique_ptr<Progress> window = FstShape::ShowProgress();
        return read.TakeShape(shape, *window);
    }

    ScratchFolder dir;
    WindowWatcher watcher;
    FstShape shape;
};

// The read has threads of its own only where there is a second processor.
void SkipOnOneProcessor() {
    if (Processors::Available() < 2)
        GTEST_SKIP() << "one processor: the read has no threads of its own here";
}

// Each case runs where the read has threads of its own, and on one processor, where it
// runs on the taker's thread.
struct ModelReadTest : ReadFixture, testing::TestWithParam<bool> {
    void SetUp() override {
        if (!GetParam())
            SkipOnOneProcessor();
    }
    std::unique_ptr<ModelRead> Read(const std::string& base) {
        std::optional<OneProcessor> one;
        if (GetParam())
            one.emplace();
        return ReadFixture::Read(base);
    }
};

struct ModelReadFileTest : ReadFixture, testing::Test {
    void SetUp() override { SkipOnOneProcessor(); }
};

INSTANTIATE_TEST_SUITE_P(Ways, ModelReadTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "OnTheTakersThread" : "OnThreadsOfItsOwn");
});

// The shape first, its progress shown on a window of the load; then the plane lines'
// numbers as they stand, for the count of the shape only, and once.
TEST_P(ModelReadTest, TakesTheShapeThenTheNumbers) {
    const std::unique_ptr<ModelRead> read = Read(Model(fsd, tx));
    const ModelRead::ShapeFound found = TakeShape(*read);
    EXPECT_TRUE(found.fst && found.taken);
    EXPECT_TRUE(found.messages.empty());
    ASSERT_FALSE(watcher.captions.empty());
    EXPECT_EQ(watcher.captions.back().text, "Loading 1 triangles..");
    EXPECT_EQ(std::vector<double>(shape.points, shape.points + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(shape.planeCount, 1);
    EXPECT_EQ(shape.planes[0]->attribute, 7);
    EXPECT_EQ(std::vector<int>(shape.planes[0]->vertices, shape.planes[0]->vertices + 2), (std::vector<int>{0, 1}));
    ASSERT_TRUE(read->Head().opened);
    EXPECT_EQ(read->Head().imageName, "image.png");
    EXPECT_EQ(read->Count(), 1);
    EXPECT_EQ(read->TakeNumbers(2), nullptr);
    PlaneTexCoords* numbers = read->TakeNumbers(1);
    // On the taker's thread the lines are the taker's to read.
    if (GetParam()) {
        EXPECT_EQ(numbers, nullptr);
        EXPECT_EQ(read->PlaneLines().ReadLine(), "1 2 3 4 5 6");
        return;
    }
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(Record(numbers[0]), (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(read->TakeNumbers(1), nullptr);
    ShapeAllocator::Release(numbers);
    EXPECT_TRUE(watcher.closer.Texts().empty());
}

// A shape file that ends early is taken as read: the complete planes of the object it ends
// in, the numbers for them, and the message for the taker to show.
TEST_P(ModelReadTest, AShapeThatEndsEarlyIsTakenWithTheMessage) {
    const std::string base = Model("1 FSTShape\n1\n0\n2\n1 2 3 4 5 6\n2\n7 2 0 1\n3 2 0", tx);
    const std::unique_ptr<ModelRead> read = Read(base);
    const ModelRead::ShapeFound found = TakeShape(*read);
    EXPECT_TRUE(found.taken);
    EXPECT_EQ(found.messages, std::vector<std::string>{"File " + base + ".fsd ends early!"});
    EXPECT_TRUE(watcher.closer.Texts().empty());
    EXPECT_EQ(shape.pointCount, 2);
    ASSERT_EQ(shape.planeCount, 1);
    read->Head();
    PlaneTexCoords* numbers = read->TakeNumbers(1);
    EXPECT_EQ(numbers != nullptr, !GetParam());
    ShapeAllocator::Release(numbers);
}

// A model large enough for its shape to be read in parts where there are processors to
// spare: the shape is the one read token by token, and each .tx record is in its place.
TEST_F(ModelReadFileTest, ALargeModelIsReadInPartsAsTokenByToken) {
    constexpr int points = 300000;
    constexpr int planes = 200000;
    std::string shapeText = "1 FSTShape\n1\n0\n" + std::to_string(points) + "\n";
    for (int k = 0; k < points; ++k)
        shapeText += std::to_string(k) + ".25 0.5 -" + std::to_string(k % 977) + "\n";
    shapeText += std::to_string(planes) + "\n";
    std::string txText = "image.png\n" + std::to_string(planes) + "\n";
    for (int i = 0; i < planes; ++i) {
        shapeText += std::to_string(i % 5) + " 3 " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                     std::to_string(i + 2) + "\n";
        txText += std::to_string(i) + " 1 2 3 4 " + std::to_string(-i) + "\n";
    }
    const std::string base = Model(shapeText, txText);
    const std::unique_ptr<ModelRead> read = Read(base);
    ASSERT_TRUE(TakeShape(*read).taken);
    FstShape loaded;
    {
        OneProcessor one;
        ASSERT_EQ(loaded.LoadFsd(base + ".fsd"), points);
    }
    EXPECT_EQ(std::vector<double>(shape.points, shape.points + 3 * points),
              std::vector<double>(loaded.points, loaded.points + 3 * points));
    ASSERT_EQ(shape.planeCount, planes);
    for (int j = 0; j < planes; ++j) {
        const Plane& a = *shape.planes[j];
        const Plane& b = *loaded.planes[j];
        ASSERT_EQ(std::vector<int>({a.attribute, a.vertexCount, a.vertices[0], a.vertices[1], a.vertices[2]}),
                  std::vector<int>({b.attribute, b.vertexCount, b.vertices[0], b.vertices[1], b.vertices[2]}))
            << "plane " << j;
    }
    read->Head();
    PlaneTexCoords* numbers = read->TakeNumbers(planes);
    ASSERT_NE(numbers, nullptr);
    for (int i = 0; i < planes; ++i)
        ASSERT_EQ(Record(numbers[i]), (std::array<double, 6>{double(i), 1, 2, 3, 4, -double(i)})) << "line " << i;
    ShapeAllocator::Release(numbers);
}

// The wait for the .tx numbers handles the windows' events as the wait for the shape does,
// so that the window answers (Escape, the close box) however long the read takes: here
// 256 MB of empty lines after the plane line, which the lines' count goes through.
TEST_F(ModelReadFileTest, TheWaitForTheNumbersHandlesEvents) {
    const std::string base = Model(fsd, tx + std::string(std::size_t{256} << 20, '\n'));
    const std::unique_ptr<ModelRead> read = Read(base);
    ASSERT_TRUE(TakeShape(*read).taken);
    read->Head();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point asked = Clock::now();
    Clock::time_point last = asked;
    Clock::duration longest{};
    int looks = 0;
    watcher.onLook = [&] {
        ++looks;
        longest = std::max(longest, Clock::now() - last);
        last = Clock::now();
    };
    PlaneTexCoords* numbers = read->TakeNumbers(1);
    longest = std::max(longest, Clock::now() - last);
    const Clock::duration whole = Clock::now() - asked;
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(Record(numbers[0]), (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    ShapeAllocator::Release(numbers);
    // Handled all through the wait, not once at its end, however busy the machine is.
    std::printf("%d looks in %lld ms, the longest gap %lld ms\n", looks,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(whole).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    EXPECT_GE(looks, 2);
    EXPECT_LT(longest, whole / 2);
}

// A .tx file with a hole after its plane lines and a line after the hole is read at once
// as the lines before the hole, however much the hole claims.
TEST_F(ModelReadFileTest, NumbersOfAFileWithAHoleInsideAreThoseBeforeIt) {
    const std::string base = Model(fsd, "");
    const std::string txPath = dir.Write("model.tx", tx);
    ASSERT_EQ(::truncate(txPath.c_str(), off_t{1} << 40), 0);
    std::ofstream(txPath, std::ios::app) << "9 9 9 9 9 9\n";
    const std::uint64_t before = ProcessReads::Bytes();
    const std::unique_ptr<ModelRead> read = Read(base);
    ASSERT_TRUE(TakeShape(*read).taken);
    read->Head();
    PlaneTexCoords* numbers = read->TakeNumbers(1);
    EXPECT_LT(ProcessReads::Bytes() - before, std::uint64_t{64} << 20);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(Record(numbers[0]), (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    ShapeAllocator::Release(numbers);
}

struct NothingTakenRow {
    const char* name;
    std::string fsd;  // empty: no such file
    bool folder;      // the .fsd is a folder
    bool fst;
    std::vector<std::string> messages;  // with @ for the .fsd's path
};

struct NothingTakenTest : ReadFixture, testing::TestWithParam<NothingTakenRow> {};

// A shape file that gives no shape leaves the taker's shape as it was, with what the read
// found, and no .tx numbers for a shape it did not read.
TEST_P(NothingTakenTest, TheShapeStaysAsItWas) {
    const std::string base = Model(GetParam().fsd, tx);
    if (GetParam().folder)
        std::filesystem::create_directory(base + ".fsd");
    const std::unique_ptr<ModelRead> read = Read(base);
    const ModelRead::ShapeFound found = TakeShape(*read);
    EXPECT_FALSE(found.taken);
    EXPECT_EQ(found.fst, GetParam().fst);
    std::vector<std::string> messages = GetParam().messages;
    for (std::string& text : messages)
        text.replace(text.find('@'), 1, base + ".fsd");
    EXPECT_EQ(found.messages, messages);
    EXPECT_EQ(shape.points, nullptr);
    EXPECT_EQ(shape.planeCount, 0);
    read->Head();
    EXPECT_EQ(read->TakeNumbers(1), nullptr);
    EXPECT_TRUE(watcher.closer.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, NothingTakenTest, testing::Values(
    NothingTakenRow{"NoFstFile", "2 FSTShape\n1\n0\n0\n0\n", false, false, {"File @ is not FST file!"}},
    NothingTakenRow{"NoObject", "1 FSTShape\n0\n", false, true, {}},
    NothingTakenRow{"Folder", "", true, false, {}},
    NothingTakenRow{"Missing", "", false, false, {}}),
    [](const testing::TestParamInfo<NothingTakenRow>& info) { return std::string(info.param.name); });

// A .tx file that claims far more planes than the shape has: nothing is set aside for
// them: the taker compares the count before the lines are read.
TEST_P(ModelReadTest, NothingAllocatedForACountThatDoesNotMatch) {
    const std::size_t before = HeapInUse();
    const std::unique_ptr<ModelRead> read = Read(Model("1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n1\n0 3 0 1 2\n",
                               "image.png\n100000000\n0 0 1 0 0 1\n1 1 1 1 1 1\n2 2 2 2 2 2\n"));
    ASSERT_TRUE(TakeShape(*read).taken);
    EXPECT_EQ(read->Head().imageName, "image.png");
    EXPECT_EQ(read->Count(), 100000000);
    EXPECT_EQ(read->TakeNumbers(1), nullptr);
    EXPECT_LT(HeapInUse(), before + (16 << 20));
}

// A million objects of one point each, every one with its captions and bar positions:
// the read keeps their latest state, not every call.
TEST_F(ModelReadFileTest, MemoryDoesNotGrowWithTheProgressCalls) {
    std::string text = "1 FSTShape\n1000000\n";
    for (int k = 0; k < 1000000; ++k)
        text += "0\n1\n1 2 3\n0\n";
    const std::string base = Model(text, "");
    const std::size_t before = HeapInUse();
    std::size_t largest = before;
    watcher.onLook = [&] { largest = std::max(largest, HeapInUse()); };
    const std::unique_ptr<ModelRead> read = Read(base);
    ASSERT_TRUE(TakeShape(*read).taken);
    EXPECT_LT(largest, before + (16 << 20));
    EXPECT_EQ(std::vector<double>(shape.points, shape.points + 3), (std::vector<double>{1, 2, 3}));
}

}  // namespace
