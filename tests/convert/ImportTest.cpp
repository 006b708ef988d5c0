#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "ConvertSupport.h"
#include "FstShape.h"
#include "RowName.h"
#include "ScratchFolder.h"

// Models of other formats written as FST by the built converter, read back by the
// viewer's readers: FST taken out and back in gives the same model, models of other
// programs keep their planes and placement, and the picture is the one f3d shows.
namespace {

const std::string examples = VANTIRO_EXAMPLES;
const std::string testModels = "/usr/share/assimp/models/";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A shape read as the viewer reads it, with its texture coordinates when its .tx file
// and image are there; whether they were.
bool LoadFst(const std::string& base, FstShape& shape) {
    EXPECT_GT(shape.LoadFsd(base + ".fsd"), 0) << base;
    std::string image;
    if (shape.ReadTexCoords(base + ".tx", -1, -1, image) != 1)
        return false;
    const QSize size = QImageReader(Q((std::filesystem::path(base).parent_path() / image).string())).size();
    return shape.ReadTexCoords(base + ".tx", size.width(), size.height(), image) == 1;
}

const double* Corner(const FstShape& shape, int plane, int k) {
    return shape.points + 3 * shape.planes[plane]->vertices[k];
}

// Where the view draws corner k of a plane in the texture: (s, t) over the extent.
std::pair<double, double> Drawn(const FstShape& shape, int plane, int k) {
    const PlaneTexCoords& c = shape.texCoords[plane];
    const double s[3] = {c.s1, c.s2, c.s3};
    const double t[3] = {c.t1, c.t2, c.t3};
    return {s[k] / shape.textureExtent, t[k] / shape.textureExtent};
}

// The first difference between the two shapes' planes, their corners' points in single
// precision and, where both are textured, where the view draws each corner; empty when
// there is none.
std::string Difference(const FstShape& a, const FstShape& b, bool textured) {
    if (a.planeCount != b.planeCount)
        return "plane counts " + std::to_string(a.planeCount) + " and " + std::to_string(b.planeCount);
    for (int i = 0; i < a.planeCount; ++i) {
        const int n = a.planes[i]->vertexCount;
        if (b.planes[i]->vertexCount != n)
            return "plane " + std::to_string(i) + " has another corner count";
        for (int k = 0; k < n; ++k)
            for (int axis = 0; axis < 3; ++axis)
                if (float(Corner(a, i, k)[axis]) != float(Corner(b, i, k)[axis]))
                    return "plane " + std::to_string(i) + " corner " + std::to_string(k) + " is elsewhere";
        for (int k = 0; textured && n == 3 && k < 3; ++k) {
            const auto [s, t] = Drawn(a, i, k);
            const auto [s2, t2] = Drawn(b, i, k);
            if (std::abs(s - s2) > 1e-6 || std::abs(t - t2) > 1e-6)
                return "plane " + std::to_string(i) + " corner " + std::to_string(k) + " is drawn elsewhere";
        }
    }
    return {};
}

struct RoundTripModel {
    const char* name;
    // Writes the model into the folder; its path without ".fsd".
    std::function<std::string(const ScratchFolder&)> write;
};

void PrintTo(const RoundTripModel& c, std::ostream* os) {
    *os << c.name;
}

std::string CopyExample(const ScratchFolder& folder, const std::string& name) {
    for (const char* extension : {".fsd", ".tx", ".png"})
        std::filesystem::copy_file(examples + "/" + name + extension, folder.Path(name + extension));
    return folder.Path(name);
}

// A textured triangle first (the exports write the textured planes first), then planes
// of four, five and six corners, flat and convex.
std::string WritePolygons(const ScratchFolder& folder) {
    folder.Write("polygons.fsd", "1 FSTShape\n1\n0\n15\n"
                                 "0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 0 0\n3 0 0\n3.5 1 0\n2.5 2 0\n1.5 1 0\n"
                                 "5 0 0\n6 0 0\n6.5 1 0\n6 2 0\n5 2 0\n4.5 1 0\n"
                                 "4\n0 3 0 1 2\n0 4 0 1 2 3\n0 5 4 5 6 7 8\n0 6 9 10 11 12 13 14\n");
    folder.Write("polygons.tx", "polygons.png\n4\n0 16 16 16 16 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
    folder.WriteImage("polygons.png", 16, 16);
    return folder.Path("polygons");
}

std::string WriteMillionTriangles(const ScratchFolder& folder) {
    WriteGrid(folder, 708);
    return folder.Path("grid");
}

using RoundTripRow = std::tuple<RoundTripModel, const char*>;

class ImportRoundTripTest : public testing::TestWithParam<RoundTripRow> {};

// FST written in another format and back gives the same planes, points and texture
// positions; only STL holds no texture.
TEST_P(ImportRoundTripTest, GivesTheSameModelBack) {
    const auto& [model, extension] = GetParam();
    ScratchFolder folder;
    const std::string source = model.write(folder);
    const std::string out = folder.Path(std::string("out") + extension);
    const ProgramRun exported = RunConvert({Q(source + ".fsd"), Q(out)});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const ProgramRun imported = RunConvert({Q(out), Q(folder.Path("back.fsd"))});
    ASSERT_EQ(imported.status, 0) << imported.err;

    FstShape original;
    FstShape back;
    ASSERT_TRUE(LoadFst(source, original));
    const bool textured = std::string(extension) != ".stl";
    EXPECT_EQ(LoadFst(folder.Path("back"), back), textured);
    EXPECT_EQ(Difference(original, back, textured), "");
    EXPECT_EQ(back.pointCount, original.pointCount) << "each point once";
}

const RoundTripModel examplesAndGrid[] = {
    {"Cube", [](const ScratchFolder& f) { return CopyExample(f, "cube"); }},
    {"Globe", [](const ScratchFolder& f) { return CopyExample(f, "globe"); }},
    {"MillionTriangles", WriteMillionTriangles},
};

std::string RoundTripName(const testing::TestParamInfo<RoundTripRow>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) + 1);
}

