/*
 * Compares PlaneLineReader::Read, which fills an array of records from a byte range of a .tx file
 * using several parts, with a plain loop over LineFile and FstShape::ReadTexCoordLine. Each test
 * writes its file into a scratch folder, and the range starts right after the two header lines,
 * the image name and the count. The table varies line ends, line lengths and the number of lines
 * against the count; the last two tests cover a range beyond the file's end, a stop flag and a
 * missing file.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "FstShape.h"
#include "LineFile.h"
#include "PlaneLineReader.h"
#include "RowName.h"
#include "ScratchFolder.h"

// Read in parts, the plane lines give the records that one reader going through them
// line by line gives, wherever the parts' bounds fall.
namespace {

std::array<double, 6> Values(const PlaneTexCoords& c) {
    return {c.s1, c.t1, c.s2, c.t2, c.s3, c.t3};
}

// count records of the lines after the first two, read one after the other.
std::vector<std::array<double, 6>> ReadInTurn(const std::string& path, int count) {
    LineFile file;
    EXPECT_TRUE(file.Open(path));
    // Steps over the image name and the count, so the first record comes from the first plane
    // line.
    file.ReadLine();
    file.ReadLine();
    std::vector<std::array<double, 6>> records;
    std::string storage;
    // The count may exceed the lines there are. Reading then goes on at the end of the file, and
    // what that gives is expected of the parts too.
    for (int i = 0; i < count; ++i)
        records.push_back(Values(FstShape::ReadTexCoordLine(file.ReadLine(storage))));
    return records;
}

std::string Lines(int count, const std::string& end) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 9) + ".25 1 2 3 -" + std::to_string(i) + end;
    return text;
}

struct Row {
    std::string name;
    std::string lines;  // after the image name and the count
    int count;
};

// The count need not match the lines: 60 records are asked of 25 lines, and 13 of 200. The long
// line has 200004 bytes before its end, far more than its neighbours, so bounds between parts can
// fall inside it.
const Row rows[] = {
    {"LfEnds", Lines(300, "\n"), 300},
    {"CrLfEnds", Lines(300, "\r\n"), 300},
    {"NoEndAfterTheLastLine", Lines(40, "\n") + "7 7 7 7 7 7", 41},
    {"FewerLinesThanTheCount", Lines(25, "\n"), 60},
    {"MoreLinesThanTheCount", Lines(200, "\n"), 13},
    {"EmptyLinesAmongThem", "\n\n1 2 3 4 5 6\n\n\n2 2 2 2 2 2\n\n", 9},
    {"OneByteLines", std::string(500, '\n'), 500},
    {"ZeroBytesAndCarriageReturnsInside", Lines(30, "\n") + "1\r2 3\0 4 5 6\n" + Lines(30, "\r\n"), 61},
    {"LineLongerThanTheBuffer", Lines(10, "\n") + "5 " + std::string(200000, '6') + " 7\n" + Lines(10, "\n"), 21},
    {"NoLines", "", 4},
};

struct PlaneLineReaderTest : testing::TestWithParam<Row> {};

TEST_P(PlaneLineReaderTest, GivesTheRecordsOfOneReaderInTurn) {
    const Row& row = GetParam();
    ScratchFolder dir;
    const std::string header = "image.png\n" + std::to_string(row.count) + "\n";
    const std::string path = dir.Write("model.tx", header + row.lines);
    const std::vector<std::array<double, 6>> expected = ReadInTurn(path, row.count);
    const std::atomic<bool> stop = false;
    // 64 is more than the records of several rows, so some parts may have nothing to read.
    for (int parts : {1, 2, 3, 4, 7, 64}) {
        // A new array for each number of parts, so that records left by the run before cannot hide
        // a missing one.
        std::vector<PlaneTexCoords> records(static_cast<std::size_t>(row.count), PlaneTexCoords{});
        ASSERT_TRUE(PlaneLineReader::Read(path, static_cast<off_t>(header.size()),
                                          static_cast<off_t>(header.size() + row.lines.size()), row.count,
                                          parts, records.data(), stop))
            << parts << " parts";
        for (int i = 0; i < row.count; ++i)
            ASSERT_EQ(Values(records[i]), expected[i]) << "line " << i << " of " << parts << " parts";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PlaneLineReaderTest, testing::ValuesIn(rows), RowName());

// A file that has become shorter than the size given ends the parts at its end.
TEST(PlaneLineReader, EndsAtTheEndOfAShorterFile) {
    ScratchFolder dir;
    const std::string path = dir.Write("model.tx", "image.png\n50\n" + Lines(40, "\n"));
    const std::vector<std::array<double, 6>> expected = ReadInTurn(path, 50);
    std::vector<PlaneTexCoords> records(50);
    const std::atomic<bool> stop = false;
    // The header takes 13 bytes, 10 for the name's line and 3 for the count's. The end given,
    // 1048576, lies far beyond the file, and the last 10 of the 50 records have no line.
    ASSERT_TRUE(PlaneLineReader::Read(path, 13, 1 << 20, 50, 3, records.data(), stop));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Values(records[i]), expected[i]) << "line " << i;
}

TEST(PlaneLineReader, FailsWhenStoppedOrTheFileIsGone) {
    ScratchFolder dir;
    const std::string path = dir.Write("model.tx", "image.png\n300\n" + Lines(300, "\n"));
    std::vector<PlaneTexCoords> records(300);
    // Set before the call, so Read must report failure although the file is there and complete.
    const std::atomic<bool> stop = true;
    EXPECT_FALSE(PlaneLineReader::Read(path, 14, 1 << 20, 300, 3, records.data(), stop));
    // With the flag off, only the missing file can make this call fail.
    const std::atomic<bool> go = false;
    EXPECT_FALSE(PlaneLineReader::Read(dir.Path("missing.tx"), 14, 1 << 20, 300, 3, records.data(), go));
}

}  // namespace
