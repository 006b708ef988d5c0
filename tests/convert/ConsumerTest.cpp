#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "ConvertSupport.h"
#include "RowName.h"
#include "ScratchFolder.h"

// The converter's files read by the programs that users open them with: f3d draws them as
// the viewer draws the source, Blender imports them with the viewer's texture positions,
// and the Khronos glTF validator passes the glTF files.
namespace {

const std::string examples = VANTIRO_EXAMPLES;

class F3dDrawTest : public testing::TestWithParam<ExtentFormat> {};

// f3d's picture of the converted square shows the stripes in the shares that
// vantiro-render's picture of the source shows, for every extent of the texture. f3d
// reads no texture name from a PLY: it is given the image the PLY names.
TEST_P(F3dDrawTest, ShowsWhatTheViewerShows) {
    const auto& [extent, extension] = GetParam();
    ScratchFolder folder;
    WriteStripes(folder, "square", extent.fraction);
    const QString source = QString::fromStdString(folder.Path("square.fsd"));
    const QString out = QString::fromStdString(folder.Path(std::string("out") + extension));
    const ProgramRun convert = RunConvert({source, out});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const QString ours = QString::fromStdString(folder.Path("ours.png"));
    const ProgramRun render = RunProgram(VANTIRO_RENDER, {"--size", "200", source, ours});
    ASSERT_EQ(render.status, 0) << render.err;
    const QString theirs = QString::fromStdString(folder.Path("f3d.png"));
    QStringList arguments{"--dry-run", "--resolution=200,200", "--output=" + theirs, out};
    if (std::strcmp(extension, ".ply") == 0)
        arguments.prepend("--texture-base-color=" + QString::fromStdString(folder.Path("out.png")));
    const ProgramRun f3d = RunProgram("f3d", arguments);
    ASSERT_EQ(f3d.status, 0) << f3d.err;

    const std::vector<double> expected = StripeShares(QImage(ours));
    const std::vector<double> shown = StripeShares(QImage(theirs));
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(shown[k], expected[k], stripeShareTolerance) << "stripe " << k;
}

INSTANTIATE_TEST_SUITE_P(Formats, F3dDrawTest,
                         testing::Combine(testing::ValuesIn(extentCases),
                                          testing::Values(".glb", ".gltf", ".obj", ".ply")),
                         ExtentFormatName);

// What Blender made of a file it imported: a JSON object per mesh (blender-import.py);
// empty when it failed, with Blender's output in the failure.
QJsonArray BlenderMeshes(const QString& file) {
    const ProgramRun blender =
        RunProgram("blender", {"-b", "--factory-startup", "--python", VANTIRO_BLENDER_IMPORT, "--", file});
    const std::size_t line = blender.out.find("IMPORTED ");
    if (blender.status != 0 || line == std::string::npos) {
        ADD_FAILURE() << "Blender: status " << blender.status << "\n" << blender.out << blender.err;
        return {};
    }
    return QJsonDocument::fromJson(
               QByteArray::fromStdString(blender.out.substr(line + 9, blender.out.find('\n', line) - line - 9)))
        .array();
}

class BlenderImportTest : public testing::TestWithParam<ExtentFormat> {};

// Blender's importers give the square's corners the texture positions that the view
// draws there (v counted from the image's bottom, as Blender counts it), and the
// formats that name their texture a material with the image; Blender's PLY importer
// reads no texture name.
TEST_P(BlenderImportTest, GivesTheTexturePositionsTheViewerDraws) {
    const auto& [extent, extension] = GetParam();
    ScratchFolder folder;
    WriteStripes(folder, "square", extent.fraction);
    const QString out = QString::fromStdString(folder.Path(std::string("out") + extension));
    const ProgramRun convert = RunConvert({QString::fromStdString(folder.Path("square.fsd")), out});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const QJsonArray meshes = BlenderMeshes(out);
    ASSERT_EQ(meshes.size(), 1);
    const QJsonObject mesh = meshes[0].toObject();
    EXPECT_EQ(mesh["vertices"].toInt(), 4);
    EXPECT_EQ(mesh["faces"].toInt(), 2);
    // The square spans fraction of the image from its top-left corner; the view scales
    // that by the extent.
    const double far = extent.fraction / extent.extent;
    const QJsonArray expected{QJsonArray{0.0, 1.0 - far}, QJsonArray{0.0, 1.0}, QJsonArray{far, 1.0 - far},
                              QJsonArray{far, 1.0}};
    const QJsonArray uvs = mesh["uvs"].toArray();
    ASSERT_EQ(uvs.size(), 4) << QJsonDocument(uvs).toJson().toStdString();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(uvs[i][k].toDouble(), expected[i][k].toDouble(), 1e-4) << "corner " << i;
    EXPECT_EQ(mesh["images"].toArray().isEmpty(), std::strcmp(extension, ".ply") == 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, BlenderImportTest,
                         testing::Combine(testing::ValuesIn(extentCases),
                                          testing::Values(".glb", ".gltf", ".obj", ".ply")),
                         ExtentFormatName);

// The globe's binary STL, which the converter writes itself, read by Blender (every facet,
// on the globe's points) and drawn by f3d (the globe, framed, covering much of the picture).
TEST(StlConsumers, ReadTheGlobeFacetByFacet) {
    ScratchFolder folder;
    const QString out = QString::fromStdString(folder.Path("globe.stl"));
    const QString source = QString::fromStdString(examples + "/globe.fsd");
    ASSERT_EQ(RunConvert({source, out}).status, 0);
    const QJsonArray meshes = BlenderMeshes(out);
    ASSERT_EQ(meshes.size(), 1);
    EXPECT_EQ(meshes[0].toObject()["faces"].toInt(), 960);
    EXPECT_EQ(meshes[0].toObject()["vertices"].toInt(), 482);

    const QString theirs = QString::fromStdString(folder.Path("f3d.png"));
    const ProgramRun f3d = RunProgram("f3d", {"--dry-run", "--resolution=200,200", "--output=" + theirs, out});
    ASSERT_EQ(f3d.status, 0) << f3d.err;
    const QImage picture(theirs);
    ASSERT_FALSE(picture.isNull());
    const QRgb background = picture.pixel(0, 0);
    int shown = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            shown += picture.pixel(x, y) != background;
    EXPECT_GT(shown, picture.width() * picture.height() / 5);
}

// The JSON of a .gltf, or of a .glb's first chunk.
QJsonObject GltfJson(const std::string& path) {
    const std::string bytes = ReadFile(path);
    if (bytes.rfind("glTF", 0) != 0)
        return QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, sizeof length);
    return QJsonDocument::fromJson(QByteArray::fromStdString(bytes.substr(20, length))).object();
}

struct ValidatorCase {
    const char* name;
    const char* extension;
    // Writes the model into the folder; its .fsd file.
    std::string (*model)(const ScratchFolder&);
};

void PrintTo(const ValidatorCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Globe(const ScratchFolder&) {
    return examples + "/globe.fsd";
}

std::string Shapes(const ScratchFolder& folder) {
    WriteShapes(folder);
    return folder.Path("shapes.fsd");
}

std::string Stripes(const ScratchFolder& folder) {
    WriteStripes(folder, "square", 1.5);
    return folder.Path("square.fsd");
}

class GltfValidatorTest : public testing::TestWithParam<ValidatorCase> {};

// No error and no warning; Vantiro and its version as generator; no extension declared,
// as none is used.
TEST_P(GltfValidatorTest, PassesWithoutErrorsOrWarnings) {
    ScratchFolder folder;
    const std::string out = folder.Path(std::string("out") + GetParam().extension);
    const ProgramRun convert =
        RunConvert({QString::fromStdString(GetParam().model(folder)), QString::fromStdString(out)});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const ProgramRun check = RunProgram("node", {VANTIRO_GLTF_VALIDATE, QString::fromStdString(out)},
                                        {.set = {{"NODE_PATH", VANTIRO_NODE_MODULES}}});
    ASSERT_EQ(check.status, 0) << check.err;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(check.out)).object();
    const QJsonObject issues = report["issues"].toObject();
    EXPECT_EQ(issues["numErrors"].toInt(-1), 0) << check.out;
    EXPECT_EQ(issues["numWarnings"].toInt(-1), 0) << check.out;
    EXPECT_EQ(report["info"].toObject()["generator"].toString().toStdString(), "Vantiro " VANTIRO_VERSION);
    const QJsonObject json = GltfJson(out);
    EXPECT_FALSE(json.contains("extensionsUsed")) << QJsonDocument(json["extensionsUsed"].toArray()).toJson().toStdString();
    EXPECT_FALSE(json.contains("extensionsRequired"));
}

const ValidatorCase validatorCases[] = {
    {"GlobeGltf", ".gltf", Globe},   {"GlobeGlb", ".glb", Globe},
    {"PolygonsGltf", ".gltf", Shapes}, {"PolygonsGlb", ".glb", Shapes},
    {"TiledGlb", ".glb", Stripes},
};

INSTANTIATE_TEST_SUITE_P(Files, GltfValidatorTest, testing::ValuesIn(validatorCases), RowName());

}  // namespace