INSTANTIATE_TEST_SUITE_P(Models, ImportRoundTripTest,
                         testing::Combine(testing::ValuesIn(examplesAndGrid),
                                          testing::Values(".obj", ".ply", ".stl", ".gltf", ".glb")),
                         RoundTripName);
// Only OBJ and PLY hold polygons; the others hold their triangles.
INSTANTIATE_TEST_SUITE_P(Polygons, ImportRoundTripTest,
                         testing::Combine(testing::Values(RoundTripModel{"Polygons", WritePolygons}),
                                          testing::Values(".obj", ".ply")),
                         RoundTripName);

// An import over an earlier one replaces its .tx file with the .fsd file; one without
// texture removes it, so that the viewer draws the new shape in its plain colour.
TEST(ImportCompanions, ReplaceOrRemoveTheTxOfTheModelReplaced) {
    ScratchFolder folder;
    const std::string cube = CopyExample(folder, "cube");
    const QString out = Q(folder.Path("out.fsd"));
    ASSERT_EQ(RunConvert({Q(cube + ".fsd"), Q(folder.Path("cube.obj"))}).status, 0);
    ASSERT_EQ(RunConvert({Q(cube + ".fsd"), Q(folder.Path("cube.stl"))}).status, 0);
    // Twice: the second import goes over the first one's files.
    for (int time = 0; time < 2; ++time) {
        const ProgramRun run = RunConvert({Q(folder.Path("cube.obj")), out});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path("out.tx")));
    const ProgramRun plain = RunConvert({Q(folder.Path("cube.stl")), out});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.tx")));
    FstShape shape;
    EXPECT_FALSE(LoadFst(folder.Path("out"), shape));
    EXPECT_EQ(shape.planeCount, 12);
}

// texture.png: an image of that format saved in that file format, whatever the name says.
void SaveAs(const ScratchFolder& folder, QImage::Format format, const char* fileFormat) {
    QImage image(16, 16, format);
    image.fill(1);
    image.save(Q(folder.Path("texture.png")), fileFormat);
}

struct ImageCase {
    const char* name;
    std::function<void(const ScratchFolder&)> write;  // writes texture.png
    const char* written;  // the image file beside the import
    bool asFound;  // whether it holds texture.png's bytes
};

void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportImageTest : public testing::TestWithParam<ImageCase> {};

