/*
 * Runs the vantiro-render executable in temporary model folders and judges it by its exit status,
 * its standard error and the files it leaves. The parameterised suites share one shape: a table
 * row prepares a ModelFolder and names the arguments, Render starts the program there, and the
 * test body compares the result with the row. Picture checks return an empty string when satisfied
 * and a reason otherwise, so several can be joined with + and compared with "". They tell the
 * model from the background by colour alone, so test models need colours that are not grey.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <QSet>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "AppTestSupport.h"
#include "PixelBox.h"
#include "ProgramRun.h"
#include "UnnamedMessage.h"
#include "RowName.h"

namespace {

// The program's environment: as a file manager runs a thumbnailer, without any display
// server; with the test's own display.
const ProgramStart noDisplay{.unset = {"DISPLAY", "WAYLAND_DISPLAY"}};
const ProgramStart withDisplay{};

// vantiro-render run in the folder, started as given.
ProgramRun Render(const ModelFolder& folder, const std::vector<std::string>& arguments,
                  ProgramStart start) {
    QStringList words;
    for (const std::string& argument : arguments)
        words << QString::fromStdString(argument);
    // The start was taken by value, so this changes a copy and leaves the shared noDisplay and
    // withDisplay alone. Running in the folder lets rows use bare names such as cube.fsd and
    // out.png.
    start.folder = folder.Path("");
    return RunProgram(QStringLiteral(VANTIRO_RENDER), words, start);
}

// 0 when there is no such file.
ino_t Inode(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so for a link this is the inode of its target. Any failure of
    // stat gives 0, which callers read as "not there".
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

void CopyExample(const ModelFolder& folder, const std::string& name) {
    folder.Write(name, ReadFile(ExamplePath(name)));
}

// A grey pixel that belongs to the model counts as background too, so it is missing from the box
// and from the colour checks.
bool IsBackground(QRgb pixel) {
    return IsGrey(pixel);
}

// The model's pixels, apart from the background.
std::vector<QRgb> ModelPixels(const QImage& picture) {
    // Only colours are kept, not positions. The list is empty for a picture that shows background
    // alone, and each caller has to cope with that.
    std::vector<QRgb> pixels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!IsBackground(picture.pixel(x, y)))
                pixels.push_back(picture.pixel(x, y));
    return pixels;
}

std::string Framed(const QImage& picture) {
    // The box encloses every pixel that is not background, so a single stray coloured pixel widens
    // it.
    const QRect box = PixelBox(picture, [](QRgb p) { return !IsBackground(p); });
    if (FillsAndKeepsOffTheEdges(box, picture.size(), 0.75))
        return "";
    // The reason gives the box's corner and size, so that a failed row shows where the model
    // landed without opening the picture.
    std::ostringstream why;
    why << "model at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    return why.str();
}

// At least nine in ten of the model's pixels have a colour of the texture image.
std::string TexturedWith(const QImage& picture, const std::string& image) {
    // Colours are compared after keeping the upper four bits of each channel and dropping alpha,
    // which absorbs small changes from filtering: 0xff8437c1 becomes 0x8030c0. Two close colours
    // on either side of a step, such as 0x7f and 0x80 in one channel, still differ; the tenth that
    // may miss leaves room for these.
    QSet<QRgb> colours;
    const QImage texture(QString::fromStdString(ExamplePath(image)));
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            colours.insert(texture.pixel(x, y) & 0xf0f0f0);
    const std::vector<QRgb> pixels = ModelPixels(picture);
    std::size_t matching = 0;
    for (QRgb p : pixels)
        matching += colours.contains(p & 0xf0f0f0);
    // Whole-number form of "at least 90 %": with 1000 model pixels, 900 matches give 9000 >= 9000
    // and pass, while 899 give 8990 and fail. With no model pixels 0 >= 0 passes, so the rows also
    // ask Framed.
    return matching * 10 >= pixels.size() * 9 ? "" : "model pixels not of the texture";
}

// One colour, lit: a single hue whose brightness varies over the shape.
std::string PlainAndLit(const QImage& picture) {
    // The limits start crossed over, so a picture without model pixels ends with 0 - 255 = -255
    // and is reported as flat shading rather than accepted.
    int darkest = 255, brightest = 0;
    for (QRgb p : ModelPixels(picture)) {
        const QColor colour(p);
        // Hues from 28 to 52 degrees pass. The saturation is tested first because hue means little
        // for a washed-out colour.
        if (colour.saturation() < 60 || std::abs(colour.hue() - 40) > 12)
            return "a pixel of another colour: " + colour.name().toStdString();
        darkest = std::min(darkest, colour.value());
        brightest = std::max(brightest, colour.value());
    }
    // The spread must exceed 60: values from 140 to 200 are still flat, 140 to 201 are lit.
    return brightest - darkest > 60 ? "" : "flat shading";
}

// One run of the program and what it must leave behind. The table fills the fields by position, so
// a new field or another order has to be carried through every row.
struct RenderCase {
    const char* name;
    // Runs after an earlier out.png has been put in the folder, so it may also remove or replace
    // that file.
    std::function<std::vector<std::string>(const ModelFolder&)> setUp;  // the arguments
    ProgramStart start;
    // In these rows 0 means a picture was written, 1 that the work failed (a file, the driver,
    // memory or too large a size), and 2 that the command line was refused.
    int status;
    std::vector<std::string> messages;  // each a part of standard error
    int size;  // of the picture written; 0: OUT stays as it was
    // Called only when size is not 0. Rows that expect no picture pass nullptr, and calling such
    // an empty function would throw.
    std::function<std::string(const QImage&)> check;  // empty when the picture is right
};

class RenderProgram : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderProgram, WritesTheFramedPictureOrLeavesOutAlone) {
    const RenderCase& row = GetParam();
    ModelFolder folder;
    // Known content stands in OUT before the run, so a failing run that truncates or replaces it
    // is noticed below.
    folder.Write("out.png", "earlier file");
    const std::vector<std::string> arguments = row.setUp(folder);
    // Taken after setUp, because a row may delete out.png there; the inode is then 0 and the
    // in-place check is skipped.
    const ino_t earlier = Inode(folder.Path("out.png"));
    const ProgramRun outcome = Render(folder, arguments, row.start);
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    // Each part is looked for on its own, so neither the order of the messages nor the text
    // between them is checked.
    for (const std::string& message : row.messages)
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    // Every message is the program's, but for Mesa's own about a driver it cannot load.
    if (std::none_of(row.start.set.begin(), row.start.set.end(),
                     [](const auto& variable) { return variable.first == "LIBGL_DRIVERS_PATH"; })) {
        EXPECT_EQ(UnnamedMessage(outcome.err, "vantiro-render"), "");
    }
    if (row.size == 0) {
        EXPECT_EQ(ReadFile(folder.Path("out.png")), "earlier file");
    } else {
        const QImage picture(QString::fromStdString(folder.Path("out.png")), "PNG");
        // A file that does not load as PNG gives a null image with size 0 x 0. The assertion stops
        // here, before row.check would look at pixels that do not exist.
        ASSERT_EQ(picture.size(), QSize(row.size, row.size));
        EXPECT_EQ(row.check(picture), "");
        // An existing OUT is written in place, as a thumbnail client that made it reads it.
        if (earlier != 0) {
            EXPECT_EQ(Inode(folder.Path("out.png")), earlier);
        }
    }
    // Nothing half-written is left beside OUT.
    QDir dir(QString::fromStdString(folder.Path("")));
    // Hidden files are listed as well, so a temporary file whose name starts with a dot is also
    // found. The dot at the end of "out.png." keeps OUT itself from matching: "out.png" passes,
    // "out.png.a1" fails.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains("out.png.")) << name.toStdString();
}

// The arguments carry no --size, so rows that use them as they are expect the program's own
// default of 512 pixels. Other callers append options to the list, or ignore it and use only the
// copied files.
std::vector<std::string> Cube(const ModelFolder& folder) {
    for (const char* name : {"cube.fsd", "cube.tx", "cube.png"})
        CopyExample(folder, name);
    return {"cube.fsd", "out.png"};
}

// The globe's shape file alone, as a sandboxed thumbnailer sees it.
std::vector<std::string> GlobeAlone(const ModelFolder& folder) {
    // Rows that need globe.tx or globe.png add them to the folder before calling this; it copies
    // nothing but the shape.
    CopyExample(folder, "globe.fsd");
    return {"globe.fsd", "out.png", "--size", "256"};
}

std::vector<std::string> Square(const ModelFolder& folder, double centre, double half) {
    // The row far from the origin passes 1000 and 0.005, so the offset is 200000 times the half
    // size, and coordinates rounded too early would spoil the square's shape or place.
    folder.WriteSquare("square", "square.png", centre, -centre, centre, half);
    // Opaque red 255, green 128, blue 0: the colour that Orange looks for.
    folder.WriteImage("square.png", 8, 8, 0xffff8000);
    // Here the option comes before the files and uses the "=" form, while GlobeAlone puts it last
    // as two words, so both spellings and places are exercised.
    return {"--size=128", "square.fsd", "out.png"};
}

// Allows 8 steps a channel: red from 247, green 120 to 136, blue up to 8. Lighting would darken
// the pixels beyond that, so the texture has to arrive unshaded. Framing is judged only once the
// colours fit.
std::string Orange(const QImage& picture) {
    for (QRgb p : ModelPixels(picture))
        if (std::abs(qRed(p) - 255) > 8 || std::abs(qGreen(p) - 128) > 8 || qBlue(p) > 8)
            return "a pixel that is not orange";
    return Framed(picture);
}

// The rows copy noDisplay, so it has to be defined above: objects in one source file are
// initialised in the order they stand.
const RenderCase renderCases[] = {
    {"TexturedExample", Cube, noDisplay, 0, {}, 512,
     [](const QImage& p) { return Framed(p) + TexturedWith(p, "cube.png"); }},
    {"TexturedWithADisplay", Cube, withDisplay, 0, {}, 512,
     [](const QImage& p) { return Framed(p) + TexturedWith(p, "cube.png"); }},
    {"WithoutTexCoordFileLitPlainColour", GlobeAlone, noDisplay, 0, {}, 256,
     [](const QImage& p) { return Framed(p) + PlainAndLit(p); }},
    {"MissingImageLitPlainColour",
     [](const ModelFolder& f) {
         // The texture coordinates are there but the image is not, so the program reports the
         // image and still succeeds with an untextured picture.
         CopyExample(f, "globe.tx");
         return GlobeAlone(f);
     },
     noDisplay, 0, {"vantiro-render: Cannot load image globe.png"}, 256,
     [](const QImage& p) { return Framed(p) + PlainAndLit(p); }},
    {"ImageOf16BitsAChannelLitPlainColour",
     [](const ModelFolder& f) {
         CopyExample(f, "globe.tx");
         // Here the image exists but has a depth the loader refuses. The outcome is the same as
         // for a missing image: a message, status 0 and a plain, lit model.
         f.WriteDeepImage("globe.png", 8, 8);
         return GlobeAlone(f);
     },
     noDisplay, 0, {"Can read only 8,24 or 32 bits images!"}, 256,
     [](const QImage& p) { return Framed(p) + PlainAndLit(p); }},
    {"TinyFarFromTheOrigin", [](const ModelFolder& f) { return Square(f, 1000, 0.005); }, noDisplay,
     0, {}, 128, Orange},
    {"Huge", [](const ModelFolder& f) { return Square(f, 0, 50000); }, noDisplay, 0, {}, 128, Orange},
    // A count that no memory can hold ends the program as a failure, with the viewer's words.
    {"NegativeVertexCountIsLowMemory",
     [](const ModelFolder& f) {
         // The -5 in the last line is the negative count; the rest gives the program a file it
         // accepts as a shape up to that point.
         f.Write("low.fsd", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n1\n0 -5 0 1 2\n");
         return std::vector<std::string>{"low.fsd", "out.png"};
     },
     noDisplay, 1, {"vantiro-render: Low memory!\n"}, 0, nullptr},
    {"NotAShapeFile",
     [](const ModelFolder& f) {
         f.Write("text.fsd", "not a shape\n");
         return std::vector<std::string>{"text.fsd", "out.png"};
     },
     noDisplay, 1, {"vantiro-render: File text.fsd is not FST file!", "vantiro-render: no shape to draw was read from text.fsd"}, 0, nullptr},
    {"MissingShapeFile",
     [](const ModelFolder&) { return std::vector<std::string>{"gone.fsd", "out.png"}; }, noDisplay, 1,
     {"vantiro-render: Cannot open file gone.fsd: No such file or directory"}, 0, nullptr},
    {"ShapeFileAFolder",
     [](const ModelFolder& f) {
         f.MakeFolder("folder.fsd");
         return std::vector<std::string>{"folder.fsd", "out.png"};
     },
     noDisplay, 1, {"Cannot open file folder.fsd: Is a directory"}, 0, nullptr},
    // Only regular files are read: a folder is a .tx file that cannot be opened.
    {"TexCoordFileAFolder",
     [](const ModelFolder& f) {
         CopyExample(f, "cube.fsd");
         f.MakeFolder("cube.tx");
         return std::vector<std::string>{"cube.fsd", "out.png"};
     },
     noDisplay, 0, {}, 512, [](const QImage& p) { return Framed(p) + PlainAndLit(p); }},
    {"OutputFolderMissing",
     [](const ModelFolder& f) {
         // The model is complete, so the folder missing for OUT is the only cause of failure. The
         // out.png already in the folder must stay untouched too.
         Cube(f);
         return std::vector<std::string>{"cube.fsd", "no/such/out.png"};
     },
     noDisplay, 1, {"vantiro-render: cannot write no/such/out.png: No such file or directory"}, 0,
     nullptr},
    {"SizeZero", [](const ModelFolder& f) {
         auto arguments = Cube(f);
         arguments.insert(arguments.end(), {"--size", "0"});
         return arguments;
     },
     noDisplay, 2, {"the size must be a whole number of pixels above 0, not \"0\""}, 0, nullptr},
    {"SizeNotANumber", [](const ModelFolder& f) {
         auto arguments = Cube(f);
         // Starts with a valid number, so a parser that stops at the first letter would wrongly
         // take it as 12.
         arguments.push_back("--size=12px");
         return arguments;
     },
     noDisplay, 2, {"not \"12px\""}, 0, nullptr},
    {"SizeTooLarge", [](const ModelFolder& f) {
         auto arguments = Cube(f);
         // A well-formed number, so this is not a usage error: it fails with status 1, unlike the
         // two malformed sizes above with 2.
         arguments.insert(arguments.end(), {"--size", "1000000"});
         return arguments;
     },
     noDisplay, 1, {"larger than the"}, 0, nullptr},
    {"UnknownOption", [](const ModelFolder& f) {
         auto arguments = Cube(f);
         arguments.push_back("--colour");
         return arguments;
     },
     noDisplay, 2, {"vantiro-render: unknown option --colour\nTry 'vantiro-render --help' for more information.\n"}, 0, nullptr},
    {"NoOpenGLDriver", Cube,
     {.unset = {"DISPLAY", "WAYLAND_DISPLAY"}, .set = {{"LIBGL_DRIVERS_PATH", "/nonexistent"}}}, 1,
     {"vantiro-render: EGL cannot be initialised"}, 0, nullptr},
    {"OnePathOnly", [](const ModelFolder&) { return std::vector<std::string>{"cube.fsd"}; },
     noDisplay, 2, {"vantiro-render: missing file operand\nTry 'vantiro-render --help' for more information.\n"}, 0,
     nullptr},
    {"ExtraOperand", [](const ModelFolder& f) {
         auto arguments = Cube(f);
         arguments.push_back("more.png");
         return arguments;
     },
     noDisplay, 2, {"vantiro-render: extra operand more.png\nTry 'vantiro-render"}, 0, nullptr},
    {"SizeWithoutValue", [](const ModelFolder& f) {
         auto arguments = Cube(f);
         // Placed last on purpose: with anything after it, that word would be taken for the value.
         arguments.push_back("--size");
         return arguments;
     },
     noDisplay, 2, {"vantiro-render: option --size needs a value\nTry 'vantiro-render"}, 0, nullptr},
    // After "--" every argument is a path, also one that starts with a dash.
    {"OptionsEnded",
     [](const ModelFolder& f) {
         f.Write("-globe.fsd", ReadFile(ExamplePath("globe.fsd")));
         return std::vector<std::string>{"--size=256", "--", "-globe.fsd", "out.png"};
     },
     noDisplay, 0, {}, 256, [](const QImage& p) { return Framed(p) + PlainAndLit(p); }},
    // A new OUT appears whole, through a file beside it renamed.
    {"NewOutputFile",
     [](const ModelFolder& f) {
         // Removes the file the test wrote, so that the program has to create OUT instead of
         // writing into it.
         std::filesystem::remove(f.Path("out.png"));
         return GlobeAlone(f);
     },
     noDisplay, 0, {}, 256, [](const QImage& p) { return Framed(p) + PlainAndLit(p); }},
};

// The row's name becomes part of the test's name, so names must be unique within the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RenderProgram, testing::ValuesIn(renderCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

// An OUT that is one of the model's own files, by its name or through a link, is refused
// before anything is written: the model stays whole. --format names the picture's format,
// which a .fsd or .tx name does not.
struct OwnFileCase {
    const char* name;
    std::function<std::string(const ModelFolder&)> out;  // OUT, made in the folder
    const char* input;                                   // the file of the model it is
};

class OwnFile : public testing::TestWithParam<OwnFileCase> {};

TEST_P(OwnFile, IsRefusedAndLeftAsItWas) {
    ModelFolder folder;
    // The model is copied before the row makes OUT, because a hard link can be made only to a file
    // that exists.
    Cube(folder);
    const std::string out = GetParam().out(folder);
    const std::vector<std::string> before{ReadFile(folder.Path("cube.fsd")), ReadFile(folder.Path("cube.tx")),
                                          ReadFile(folder.Path("cube.png"))};
    const ProgramRun outcome = Render(folder, {"cube.fsd", out, "--format=png"}, noDisplay);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("vantiro-render: will not write over "), std::string::npos) << outcome.err;
    // The message must name the model's file and not just OUT: for the link rows OUT is link.png,
    // yet cube.fsd or cube.png has to appear.
    EXPECT_NE(outcome.err.find(GetParam().input), std::string::npos) << outcome.err;
    // All three files are compared, not only the one OUT stands for, so damage to a neighbouring
    // file fails the test as well.
    EXPECT_EQ((std::vector<std::string>{ReadFile(folder.Path("cube.fsd")), ReadFile(folder.Path("cube.tx")),
                                        ReadFile(folder.Path("cube.png"))}),
              before);
}

// The two kinds ask for different care from the program. A symbolic link can be resolved to its
// target's path, but a hard link is a second name of equal rank, recognised only by comparing the
// identity of the files.
std::string Link(const ModelFolder& folder, const std::string& target, bool symbolic) {
    const std::string link = folder.Path("link.png");
    if (symbolic)
        std::filesystem::create_symlink(folder.Path(target), link);
    else
        std::filesystem::create_hard_link(folder.Path(target), link);
    return "link.png";
}

const OwnFileCase ownFileCases[] = {
    {"ShapeFile", [](const ModelFolder&) { return std::string("cube.fsd"); }, "cube.fsd"},
    {"TexCoordFile", [](const ModelFolder&) { return std::string("cube.tx"); }, "cube.tx"},
    {"TextureImage", [](const ModelFolder&) { return std::string("cube.png"); }, "cube.png"},
    {"TextureByAnotherPath", [](const ModelFolder& f) { return f.Path("cube.png"); }, "cube.png"},
    {"SymbolicLinkToTheShape", [](const ModelFolder& f) { return Link(f, "cube.fsd", true); }, "cube.fsd"},
    {"HardLinkToTheTexture", [](const ModelFolder& f) { return Link(f, "cube.png", false); }, "cube.png"},
};

INSTANTIATE_TEST_SUITE_P(Rows, OwnFile, testing::ValuesIn(ownFileCases), RowName());

// A device or a FIFO as OUT is written into as a stream, as cp writes, and stays what it is.
TEST(RenderProgramOutput, ADeviceOrAFifoIsWrittenIntoAndKept) {
    ModelFolder folder;
    Cube(folder);
    ProgramRun outcome = Render(folder, {"cube.fsd", "/dev/null"}, noDisplay);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Opening /dev/full succeeds and writing to it fails with "no space left", so this shows that
    // write errors, not only open errors, reach the exit status.
    outcome = Render(folder, {"cube.fsd", "/dev/full"}, noDisplay);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << outcome.err;
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    const std::string fifo = folder.Path("out.png");
    // mkfifo fails if the name is taken, so no earlier out.png is written in this test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    // Opening a FIFO for writing waits until someone opens it for reading. The reader therefore
    // runs in a thread of its own, started before the program, and reads until the program closes
    // its end.
    std::thread reader([&] { read = ReadFile(fifo); });
    outcome = Render(folder, {"cube.fsd", "out.png"}, noDisplay);
    // Must come before read is looked at: until the join, the other thread may still be filling
    // the string.
    reader.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The eight bytes that begin every PNG file.
    EXPECT_EQ(read.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // lstat does not follow links, so a link put in the FIFO's place would be noticed.
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// OUT's extension names the picture's format, and --format names it whatever OUT's name
// is (thumbnail clients that name their files without an extension, as Caja's does); a
// name without an extension gets PNG. Another extension or format is refused, and no
// picture is drawn.
struct FormatCase {
    const char* name;
    // OUT must come first, as the test takes front() for the path of the file to look for.
    std::vector<std::string> arguments;  // after the model
    const char* written;                 // Qt's format of the picture written; null: refused
    const char* refusal;                 // a part of the message when refused
};

// The mean difference of the two pictures' channels.
double MeanDifference(const QImage& a, const QImage& b) {
    // The size is taken from the first picture, so the second must be at least as large. The
    // result is in steps of 0 to 255: if every pixel differs by 6 in red alone, it is 6 / 3 = 2.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

class PictureFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormats, AreNamedByTheExtensionOrTheOption) {
    const FormatCase& row = GetParam();
    // Which formats Qt can write depends on its installed plugins, so such a row is skipped, not
    // failed. Rows that expect a refusal have no format to look up and go on.
    if (row.written != nullptr && !QImageWriter::supportedImageFormats().contains(row.written))
        GTEST_SKIP() << "Qt writes no " << row.written << " here";
    ModelFolder folder;
    CopyExample(folder, "globe.fsd");
    std::vector<std::string> arguments{"globe.fsd", "--size=64"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const ProgramRun outcome = Render(folder, arguments, noDisplay);
    const std::string out = folder.Path(row.arguments.front());
    if (row.written == nullptr) {
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(row.refusal), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("\nTry 'vantiro-render --help' for more information.\n"), std::string::npos);
        // No file may be created at all, even where OUT's name is acceptable and only --format is
        // wrong.
        EXPECT_FALSE(std::filesystem::exists(out));
        return;
    }
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    QImageReader reader(QString::fromStdString(out));
    // Without this the reader would trust the extension. The row that writes PNG into out.jpg
    // needs the format found in the bytes.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), row.written);
    const QImage picture = reader.read();
    ASSERT_EQ(picture.size(), QSize(64, 64));
    // The same picture as the PNG, within what a lossy encoding changes.
    ASSERT_EQ(Render(folder, {"globe.fsd", "--size=64", "reference.png"}, noDisplay).status, 0);
    // A lossless format should come out near 0; the limit leaves room for JPEG's changes while a
    // wrong or blank picture should exceed it.
    EXPECT_LT(MeanDifference(picture, QImage(QString::fromStdString(folder.Path("reference.png")))), 4.0);
}

// Matched as a part of the message, so the program's list may go on with further formats after
// these.
const char* const extensions = "its extension must be one of .png, .jpg, .jpeg, .bmp, .ppm";

// The expected names are Qt's, not the extensions: .jpg and .JPEG both give "jpeg", and .tif gives
// "tiff".
const FormatCase formatCases[] = {
    {"Png", {"out.png"}, "png", nullptr},
    {"Jpg", {"out.jpg"}, "jpeg", nullptr},
    {"JpegInCapitals", {"out.JPEG"}, "jpeg", nullptr},
    {"Bmp", {"out.bmp"}, "bmp", nullptr},
    {"Ppm", {"out.ppm"}, "ppm", nullptr},
    {"Webp", {"out.webp"}, "webp", nullptr},
    {"Tif", {"out.tif"}, "tiff", nullptr},
    {"NoExtension", {"out"}, "png", nullptr},
    {"FormatOverTheExtension", {"out.jpg", "--format", "png"}, "png", nullptr},
    {"FormatForANameOfCaja", {".mate_desktop_thumbnail.Xq3b7Z", "--format=png"}, "png", nullptr},
    {"UnknownExtension", {"out.gif"}, nullptr, extensions},
    {"ExtensionOfTheModel", {"out.fsd"}, nullptr, extensions},
    {"UnknownFormat", {"out.png", "--format", "gif"}, nullptr, "the format must be one of png, jpg, jpeg, bmp, ppm"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PictureFormats, testing::ValuesIn(formatCases), RowName());

// With --simplify, a model too large for a quick thumbnail is drawn from a simplified
// copy that looks like it, in its place and at its size; a smaller one is drawn whole.
struct SimplifyCase {
    const char* name;
    std::function<std::string(const ModelFolder&)> setUp;  // the model file
    // Reports through EXPECT macros itself instead of returning a reason, because it compares two
    // pictures.
    std::function<void(const QImage& full, const QImage& simplified)> expect;
};

class Simplify : public testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplify, DrawsLikeTheFullModel) {
    ModelFolder folder;
    const std::string model = GetParam().setUp(folder);
    // Both runs use the same model and size and differ only in --simplify, so any difference
    // between the pictures comes from that option.
    ASSERT_EQ(Render(folder, {"--size=256", model, "full.png"}, noDisplay).status, 0);
    ASSERT_EQ(Render(folder, {"--size=256", "--simplify", model, "simplified.png"}, noDisplay).status, 0);
    const QImage full(QString::fromStdString(folder.Path("full.png")), "PNG");
    const QImage simplified(QString::fromStdString(folder.Path("simplified.png")), "PNG");
    ASSERT_EQ(simplified.size(), QSize(256, 256));
    GetParam().expect(full, simplified);
}

const SimplifyCase simplifyCases[] = {
    {"SmallModelDrawnWhole",
     [](const ModelFolder& f) {
         Cube(f);
         return "cube.fsd";
     },
     [](const QImage& full, const QImage& simplified) { EXPECT_EQ(simplified, full); }},
    {"LargeModelLooksTheSame",
     [](const ModelFolder& f) {
         // Turned, so that its border runs across the copy's cells.
         f.WriteGrid("grid", 710, "globe.png", 30.0);
         CopyExample(f, "globe.png");
         return "grid.fsd";
     },
     [](const QImage& full, const QImage& simplified) {
         // Shows that a simplified copy was really drawn. If the option were ignored, the
         // comparisons below would pass trivially.
         EXPECT_NE(simplified, full);
         const auto model = [](QRgb p) { return !IsBackground(p); };
         const QRect box = PixelBox(full, model), simplifiedBox = PixelBox(simplified, model);
         // The four edges may move by 4 pixels in total: one pixel on each side passes, five on a
         // single side fail.
         EXPECT_LE(std::abs(box.left() - simplifiedBox.left()) + std::abs(box.top() - simplifiedBox.top()) +
                       std::abs(box.right() - simplifiedBox.right()) +
                       std::abs(box.bottom() - simplifiedBox.bottom()), 4);
         int close = 0;
         for (int y = 0; y < full.height(); ++y)
             for (int x = 0; x < full.width(); ++x) {
                 const QRgb a = full.pixel(x, y), b = simplified.pixel(x, y);
                 // The comparison is made after the sums and adds 1 or 0. A pixel off by 19 in
                 // each channel (57) is close, one off by 20 in each (60) is not.
                 close += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b)) < 60;
             }
         // At 256 x 256 the right side is 65536 * 95 / 100 = 62259 in whole numbers, so at least
         // 62260 pixels must be close. Background pixels count as well.
         EXPECT_GT(close, full.width() * full.height() * 95 / 100);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, Simplify, testing::ValuesIn(simplifyCases), RowName());

TEST(RenderProgramInformation, HelpAndVersionGoToStandardOutput) {
    struct Row { std::vector<std::string> arguments; std::string start; };
    const std::string help = "Usage: vantiro-render MODEL.fsd OUT.png [--size N] [--simplify] [--format F]\n";
    const std::string version = "vantiro-render (Vantiro) " VANTIRO_VERSION "\nCopyright (C) 2026 The Vantiro developers\n"
                                "License MIT <https://spdx.org/licenses/MIT.html>: free to change and redistribute, "
                                "without warranty.\n";
    // The folder gets no model, so the row naming cube.fsd also shows that --help is answered
    // without opening the files. The last row does the same for an option that follows a valid
    // --size.
    const Row rows[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"cube.fsd", "out.png", "--help"}, help},
        {{"--version"}, version},
        {{"-V"}, version},
        {{"--size", "64", "-V"}, version},
    };
    for (const Row& row : rows) {
        ModelFolder folder;
        const ProgramRun outcome = Render(folder, row.arguments, noDisplay);
        EXPECT_EQ(outcome.status, 0) << row.arguments.back();
        // Only the beginning is compared, so the help may go on after its usage line. Output
        // shorter than expected simply compares unequal.
        EXPECT_EQ(outcome.out.substr(0, row.start.size()), row.start) << row.arguments.back();
        EXPECT_EQ(outcome.err, "") << row.arguments.back();
    }
}

}  // namespace
