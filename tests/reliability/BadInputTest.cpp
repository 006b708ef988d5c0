/*
 * Drops broken and unusual model, texture and image files on a running window and compares the
 * message boxes, the caption and the memory used with a table row. A row's make function writes
 * its files into a fresh folder and returns the path to drop. The example cube is loaded before
 * that, so that what stays of it can be told from what is new, and once more afterwards, to show
 * that the window still works. A second, smaller table holds negative counts, which end the whole
 * program and so run in a child process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FrameStats.h"
#include "PngFile.h"
#include "ProcessMemory.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "ViewerSession.h"

namespace {

namespace fs = std::filesystem;

// The expected caption also where the model cannot be opened, since the cube then stays the
// current object.
const std::string cubeCaption = "Object cube.fsd consists of 12 planes (8 points)";
// Three points and one plane, whose line gives the vertex count 3 and the indices 0, 1 and 2. The
// many.fsd row takes substr(12) of it: the header has 10 characters and a line end, the count 1 is
// the twelfth, so the rest starts at the line end after that count.
const std::string triangle = "1 FSTShape\n1\n0\n3\n0 0 0\n100 0 0\n0 100 0\n1\n0 3 0 1 2\n";
const std::string longName(10 << 20, 'x');

// A triangle whose .tx names the image given and has one plane line.
std::string Triangle(const ScratchFolder& folder, const std::string& base, const std::string& image,
                     const std::string& planeLine = "0 0 8 0 8 8") {
    // The image goes in as given, so a row may pass a full path or a bare name that has to be
    // found beside the .tx file.
    folder.Write(base + ".tx", image + "\n1\n" + planeLine + "\n");
    return folder.Write(base + ".fsd", triangle);
}

// Rows are filled by position: a new field belongs at the end, with a default, or the values of
// the existing rows shift.
struct BadInput {
    const char* name;
    // Writes the files and returns the path that is dropped on the window.
    std::function<std::string(const ScratchFolder&)> make;
    // The boxes in the order they come up; an empty list means that none may appear. Expand is run
    // over the texts first, as the folder's path is known only at run time.
    std::vector<std::string> messages;
    std::string caption;
    int textureWidth = -1;  // checked when not -1
    bool permissions = false;  // relies on permissions, which do not stop root from reading
    bool axesDrawn = false;  // the frame shows the red, green and blue axes
};

// Whether the frame holds pixels of the pure colour given (one of red, green and blue).
bool Shows(const QImage& frame, QRgb colour) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            // Each channel may be off by up to 39: (216, 39, 39) still counts as red, (215, 0, 0)
            // does not.
            if (qAbs(qRed(pixel) - qRed(colour)) < 40 && qAbs(qGreen(pixel) - qGreen(colour)) < 40 &&
                qAbs(qBlue(pixel) - qBlue(colour)) < 40)
                return true;
        }
    return false;
}

class BadInputs : public testing::TestWithParam<BadInput> {};

// Each file is dropped on the running window, which then shows what it shows, draws what
// was left, and still loads, draws and takes keys as before.
TEST_P(BadInputs, GiveTheirOutcomeAndLeaveTheWindowUsable) {
    const BadInput& row = GetParam();
    if (row.permissions && geteuid() == 0)
        GTEST_SKIP() << "running as root, whom file permissions do not keep from reading";
    // Declared before the session, so it is destroyed after it and the files outlive the window
    // that reads them.
    ScratchFolder folder;
    const std::string path = row.make(folder);
    ViewerSession session(ExampleCube());
    ASSERT_EQ(session.Caption(), cubeCaption);
    // Boxes from the cube's own load must not be compared with the row's messages.
    session.closer.boxes.clear();

    // The peak is reset before the load and read after it, so the growth covers memory that was
    // freed again meanwhile. The limit is 1 GiB; the shift by 20 turns bytes into MiB for the
    // message.
    ProcessMemory::ResetPeak();
    const std::int64_t before = ProcessMemory::ResidentBytes();
    EXPECT_TRUE(session.Drop({path})) << "the load took longer than 30 s";
    const std::int64_t growth = ProcessMemory::PeakBytes() - before;
    EXPECT_LT(growth, std::int64_t{1} << 30) << "the load took " << (growth >> 20) << " MB more";
    std::vector<std::string> expected;
    for (const std::string& text : row.messages)
        expected.push_back(folder.Expand(text));
    EXPECT_EQ(session.closer.Texts(), expected);
    EXPECT_EQ(session.Caption(), folder.Expand(row.caption));
    if (row.textureWidth != -1) {
        EXPECT_EQ(session.dialog->view.textureWidth, row.textureWidth);
    }
    if (row.axesDrawn) {
        // Coordinates that are infinite, or whose sum is, must not spoil the view: the axes have
        // to be in the frame even if the triangle is not.
        const QImage frame = ReadFrame(*session.dialog);
        for (QRgb axis : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)})
            EXPECT_TRUE(Shows(frame, axis)) << "no axis of colour " << std::hex << axis;
    }
    // Called for the painting alone; the colour is ignored, as what was left need not cover the
    // centre.
    session.PaintedCentre();

    session.closer.boxes.clear();
    EXPECT_TRUE(session.Drop({ExampleCube()}));
    EXPECT_TRUE(session.closer.boxes.empty());
    EXPECT_EQ(session.Caption(), cubeCaption);
    const QRgb centre = session.PaintedCentre();
    EXPECT_FALSE(IsGrey(centre)) << "the cube is not drawn";
    // Read before the key press, so that the check holds whatever the flags were: F2 flips the bit
    // of value 2, turning 3 into 1 or 1 into 3.
    const int flags = session.dialog->displayFlags;
    session.PressKey(Qt::Key_F2);
    EXPECT_EQ(session.dialog->displayFlags, flags ^ 2);
}

// The captions show how far a load got. A file refused as no FST file leaves the cube's 12 planes
// and 8 points under the new name, one that ends early keeps the points and planes read up to
// there, and one that cannot be opened leaves the old caption.
INSTANTIATE_TEST_SUITE_P(Rows, BadInputs, testing::Values(
    BadInput{"EmptyFile", [](const ScratchFolder& f) { return f.Write("empty.fsd", ""); },
             {"File @empty.fsd is not FST file!"},
             "Object empty.fsd consists of 12 planes (8 points)"},
    BadInput{"TruncatedInThePoints",
             [](const ScratchFolder& f) {
                 // The cut falls before the line end, so the file stops right after the last digit
                 // of the fourth point, which still counts.
                 const std::string cube = ReadFile(ExampleCube());
                 return f.Write("cut.fsd", cube.substr(0, cube.find("\n100 -100 -100")));
             },
             {"File @cut.fsd ends early!"}, "Object cut.fsd consists of 0 planes (4 points)"},
    // every further plane would be made of the last count: 100000000 indices each
    BadInput{"LastCountWithoutLineEnd",
             [](const ScratchFolder& f) { return f.Write("last.fsd", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n100000000"); },
             {"File @last.fsd ends early!"}, "Object last.fsd consists of 0 planes (3 points)"},
    // counts beyond any memory that the file does not back: nothing is set aside for them
    BadInput{"PointsBeyondAnyMemory",
             [](const ScratchFolder& f) { return f.Write("points.fsd", "1 FSTShape\n1\n0\n99999999999\n1 2 3\n"); },
             {"File @points.fsd ends early!"}, "Object points.fsd consists of 0 planes (1 points)"},
    BadInput{"PlanesBeyondAnyMemory",
             [](const ScratchFolder& f) { return f.Write("planes.fsd", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n2000000000\n0 3 0 1 2\n"); },
             {"File @planes.fsd ends early!"}, "Object planes.fsd consists of 1 planes (3 points)"},
    BadInput{"BinaryFile",
             [](const ScratchFolder& f) { return f.Write("binary.fsd", ReadFile(VANTIRO_EXAMPLES "/cube.png")); },
             {"File @binary.fsd is not FST file!"},
             "Object binary.fsd consists of 12 planes (8 points)"},
    BadInput{"ByteOrderMark", [](const ScratchFolder& f) { return f.Write("bom.fsd", "\xef\xbb\xbf" + triangle); },
             {"File @bom.fsd is not FST file!"},
             "Object bom.fsd consists of 12 planes (8 points)"},
    BadInput{"NulByteEndsTheChunk",
             [](const ScratchFolder& f) {
                 // The length 24 is needed, as a string made from the bare literal would stop at
                 // the NUL: 17 characters up to the point count's line end, 6 for the first
                 // point's line and the NUL itself. The points after it are not read.
                 return f.Write("nul.fsd", std::string("1 FSTShape\n1\n0\n3\n0 0 0\n\0", 24) +
                                               "100 0 0\n0 100 0\n1\n0 3 0 1 2\n");
             },
             {"File @nul.fsd ends early!"}, "Object nul.fsd consists of 0 planes (1 points)"},
    BadInput{"BillionsOfObjectsInAFewBytes",
             [](const ScratchFolder& f) { return f.Write("many.fsd", "1 FSTShape\n2147483647" + triangle.substr(12)); },
             {"File @many.fsd ends early!"}, "Object many.fsd consists of 1 planes (3 points)"},
    BadInput{"InfiniteAndNaNCoordinates",
             [](const ScratchFolder& f) {
                 // As doubles, 1e999 overflows to infinity and 1e-999 underflows to 0. The texture
                 // must load all the same, with its width of 8.
                 f.WriteImage("red.png", 8, 8);
                 f.Write("nan.tx", f.Path("red.png") + "\n1\n1e999 -1e999 0 1e999 5 -0\n");
                 return f.Write("nan.fsd", "1 FSTShape\n1\n0\n3\n1e999 0 0\n-1e999 0 1e-999\n"
                                           "0 1e999 -1e999\n1\n0 3 0 1 2\n");
             },
             {}, "Object nan.fsd consists of 1 planes (3 points)", 8, false, true},
    BadInput{"SumOfCoordinatesOverflows",
             [](const ScratchFolder& f) {
                 // Each coordinate is finite, but a running sum is not: 1e308 + 1e308 exceeds the
                 // largest double, about 1.8e308, and stays infinite when the negative values
                 // follow.
                 return f.Write("big.fsd", "1 FSTShape\n1\n0\n4\n1e308 1e308 1e308\n1e308 1e308 1e308\n"
                                           "-1e308 -1e308 -1e308\n-1e308 -1e308 -1e308\n1\n0 3 0 1 2\n");
             },
             {}, "Object big.fsd consists of 1 planes (4 points)", -1, false, true},
    BadInput{"VertexIndicesOutOfRange",
             [](const ScratchFolder& f) {
                 // With three points the valid indices are 0 to 2. The planes go just past that,
                 // to both ends of int, and to five vertices of which two are bad; all three still
                 // count in the caption.
                 f.WriteImage("red.png", 8, 8);
                 f.Write("far.tx", f.Path("red.png") + "\n3\n0 0 8 0 8 8\n0 0 8 0 8 8\n0 0 8 0 8 8\n");
                 return f.Write("far.fsd", "1 FSTShape\n1\n0\n3\n0 0 0\n100 0 0\n0 100 0\n3\n"
                                           "0 3 0 1 7\n0 3 -5 2147483647 -2147483648\n0 5 0 1 2 99 -1\n");
             },
             {}, "Object far.fsd consists of 3 planes (3 points)", 8},
    BadInput{"TenMegabyteLinesInTheTxFile",
             [](const ScratchFolder& f) { return Triangle(f, "long", longName, "0 0 8 0 8 8 " + longName); },
             {"Cannot load image " + longName + "\n"},
             "Object long.fsd consists of 1 planes (3 points)"},
    BadInput{"ImageHeaderClaimsTenGigapixels",
             [](const ScratchFolder& f) {
                 f.Write("lie.png", PngFile::Lying(100000, 100000));
                 return Triangle(f, "lie", f.Path("lie.png"));
             },
             {"Cannot load image @lie.png\n"}, "Object lie.fsd consists of 1 planes (3 points)"},
    BadInput{"PngChunkClaimsGigabytes",
             [](const ScratchFolder& f) {
                 f.WriteImage("chunk.png", 8, 8);
                 // The chunk length 0x70000000 is 1.75 GiB, so setting aside and filling that much
                 // would break the memory limit. It stays below 2^31, the bound PNG puts on a
                 // chunk length.
                 f.Write("chunk.png", PngFile::ClaimingChunk(ReadFile(f.Path("chunk.png")), 0x70000000));
                 return Triangle(f, "chunk", f.Path("chunk.png"));
             },
             {"Cannot load image @chunk.png\n"}, "Object chunk.fsd consists of 1 planes (3 points)"},
    BadInput{"DecompressionBomb",
             [](const ScratchFolder& f) {
                 // 400 million pixels take 1.6 GB at four bytes each, above the limit of the test,
                 // however small the file is.
                 f.Write("bomb.png", PngFile::Black(20000, 20000));
                 return Triangle(f, "bomb", f.Path("bomb.png"));
             },
             {"Cannot load image @bomb.png\n"}, "Object bomb.fsd consists of 1 planes (3 points)"},
    BadInput{"FifoAsTheImage",
             [](const ScratchFolder& f) {
                 // A plain open for reading would block here, as no writer ever opens the other
                 // end, and the drop would run into its time limit.
                 mkfifo(f.Path("fifo.png").c_str(), 0600);
                 return Triangle(f, "fifo", f.Path("fifo.png"));
             },
             {"Cannot load image @fifo.png\n"}, "Object fifo.fsd consists of 1 planes (3 points)"},
    BadInput{"DeviceAsTheImage", [](const ScratchFolder& f) { return Triangle(f, "zero", "/dev/zero"); },
             {"Cannot load image /dev/zero\n"}, "Object zero.fsd consists of 1 planes (3 points)"},
    BadInput{"Latin1ImageName",
             [](const ScratchFolder& f) {
                 // The byte e9 followed by a dot is not valid UTF-8, so the name must reach the
                 // file system byte for byte. The width of 16 shows that the image was found.
                 f.Write("caf\xe9.png", PngFile::Black(16, 8));
                 return Triangle(f, "latin", "caf\xe9.png");
             },
             {}, "Object latin.fsd consists of 1 planes (3 points)", 16},
    BadInput{"LargeGreyTexture",
             [](const ScratchFolder& f) {
                 f.Write("scan.png", PngFile::Black(8192, 8192));
                 return Triangle(f, "scan", f.Path("scan.png"));
             },
             {}, "Object scan.fsd consists of 1 planes (3 points)", 8192},
    BadInput{"AsWideAsTheLargestTexture",
             [](const ScratchFolder& f) {
                 // A height of 2 keeps the image small, so that the width alone decides: 16384 is
                 // accepted here and 16385 refused in the next row.
                 f.Write("edge.png", PngFile::Black(16384, 2));
                 return Triangle(f, "edge", f.Path("edge.png"));
             },
             {}, "Object edge.fsd consists of 1 planes (3 points)", 16384},
    BadInput{"WiderThanTheLargestTexture",
             [](const ScratchFolder& f) {
                 f.Write("wide.png", PngFile::Black(16385, 2));
                 return Triangle(f, "wide", f.Path("wide.png"));
             },
             {"Cannot load image @wide.png\n"}, "Object wide.fsd consists of 1 planes (3 points)"},
    BadInput{"DirectoryAsTheModel",
             [](const ScratchFolder& f) {
                 fs::create_directory(f.Path("folder.fsd"));
                 return f.Path("folder.fsd");
             },
             {"Cannot open file @folder.fsd: Is a directory"}, cubeCaption},
    BadInput{"FifoAsTheModel",
             [](const ScratchFolder& f) {
                 ::mkfifo(f.Path("pipe.fsd").c_str(), 0600);
                 return f.Path("pipe.fsd");
             },
             {"Cannot open file @pipe.fsd: Not a regular file"}, cubeCaption},
    BadInput{"FifoAsTheTxFile",
             [](const ScratchFolder& f) {
                 ::mkfifo(f.Path("pipe.tx").c_str(), 0600);
                 return f.Write("pipe.fsd", triangle);
             },
             {}, "Object pipe.fsd consists of 1 planes (3 points)"},
    BadInput{"EndlessDeviceAsTheTxFile",
             [](const ScratchFolder& f) {
                 // The .tx file must lie beside the model under its base name, so a link leads to
                 // the device. Reading it would give neither a line end nor an end of file.
                 fs::create_symlink("/dev/zero", f.Path("zero.tx"));
                 return f.Write("zero.fsd", triangle);
             },
             {}, "Object zero.fsd consists of 1 planes (3 points)"},
    BadInput{"DirectoryAsTheTxFile",
             [](const ScratchFolder& f) {
                 fs::create_directory(f.Path("m.tx"));
                 return f.Write("m.fsd", triangle);
             },
             {}, "Object m.fsd consists of 1 planes (3 points)"},
    BadInput{"NoReadPermission",
             [](const ScratchFolder& f) {
                 // Written first, since permissions are taken away from an existing file. The last
                 // value in this row makes the test skip under root.
                 const std::string path = f.Write("locked.fsd", triangle);
                 fs::permissions(path, fs::perms::none);
                 return path;
             },
             {"Cannot open file @locked.fsd: Permission denied"}, cubeCaption, -1, true},
    BadInput{"SpacesAndNonAsciiInThePaths",
             [](const ScratchFolder& f) {
                 // The .tx names the image without its folder, so it must be looked for beside the
                 // .tx and not in the working directory. The caption shows the file name alone.
                 f.WriteImage("my models/bild ü.png", 64, 32);
                 f.Write("my models/Würfel äö 立方.tx", "bild ü.png\n1\n0 0 64 0 64 32\n");
                 return f.Write("my models/Würfel äö 立方.fsd", triangle);
             },
             {}, "Object Würfel äö 立方.fsd consists of 1 planes (3 points)", 64}),
    RowName());

struct LowMemoryRow {
    const char* name;
    std::string fsd;
};

class LowMemory : public testing::TestWithParam<LowMemoryRow> {
protected:
    // The child starts afresh, with a QApplication and a window of its own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// In the threadsafe style the child runs this test again from its start, so it writes a folder and
// file of its own before it reaches the block. The text expected on stderr has the form that
// WindowWatcher prints when echo is on. Were the load to return, the exit with 0 would fail the
// status check.
TEST_P(LowMemory, EndsTheProgramWithStatus255AfterTheMessage) {
    ScratchFolder folder;
    const std::string path = folder.Write("huge.fsd", GetParam().fsd);
    EXPECT_EXIT(
        {
            ViewerSession session(ExampleCube(), true);
            session.Drop({path});
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        testing::ExitedWithCode(255), "message box: Low memory!");
}

// A negative count for the points, for the planes, and for the vertices of the second plane, after
// a good first one. Counts that are merely too large belong in the table above: they are expected
// to give the message that the file ends early.
INSTANTIATE_TEST_SUITE_P(Rows, LowMemory, testing::Values(
    LowMemoryRow{"NegativePointCount", "1 FSTShape\n1\n0\n-1\n"},
    LowMemoryRow{"NegativePlaneCount", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n-4\n0 3 0 1 2\n"},
    LowMemoryRow{"NegativeVertexCount", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n2\n0 3 0 1 2\n0 -1\n"}),
    RowName());

}  // namespace