// The image beside the import is one that the viewer shows: a PNG or JPEG file of 8, 24
// or 32 bits a pixel as found, any other image as a PNG file of such a depth.
TEST_P(ImportImageTest, WritesAnImageThatTheViewerShows) {
    ScratchFolder folder;
    GetParam().write(folder);
    folder.Write("square.mtl", "newmtl m\nmap_Kd texture.png\n");
    folder.Write("square.obj", "mtllib square.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                               "usemtl m\nf 1/1 2/2 3/3\n");
    const ProgramRun run = RunConvert({Q(folder.Path("square.obj")), Q(folder.Path("out.fsd"))});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string written = folder.Path(GetParam().written);
    ASSERT_TRUE(std::filesystem::exists(written));
    const int depth = QImage::toPixelFormat(QImageReader(Q(written)).imageFormat()).bitsPerPixel();
    EXPECT_TRUE(depth == 8 || depth == 24 || depth == 32) << depth;
    EXPECT_EQ(ReadFile(written) == ReadFile(folder.Path("texture.png")), GetParam().asFound);
}

const ImageCase imageCases[] = {
    {"Png", [](const ScratchFolder& f) { f.WriteImage("texture.png", 16, 16); }, "out.png", true},
    {"JpegNamedPng", [](const ScratchFolder& f) { SaveAs(f, QImage::Format_RGB32, "JPEG"); }, "out.jpg", true},
    {"SixteenBitPng", [](const ScratchFolder& f) { f.WriteDeepImage("texture.png", 16, 16); }, "out.png", false},
    {"OneBitPng", [](const ScratchFolder& f) { SaveAs(f, QImage::Format_Mono, "PNG"); }, "out.png", false},
    {"BmpNamedPng", [](const ScratchFolder& f) { SaveAs(f, QImage::Format_RGB32, "BMP"); }, "out.png", false},
};

INSTANTIATE_TEST_SUITE_P(Images, ImportImageTest, testing::ValuesIn(imageCases), RowName());

// glTF written by hand: one triangle, (0 0 0) (1 0 0) (0 1 0), held by two nodes under a
// parent that doubles it, one of them moving it by -1 along x, the other turning it half
// a turn about z.
std::string InstancedTriangle() {
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const QByteArray bytes = QByteArray(reinterpret_cast<const char*>(points), sizeof points).toBase64();
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"scale": [2, 2, 2], "children": [1, 2]}, {"mesh": 0, "translation": [-1, 0, 0]},
            {"mesh": 0, "rotation": [0, 0, 1, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
           bytes.toStdString() + R"("}]})";
}

// Each node that holds a mesh gives the shape its own copy of the mesh, placed by the
// node's transform taken onto its parents'.
TEST(ImportNodes, PlaceEachInstanceOfAMesh) {
    ScratchFolder folder;
    folder.Write("triangle.gltf", InstancedTriangle());
    const ProgramRun run = RunConvert({Q(folder.Path("triangle.gltf")), Q(folder.Path("out.fsd"))});
    ASSERT_EQ(run.status, 0) << run.err;
    FstShape shape;
    EXPECT_FALSE(LoadFst(folder.Path("out"), shape));
    ASSERT_EQ(shape.planeCount, 2);
    const double expected[2][3][3] = {{{-2, 0, 0}, {0, 0, 0}, {-2, 2, 0}}, {{0, 0, 0}, {-2, 0, 0}, {0, -2, 0}}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(Corner(shape, i, k)[axis], expected[i][k][axis], 1e-6)
                    << "plane " << i << " corner " << k << " axis " << axis;
    EXPECT_EQ(shape.pointCount, 4) << "the two copies share two points";
}

// A square of two triangles written by hand as OBJ, its texture positions spanning
// u0 .. u1 across and v0 .. v1 up an image of four stripes of stripeColours: upright,
// left to right (stripes.png), or lying, top to bottom (bands.png).
struct StripesObj {
    const char* name;
    double u0, u1, v0, v1;
    const char* image;
};

void PrintTo(const StripesObj& c, std::ostream* os) {
    *os << c.name;
}

void WriteBands(const ScratchFolder& folder) {
    QImage image(stripesSize, stripesSize, QImage::Format_RGB32);
    for (int x = 0; x < stripesSize; ++x)
        for (int y = 0; y < stripesSize; ++y)
            image.setPixel(x, y, stripeColours[y * 4 / stripesSize]);
    image.save(Q(folder.Path("bands.png")));
}

std::string SquareObj(const StripesObj& square) {
    const auto position = [](double u, double v) { return "vt " + std::to_string(u) + " " + std::to_string(v) + "\n"; };
    return "mtllib square.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n" + position(square.u0, square.v0) +
           position(square.u1, square.v0) + position(square.u1, square.v1) + position(square.u0, square.v1) +
           "usemtl striped\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";
}

class ImportF3dTest : public testing::TestWithParam<StripesObj> {};

// vantiro-render's picture of the imported square shows the stripes in the shares that
// f3d's picture of the source shows: the same part of the image, the right way up,
// whatever the extent that the positions need.
TEST_P(ImportF3dTest, ShowsWhatF3dShowsOfTheSource) {
    ScratchFolder folder;
    WriteStripes(folder, "unused", 1.0);  // for its stripes.png
    WriteBands(folder);
    folder.Write("square.mtl", std::string("newmtl striped\nKd 1 1 1\nmap_Kd ") + GetParam().image + "\n");
    folder.Write("square.obj", SquareObj(GetParam()));
    const ProgramRun imported = RunConvert({Q(folder.Path("square.obj")), Q(folder.Path("out.fsd"))});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const ProgramRun render = RunProgram(VANTIRO_RENDER, {"--size", "200", Q(folder.Path("out.fsd")),
                                                          Q(folder.Path("ours.png"))});
    ASSERT_EQ(render.status, 0) << render.err;
    const ProgramRun f3d = RunProgram("f3d", {"--dry-run", "--resolution=200,200",
                                              "--output=" + Q(folder.Path("f3d.png")), Q(folder.Path("square.obj"))});
    ASSERT_EQ(f3d.status, 0) << f3d.err;

    const std::vector<double> expected = StripeShares(QImage(Q(folder.Path("f3d.png"))));
    const std::vector<double> shown = StripeShares(QImage(Q(folder.Path("ours.png"))));
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(shown[k], expected[k], stripeShareTolerance) << "stripe " << k;
}

const StripesObj stripesCases[] = {
    {"WholeImage", 0.0, 1.0, 0.0, 1.0, "stripes.png"},
    {"HalfTheImage", 0.0, 0.5, 0.0, 1.0, "stripes.png"},
    {"RepeatedOnce", 1.0, 2.0, 0.0, 1.0, "stripes.png"},
    {"BelowZero", -1.0, 0.0, 0.0, 1.0, "stripes.png"},
    {"ThreeRepeats", 0.0, 3.0, 0.0, 1.0, "stripes.png"},
    {"LowerHalfUp", 0.0, 1.0, 0.0, 0.5, "bands.png"},
    {"UpperHalfUp", 0.0, 1.0, 0.5, 1.0, "bands.png"},
    {"QuarterAboveTheImage", 0.0, 1.0, 1.25, 1.5, "bands.png"},
};

INSTANTIATE_TEST_SUITE_P(Positions, ImportF3dTest, testing::ValuesIn(stripesCases), RowName());

// A model of Assimp's test models, as found in Debian's assimp-testmodels.
struct TestModel {
    const char* name;
    const char* path;
    bool textured;
    // What the import tells; empty for nothing.
    const char* told;
};

void PrintTo(const TestModel& c, std::ostream* os) {
    *os << c.name;
}

// The faces of three or more corners of the model as Assimp places them, and the box
// around their corners.
struct Placed {
    int planes = 0;
    double low[3] = {INFINITY, INFINITY, INFINITY};
    double high[3] = {-INFINITY, -INFINITY, -INFINITY};

    void Take(const double* p) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
};

Placed PlacedByAssimp(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_PreTransformVertices);
    Placed placed;
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    for (unsigned m = 0; scene != nullptr && m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            if (mesh.mFaces[f].mNumIndices < 3)
                continue;
            ++placed.planes;
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) {
                const aiVector3D& v = mesh.mVertices[mesh.mFaces[f].mIndices[k]];
                const double p[3] = {v.x, v.y, v.z};
                placed.Take(p);
            }
        }
    }
    return placed;
}

