/*
 * Runs ViewerDlg's LoadModel on small model files written into scratch folders and checks what the
 * load leaves behind. A table of rows covers how a typed path leads to a shape file, its .tx file
 * and its image, and which message boxes appear on the way. Each row writes its files first, then
 * opens a viewer, sets the working folder and loads, so relative paths and image lookup can be
 * told apart. The separate tests cover state carried from one load to the next, a read begun
 * before the dialog exists, the drawn result, and loads that fail after a model is on show or by
 * an exception.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "FileError.h"
#include "ModelLoad.h"
#include "RowName.h"

namespace {

// Opaque in QRgb order: alpha 255, red 255, green 128, blue 0, so it can be compared directly with
// a pixel of a frame that was read back.
constexpr QRgb orange = 0xffff8000;

struct LoadCase {
    const char* name;
    std::function<void(const ModelFolder&)> make;
    std::string path;  // relative to the folder, or as typed in workDir when that is set
    std::string workDir;  // folder of the folder to run in; empty: a folder of its own
    std::string caption;
    std::vector<std::string> messages;  // "@" stands for the folder's path
    int textureWidth;
    // Minus the x given to WriteSquare. Rows that write several shapes give each its own x, so
    // this value tells which file was read even where the caption cannot.
    double translateX;
    // From the largest texture coordinate, in image widths: 1 up to a coordinate of 1,
    // 1/2 up to 2; 0 when the image could not be read.
    double textureScale = 1;
};

class LoadModelCases : public testing::TestWithParam<LoadCase> {
protected:
    void SetUp() override { previousDir = QDir::currentPath(); }
    // Runs before the fixture's folders are destroyed, so the process is no longer inside one of
    // them when they go.
    void TearDown() override { QDir::setCurrent(previousDir); }

    QString previousDir;
    ModelFolder folder;
    // An unrelated working folder for rows without workDir: an image beside the shape can then not
    // be found by way of the working folder.
    ModelFolder elsewhere;
};

TEST_P(LoadModelCases, ReadsTheFilesAndSetsCaptionViewAndTexture) {
    const LoadCase& row = GetParam();
    row.make(folder);
    ShownViewer viewer;
    // Leaves only the boxes of the load to compare; a viewer opened without a file has already
    // shown its usage box.
    viewer.closer.boxes.clear();
    const std::string root = folder.Path("");
    // Comes after make, because a row's workDir exists only once make has created it, and before
    // LoadModel, which resolves relative names against it.
    QDir::setCurrent(QString::fromStdString(row.workDir.empty() ? elsewhere.Path("")
                                                                 : folder.Path(row.workDir)));
    const std::string path = row.workDir.empty() ? root + row.path : row.path;

    viewer->LoadModel(path);

    EXPECT_EQ(Caption(*viewer), row.caption);
    std::vector<std::string> messages;
    for (const std::string& text : row.messages)
        messages.push_back(folder.Expand(text));
    // Compares the whole list in order, so a row with no messages also checks that no box came up.
    EXPECT_EQ(viewer.closer.Texts(), messages);
    EXPECT_EQ(viewer->view.textureWidth, row.textureWidth);
    EXPECT_DOUBLE_EQ(viewer->view.translateX, row.translateX);
    EXPECT_DOUBLE_EQ(viewer->view.textureScale, row.textureScale);
    // Holds for the failing rows too: a load that ends early must not leave the viewer marked as
    // loading.
    EXPECT_FALSE(viewer->Loading());
}

// base.fsd and base.tx renamed with the extensions given.
void Rename(const ModelFolder& f, const std::string& base, const std::vector<std::string>& from,
            const std::string& fsd, const std::string& tx) {
    // Any extension other than fsd takes the tx name, so a caller that passes only fsd in from can
    // leave tx empty.
    for (const std::string& extension : from)
        std::filesystem::rename(f.Path(base + "." + extension), f.Path(base + "." + (extension == "fsd" ? fsd : tx)));
}

void Textured(const ModelFolder& f, const std::string& base, double x = 0) {
    f.WriteSquare(base, "", x);
    // The .tx file gets the bare image name while the image is written beside the shape. For
    // models/chair the slash is at 6, so the name is chair.png and the file models/chair.png;
    // without a slash both are the same.
    const std::size_t slash = base.rfind('/');
    const std::string image = base.substr(slash == std::string::npos ? 0 : slash + 1) + ".png";
    f.WriteSquareTx(base, image, 8, 8);
    f.WriteImage(base.substr(0, slash == std::string::npos ? 0 : slash + 1) + image, 8, 8, orange);
}

// A textured square whose .fsd and .tx are named base with bytes that are not UTF-8.
void Latin1Named(const ModelFolder& f, const std::string& base) {
    Textured(f, "plain", 5);
    // The image keeps the name plain.png, since that is the name inside the renamed .tx file.
    for (const char* extension : {".fsd", ".tx"})
        std::filesystem::rename(f.Path(std::string("plain") + extension),
                                f.Path(base + extension));
}

const LoadCase loadCases[] = {
    {"PathWithExtension", [](auto& f) { f.MakeFolder("models"); Textured(f, "models/chair", 5); },
     "models/chair.fsd", "", "Object chair.fsd consists of 2 planes (4 points)", {}, 8, -5},
    {"PathWithoutExtension", [](auto& f) { f.MakeFolder("models"); Textured(f, "models/chair", 5); },
     "models/chair", "", "Object chair consists of 2 planes (4 points)", {}, 8, -5},
    {"PointOnlyInAFolderName",
     [](auto& f) {
         // The typed path my.models/chair has no extension, and its last point belongs to the
         // folder. The expected -7 shows that my.fsd is read, cut at that point, and not
         // my.models/chair.fsd with its x of 5, while the caption still says chair.
         f.MakeFolder("my.models");
         Textured(f, "my.models/chair", 5);
         Textured(f, "my", 7);
     },
     "my.models/chair", "", "Object chair consists of 2 planes (4 points)", {}, 8, -7},
    {"BackslashEndsTheFolder", [](auto& f) { Textured(f, "win\\chair", 3); },
     "win\\chair.fsd", "", "Object chair.fsd consists of 2 planes (4 points)", {}, 8, -3},
    {"NoSeparatorShowsTheWholePath", [](auto& f) { f.MakeFolder("m"); Textured(f, "m/chair", 2); },
     "chair.fsd", "m", "Object chair.fsd consists of 2 planes (4 points)", {}, 8, -2},
    {"MissingShapeFileIsToldAndEndsTheLoad", [](auto&) {},
     "none.fsd", "", "Vantiro", {"Cannot open file @none.fsd: No such file or directory"}, 0, 0},
    {"DirectoryAsTheShapeFile", [](auto& f) { f.MakeFolder("dir.fsd"); },
     "dir.fsd", "", "Vantiro", {"Cannot open file @dir.fsd: Is a directory"}, 0, 0},
    {"FifoAsTheShapeFile", [](auto& f) { ::mkfifo(f.Path("pipe.fsd").c_str(), 0600); },
     "pipe.fsd", "", "Vantiro", {"Cannot open file @pipe.fsd: Not a regular file"}, 0, 0},
    {"OtherExtensionNamesTheShapeFile", [](auto&) {},
     "cube.obj", "", "Vantiro", {"Cannot open file @cube.fsd: No such file or directory"}, 0, 0},
    {"FifoAsTheTxFileIsSkipped",
     [](auto& f) {
         // Nothing ever writes to the pipe, so an ordinary blocking open for reading would hang
         // here. The load has to finish without a box and without a texture.
         f.WriteSquare("piped", "", 6);
         ::mkfifo(f.Path("piped.tx").c_str(), 0600);
     },
     "piped.fsd", "", "Object piped.fsd consists of 2 planes (4 points)", {}, 0, -6},
    {"UpperCaseExtensions", [](auto& f) { Textured(f, "SCAN", 3); Rename(f, "SCAN", {"fsd", "tx"}, "FSD", "TX"); },
     "SCAN.FSD", "", "Object SCAN.FSD consists of 2 planes (4 points)", {}, 8, -3},
    {"ExtensionsInAnyCase", [](auto& f) { Textured(f, "scan", 3); Rename(f, "scan", {"fsd", "tx"}, "Fsd", "tX"); },
     "scan.fsd", "", "Object scan.fsd consists of 2 planes (4 points)", {}, 8, -3},
    {"NoExtensionGivenFindsUpperCase", [](auto& f) { Textured(f, "SCAN", 3); Rename(f, "SCAN", {"fsd", "tx"}, "FSD", "TX"); },
     "SCAN", "", "Object SCAN consists of 2 planes (4 points)", {}, 8, -3},
    {"LowerCaseExtensionComesFirst",
     [](auto& f) {
         // The path typed is both.FSD, which exists with x 2, yet -1 is expected: both.fsd wins.
         // The caption keeps the spelling that was typed.
         f.WriteSquare("both", "", 1);
         f.WriteSquare("up", "", 2);
         // The second shape is written under another base name and moved over afterwards, as
         // WriteSquare would otherwise overwrite both.fsd.
         Rename(f, "up", {"fsd"}, "FSD", "");
         std::filesystem::rename(f.Path("up.FSD"), f.Path("both.FSD"));
     },
     "both.FSD", "", "Object both.FSD consists of 2 planes (4 points)", {}, 0, -1},
    {"NotAnFstFile", [](auto& f) { f.Write("bad.fsd", "1 FSTShape \n1\n"); },
     "bad.fsd", "", "Object bad.fsd consists of 0 planes (0 points)",
     {"File @bad.fsd is not FST file!"}, 0, 0},
    {"MissingTxFileLoadsNoTexture", [](auto& f) { f.WriteSquare("plain", "", 4); },
     "plain.fsd", "", "Object plain.fsd consists of 2 planes (4 points)", {}, 0, -4},
    {"ImageThatIsNowhere", [](auto& f) { f.WriteSquare("lost", "nothere.png"); },
     "lost.fsd", "", "Object lost.fsd consists of 2 planes (4 points)",
     {"Cannot load image nothere.png\n"}, 0, 0, 0},
    {"PlaneCountMismatch",
     [](auto& f) {
         // The .tx file is written for 3 planes against the square's 2. The mismatch is told in a
         // box, but the image still counts: width 8 and scale 1 are expected.
         f.WriteSquare("odd", "");
         f.WriteSquareTx("odd", "odd.png", 8, 8, 3);
         f.WriteImage("odd.png", 8, 8, orange);
     },
     "odd.fsd", "", "Object odd.fsd consists of 2 planes (4 points)",
     {"Texture file does not match fsd file!"}, 8, 0},
    {"ImageOf16BitsAChannelIsRefused",
     [](auto& f) {
         // The refused image still leaves its width of 8 in the view; only the scale of 0 shows
         // that it could not be used.
         f.WriteSquare("deep", "deep.png", 3);
         f.WriteDeepImage("deep.png", 8, 8);
     },
     "deep.fsd", "", "Object deep.fsd consists of 2 planes (4 points)",
     {"Can read only 8,24 or 32 bits images!"}, 8, -3, 0},
    {"ImageNameFoundInTheShapeFolder",
     [](auto& f) {
         // The coordinates reach 8 / 4 = 2 image widths on the smaller picture, which gives the
         // scale of 1/2.
         f.MakeFolder("models/img");
         f.WriteSquare("models/ball", "img/ball.png");
         f.WriteImage("models/img/ball.png", 4, 4, orange);
     },
     // coordinates for an image of 8 x 8 pixels on one of 4 x 4
     "models/ball.fsd", "", "Object ball.fsd consists of 2 planes (4 points)", {}, 4, 0, 0.5},
    {"ImageNameInTheWorkingFolderComesFirst",
     [](auto& f) {
         // The two pictures differ in size so that the width tells which was taken: 16 from run, 4
         // from models. On the larger one the coordinates reach only 8 / 16 = 0.5, so the scale
         // stays 1.
         f.MakeFolder("models");
         f.MakeFolder("run");
         f.WriteSquare("models/ball", "ball.png");
         f.WriteImage("models/ball.png", 4, 4, orange);
         f.WriteImage("run/ball.png", 16, 16, orange);
     },
     "../models/ball.fsd", "run", "Object ball.fsd consists of 2 planes (4 points)", {}, 16, 0},
    {"ModifiedMarkerInTheName", [](auto& f) { Textured(f, "a[*]b", 5); },
     "a[*]b.fsd", "", "Object a[*]b.fsd consists of 2 planes (4 points)", {}, 8, -5},
    {"TwoMarkersInTheName", [](auto& f) { Textured(f, "[*][*]x", 5); },
     "[*][*]x.fsd", "", "Object [*][*]x.fsd consists of 2 planes (4 points)", {}, 8, -5},
    {"NameThatIsNotUtf8", [](auto& f) { Latin1Named(f, "caf\xe9"); },
     "caf\xe9.fsd", "", "Object caf\uFFFD.fsd consists of 2 planes (4 points)", {}, 8, -5},
};

INSTANTIATE_TEST_SUITE_P(Rows, LoadModelCases, testing::ValuesIn(loadCases),
                         RowName());

// The texture name and scale are compared with what the first load left, not with fixed numbers.
// The new translation and caption prove that the second shape did replace the first.
TEST(LoadModel, ASecondModelWithoutTxKeepsTheTextureAndItsScale) {
    ModelFolder folder;
    Textured(folder, "first");
    folder.WriteSquare("second", "", 9);
    ShownViewer viewer;
    viewer->LoadModel(folder.Path("first.fsd"));
    const unsigned texture = viewer->view.textureName;
    const double scale = viewer->view.textureScale;
    viewer->LoadModel(folder.Path("second.fsd"));
    EXPECT_EQ(viewer->view.textureName, texture);
    EXPECT_EQ(viewer->view.textureScale, scale);
    EXPECT_EQ(viewer->view.translateX, -9);
    EXPECT_EQ(Caption(*viewer), "Object second.fsd consists of 2 planes (4 points)");
}

struct StartReadRow {
    const char* name;
    const char* readAheadBase;  // the model read from the program's start
};

class StartReadTest : public testing::TestWithParam<StartReadRow> {};

// The first load takes the read begun at the program's start when it reads the same model,
// and reads its own model otherwise.
TEST_P(StartReadTest, TheFirstLoadShowsItsOwnModel) {
    ModelFolder folder;
    Textured(folder, "first", 5);
    // Three points and no .tx file, so taking this read for the first model would show in the
    // caption, the texture coordinates and the translation.
    folder.Write("other.fsd", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n1\n0 3 0 1 2\n");
    const ModalCloser closer;
    // The read begins here, before LoadModel names a path, so the dialog has to match the two by
    // path and drop a read of another model.
    ViewerDlg dialog({}, ModelLoad::StartRead(folder.Path(GetParam().readAheadBase) + ".fsd"));
    dialog.LoadModel(folder.Path("first.fsd"));
    EXPECT_EQ(Caption(dialog), "Object first.fsd consists of 2 planes (4 points)");
    EXPECT_EQ(dialog.shape.texCoordCount, 2);
    EXPECT_DOUBLE_EQ(dialog.view.translateX, -5);
    EXPECT_TRUE(closer.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, StartReadTest,
                         testing::Values(StartReadRow{"SameModel", "first"}, StartReadRow{"AnotherModel", "other"}),
                         RowName());

TEST(LoadModel, TheTexturedShapeIsDrawnAtTheCentre) {
    ModelFolder folder;
    Textured(folder, "square");
    ShownViewer viewer;
    viewer->LoadModel(folder.Path("square.fsd"));
    const QImage frame = ReadFrame(*viewer);
    // The whole image is one colour, so texture filtering cannot change it; the exact match also
    // fails if shading tints the square.
    EXPECT_EQ(frame.pixel(frame.width() / 2 - 20, frame.height() / 2 - 20), orange);
}

// The shape, the texture, the view and the caption stay those of the model on show.
TEST(LoadModel, AShapeFileThatCannotBeOpenedLeavesTheModelOnShow) {
    ModelFolder folder;
    Textured(folder, "first", 4);
    ShownViewer viewer;
    viewer->LoadModel(folder.Path("first.fsd"));
    const std::string caption = Caption(*viewer);
    const unsigned texture = viewer->view.textureName;
    // Kept as an address: the later comparison fails if the load swaps in another array, even one
    // with equal points.
    const double* points = viewer->shape.points;
    viewer.closer.boxes.clear();
    viewer->LoadModel(folder.Path("cube.obj"));
    EXPECT_EQ(viewer.closer.Texts(),
              std::vector<std::string>{"Cannot open file " + folder.Path("cube.fsd") + ": No such file or directory"});
    EXPECT_EQ(Caption(*viewer), caption);
    EXPECT_EQ(viewer->view.textureName, texture);
    EXPECT_EQ(viewer->view.translateX, -4);
    EXPECT_EQ(viewer->shape.points, points);
    EXPECT_EQ(viewer->shape.GetPlaneCount(), 2);
}

// The symlink opens normally, but nothing is mapped at the start of a process's memory, so the
// first read fails. Unlike a shape file that cannot be opened, which ends in a box, this error
// leaves LoadModel as an exception.
TEST(LoadModel, AFileErrorEndsTheLoadAndReachesTheCaller) {
    ModelFolder folder;
    folder.WriteSquare("broken", "");
    // a regular file whose reads fail with a file error
    std::filesystem::create_symlink("/proc/self/mem", folder.Path("broken.tx"));
    ShownViewer viewer;
    EXPECT_THROW(viewer->LoadModel(folder.Path("broken.fsd")), FileError);
    // The shape file itself was readable, so this shows that the caption is not set before the .tx
    // file has been read.
    EXPECT_EQ(Caption(*viewer), "Vantiro");
    // The loading state must also be undone when the load is left by an exception.
    EXPECT_FALSE(viewer->Loading());
}

}  // namespace
