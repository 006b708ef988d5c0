/*
 * Reads each file of a table through FstShape, first without a parts reader for the expected
 * result, then with one for every pairing of chunk size and thread count, and compares plain
 * copies of the results. Equal results alone would not show which reader did the work, so files of
 * one object also go straight to the parts reader, whose acceptance must match the row. A last
 * test covers a set stop flag, a missing file and a size larger than the file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "FixtureModels.h"
#include "FsdPartsReader.h"
#include "FstShape.h"
#include "FstTokenReader.h"
#include "PlanePool.h"
#include "ProgDlg.h"
#include "RowName.h"
#include "ScratchFolder.h"

// Read with the last object in parts, a shape file gives the shape, the object count and
// the end-of-file state that reading it token by token gives, wherever the chunks' bounds
// fall and on any number of threads; the files the parts reader cannot read alike it
// refuses, and they are read token by token.
namespace {

// Copied out of the shape, which is gone when ReadObjects returns, into vectors that compare by
// value.
struct Read {
    int objects = 0;
    bool overrun = false;
    std::vector<double> points;
    std::vector<std::vector<int>> planes;  // attribute, vertex count, indices
};

// A null parts gives the token by token read that serves as the reference. The title line has to
// be consumed first, since the shape's own reading starts at the object count.
Read ReadObjects(const std::string& path, FsdPartsReader* parts) {
    FstShape shape;
    FstTokenReader reader;
    ProgDlg progress;
    progress.Create();  // hidden
    EXPECT_EQ(reader.Open(path), 1);
    EXPECT_EQ(reader.ReadLine(), "1 FSTShape");
    Read read;
    read.objects = shape.ReadObjects<Progress>(reader, progress, parts);
    read.overrun = reader.Overrun();
    read.points.assign(shape.points, shape.points + 3 * shape.pointCount);
    for (int j = 0; j < shape.planeCount; ++j) {
        const Plane& plane = *shape.planes[j];
        std::vector<int> fields = {plane.attribute, plane.vertexCount};
        fields.insert(fields.end(), plane.vertices, plane.vertices + plane.vertexCount);
        read.planes.push_back(fields);
    }
    return read;
}

// Whether the parts reader takes the only object of the file, read straight into arrays.
bool Takes(const std::string& path, FsdPartsReader& parts) {
    // Steps over the title, the object count and the number after it, so that the next integer is
    // the point count and the token offset belongs to it.
    FstTokenReader reader;
    EXPECT_EQ(reader.Open(path), 1);
    reader.ReadLine();
    reader.ReadInt();
    reader.ReadInt();
    const int count = reader.ReadInt();
    // Refusal can come at either step: here as an empty layout, or below as false from Convert.
    // The arrays can be sized only after this step, because the plane count comes from the layout.
    const std::optional<FsdPartsReader::Layout> layout = parts.Count(reader.TokenOffset(), count);
    if (!layout)
        return false;
    std::vector<double> points(3 * static_cast<std::size_t>(count));
    std::vector<Plane*> planes(static_cast<std::size_t>(layout->planeCount));
    PlanePool pool;
    return parts.Convert(*layout, points.data(), planes.data(), pool.AllocateRun(layout->planeCount, 3));
}

// Every object starts with a number of its own before its points, which the first object of a row
// spells out in its text.
std::string Object(const std::string& points, const std::string& planes) {
    return "0\n" + points + planes;
}

// Must stay above rows, which copies it while being initialised: objects at namespace scope in one
// source file are initialised in the order they are defined.
const std::string square = FixtureModels::UnitSquareObject();

struct Row {
    std::string name;
    std::string file;
    bool taken;  // by the parts reader; only looked at for files of one object
};

// Rows come in near pairs that mark the limits: 300 spaces after the object are taken but 200
// before a token inside it are not, and a file may end right after its last index but not right
// after its plane count. 2147483648 is one more than a 32-bit int holds, and 1e400 and 1e-400 lie
// outside the range of a double.
const Row rows[] = {
    {"Triangles", "1 FSTShape\n1\n0\n" + square, true},
    {"CrLfEndsAndSpaces", "1 FSTShape\r\n1\r\n0\r\n3\r\n  1 2 3 \r\n4 5 6\r\n7  8 9\r\n1\r\n0 3 0 1 2\r\n", true},
    {"EveryFormOfNumber", "1 FSTShape\n1\n0\n3\n-1.5 +2.25 1e3\n.5 1.5d2 -0\n007 1e400 1e-400\n1\n-4 3 2147483648 -1 +2\n",
     true},
    {"NoEndAfterTheLastToken", "1 FSTShape\n1\n0\n1\n1 2 3\n1\n5 3 0 0 0", true},
    {"TokensAfterTheObject", "1 FSTShape\n1\n0\n" + square + "junk\t" + std::string(300, ' ') + "x", true},
    {"AnEmptyObject", "1 FSTShape\n1\n0\n0\n0\n", true},
    {"TwoObjects", "1 FSTShape\n2\n0\n2\n1 1 1\n2 2 2\n1\n3 3 0 1 1\n" + Object(square, ""), false},
    {"AQuad", "1 FSTShape\n1\n0\n4\n0 0 0 1 0 0 1 1 0 0 1 0\n1\n7 4 0 1 2 3\n", false},
    {"ATokenThatIsNoNumberToItsEnd", "1 FSTShape\n1\n0\n2\n1 2 3x\n4 5 6\n1\n0 3 0 1 1\n", false},
    {"AnIndexWithAFraction", "1 FSTShape\n1\n0\n3\n1 2 3 4 5 6 7 8 9\n1\n0 3 0 1.0 2\n", false},
    {"ATabInAToken", "1 FSTShape\n1\n0\n1\n1\t2 3 4\n0\n", false},
    {"InfinityInWords", "1 FSTShape\n1\n0\n1\ninf 1 2\n0\n", false},
    {"ManySeparatorsBeforeAToken", "1 FSTShape\n1\n0\n2\n1 2 3" + std::string(200, ' ') + "4 5 6\n1\n0 3 0 1 1\n", false},
    {"ALongToken", "1 FSTShape\n1\n0\n1\n1 2 " + std::string(100, '3') + "\n0\n", false},
    {"AZeroByteAfterTheObject", "1 FSTShape\n1\n0\n" + square + std::string(1, '\0') + "\n", false},
    {"FewerPlanesThanTheCount", "1 FSTShape\n1\n0\n2\n1 2 3 4 5 6\n3\n0 3 0 1 1\n0 3 1 1", false},
    {"FewerPointsThanTheCount", "1 FSTShape\n1\n0\n5\n1 2 3 4 5 6\n", false},
    {"ThePlaneCountAtTheEnd", "1 FSTShape\n1\n0\n1\n1 2 3\n0", false},
};

struct FsdPartsReaderTest : testing::TestWithParam<Row> {};

TEST_P(FsdPartsReaderTest, ReadsAsTheTokenReaderOrRefuses) {
    const Row& row = GetParam();
    ScratchFolder dir;
    const std::string path = dir.Write("model.fsd", row.file);
    const Read expected = ReadObjects(path, nullptr);
    const std::atomic<bool> stop = false;
    const off_t size = static_cast<off_t>(row.file.size());
    // Chunks of 1 byte put a bound inside every longer token, while 1 << 20 bytes hold a whole
    // small file in one chunk.
    for (off_t chunk : {1, 2, 3, 5, 8, 13, 64, 1 << 20}) {
        for (int threads : {1, 3}) {
            SCOPED_TRACE(std::to_string(chunk) + "-byte chunks on " + std::to_string(threads) + " threads");
            FsdPartsReader parts(path, size, threads, chunk, stop);
            const Read read = ReadObjects(path, &parts);
            EXPECT_EQ(read.objects, expected.objects);
            EXPECT_EQ(read.overrun, expected.overrun);
            // Compares with ==, so a row whose points included a NaN would fail even if both reads
            // agreed.
            EXPECT_EQ(read.points, expected.points);
            EXPECT_EQ(read.planes, expected.planes);
            // Takes handles the first object as if it were the last, which is wrong for this row.
            // The test goes by the row's name, so renaming the row means changing it here too.
            if (row.name != "TwoObjects") {
                FsdPartsReader alone(path, size, threads, chunk, stop);
                EXPECT_EQ(Takes(path, alone), row.taken);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FsdPartsReaderTest, testing::ValuesIn(rows), RowName());

TEST(FsdPartsReader, RefusesWhenStoppedOrTheFileIsGoneOrShorter) {
    ScratchFolder dir;
    const std::string file = "1 FSTShape\n1\n0\n" + square;
    const std::string path = dir.Write("model.fsd", file);
    const off_t size = static_cast<off_t>(file.size());
    // Set before the reader exists; the Triangles row has the same contents and is taken, so the
    // refusal comes from the flag.
    const std::atomic<bool> stop = true;
    FsdPartsReader stopped(path, size, 2, 8, stop);
    EXPECT_FALSE(Takes(path, stopped));
    const std::atomic<bool> go = false;
    FsdPartsReader gone(dir.Path("missing.fsd"), size, 2, 8, go);
    // 15 is where the point count starts: 11 bytes of title line, then two lines of 2 bytes each.
    EXPECT_FALSE(gone.Count(15, 4));
    // Claims 100 bytes more than the file holds, as if it had shrunk after its size was taken.
    FsdPartsReader shorter(path, size + 100, 2, 8, go);
    EXPECT_FALSE(Takes(path, shorter));
}

}  // namespace