class ImportTestModelTest : public testing::TestWithParam<TestModel> {};

// The imported shape has a plane for each face and its points where the model's nodes
// place them (as Assimp's own step that places them computes), textured when the model
// is.
TEST_P(ImportTestModelTest, KeepsPlanesWhereTheNodesPlaceThem) {
    const std::string path = testModels + GetParam().path;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    ScratchFolder folder;
    const ProgramRun run = RunConvert({Q(path), Q(folder.Path("out.fsd"))});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(GetParam().told), std::string::npos) << run.err;
    FstShape shape;
    EXPECT_EQ(LoadFst(folder.Path("out"), shape), GetParam().textured);

    const Placed expected = PlacedByAssimp(path);
    Placed shown;
    for (int i = 0; i < shape.planeCount; ++i, ++shown.planes)
        for (int k = 0; k < shape.planes[i]->vertexCount; ++k)
            shown.Take(Corner(shape, i, k));
    EXPECT_EQ(shown.planes, expected.planes);
    for (int axis = 0; axis < 3; ++axis) {
        const double size = expected.high[axis] - expected.low[axis];
        EXPECT_NEAR(shown.low[axis], expected.low[axis], 1e-5 * size) << "axis " << axis;
        EXPECT_NEAR(shown.high[axis], expected.high[axis], 1e-5 * size) << "axis " << axis;
    }
}

const TestModel testModelCases[] = {
    {"SpiderObj", "OBJ/spider.obj", true, "more textured materials written without texture"},
    {"DuckCollada", "Collada/duck.dae", true, "left out, as FST cannot hold them: normals, lights, cameras\n"},
    {"SpiderFbx", "FBX/spider.fbx", false, ""},
    {"SpiderStl", "STL/Spider_binary.stl", false, ""},
    {"CubePly", "PLY/cube.ply", false, ""},
    {"CubeOff", "OFF/Cube.off", false, ""},
    {"Test3ds", "3DS/test1.3ds", false, ""},
    {"BoxGltf", "glTF2/BoxTextured-glTF/BoxTextured.gltf", true, ""},
    {"BoxGltfEmbedded", "glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf", true, ""},
    {"BoxGlb", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", true, ""},
};

INSTANTIATE_TEST_SUITE_P(Models, ImportTestModelTest, testing::ValuesIn(testModelCases), RowName());

}  // namespace
