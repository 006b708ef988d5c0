#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "AddressSanitizer.h"
#include "BombImages.h"
#include "ConvertSupport.h"
#include "FstShape.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "TracedRun.h"

namespace {

const std::string examples = VANTIRO_EXAMPLES;

// Where the image is expected after conversion: nowhere, as a file next to the output, or inside
// the output itself.
enum class Texture { none, beside, embedded };

// The pixel corners of every plane as the .tx file gives them, and the image's size,
// read here on their own so that the converter's reading is checked against them.
struct TexturePixels {
    std::string imageName;
    std::vector<std::vector<double>> corners;  // x1 y1 x2 y2 x3 y3 per plane
};

// The first line is the image name, taken whole so that it may hold spaces; then come the number
// of planes and six numbers for each. Six numbers cover three corners, so a plane compared with
// them may not have more.
TexturePixels ReadTx(const std::string& path) {
    std::ifstream file(path);
    TexturePixels pixels;
    std::getline(file, pixels.imageName);
    int count = 0;
    file >> count;
    pixels.corners.assign(count, std::vector<double>(6));
    for (auto& plane : pixels.corners)
        for (double& value : plane)
            file >> value;
    return pixels;
}

struct Corner {
    aiVector3D position;
    aiVector3D uv;
};

// Every face of every mesh in order, with its corners.
std::vector<std::vector<Corner>> Faces(const aiScene& scene, bool& withUv) {
    std::vector<std::vector<Corner>> faces;
    // Ends as true only if there is at least one mesh and each mesh has texture coordinates; one
    // mesh without them makes it false.
    withUv = scene.mNumMeshes > 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        withUv = withUv && mesh.HasTextureCoords(0);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            std::vector<Corner>& face = faces.emplace_back();
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) {
                const unsigned index = mesh.mFaces[f].mIndices[k];
                // Positions come straight from the mesh, without the transformations of the
                // scene's nodes. A mesh without texture coordinates gives zeros for uv.
                face.push_back({mesh.mVertices[index],
                                mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][index] : aiVector3D()});
            }
        }
    }
    return faces;
}

std::vector<std::size_t> FaceSizes(const aiScene& scene) {
    // Faces needs somewhere to put this result; it is not used here.
    bool withUv;
    std::vector<std::size_t> sizes;
    for (const auto& face : Faces(scene, withUv))
        sizes.push_back(face.size());
    // The order of faces may differ between formats, so sizes are compared in rising order: a
    // square followed by a triangle gives 3, 4.
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Returns the first diffuse texture among the materials, or an empty string when none has one.
std::string TextureReference(const aiScene& scene) {
    aiString path;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i)
        if (scene.mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS)
            return path.C_Str();
    return {};
}

struct ExampleCase {
    const char* name;
    // The name without extension; the test adds .fsd for the source and .tx for its texture file.
    const char* model;
    const char* extension;
    // Kept apart from texture because a format can carry coordinates without naming an image, as
    // the PLY rows expect.
    bool withUv;
    Texture texture;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertExampleTest : public testing::TestWithParam<ExampleCase> {
protected:
    ScratchFolder folder;
};

// Each face read back has the corners of its plane, in order, and where the format has
// texture coordinates those of the .tx file: u = x / width, v = 1 - y / height.
TEST_P(ConvertExampleTest, ReadsBackAsTheSourceModel) {
    const ExampleCase& c = GetParam();
    const std::string model = examples + "/" + c.model;
    const std::string out = folder.Path(std::string("out") + c.extension);
    const ProgramRun run = RunConvert({QString::fromStdString(model + ".fsd"), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;

    FstShape source;
    ASSERT_GT(source.LoadFsd(model + ".fsd"), 0);
    const TexturePixels pixels = ReadTx(model + ".tx");
    const QImage image(QString::fromStdString(examples + "/" + pixels.imageName));
    ASSERT_FALSE(image.isNull());

    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    bool withUv = false;
    const auto faces = Faces(*scene, withUv);
    EXPECT_EQ(withUv, c.withUv);
    ASSERT_EQ(faces.size(), static_cast<std::size_t>(source.planeCount));
    for (int i = 0; i < source.planeCount; ++i) {
        const Plane& plane = *source.planes[i];
        ASSERT_EQ(faces[i].size(), static_cast<std::size_t>(plane.vertexCount)) << "plane " << i;
        for (int k = 0; k < plane.vertexCount; ++k) {
            const double* point = source.points + 3 * plane.vertices[k];
            const aiVector3D& p = faces[i][k].position;
            EXPECT_NEAR(p.x, point[0], 1e-3) << "plane " << i << " corner " << k;
            EXPECT_NEAR(p.y, point[1], 1e-3) << "plane " << i << " corner " << k;
            EXPECT_NEAR(p.z, point[2], 1e-3) << "plane " << i << " corner " << k;
            if (!c.withUv)
                continue;
            const aiVector3D& uv = faces[i][k].uv;
            EXPECT_NEAR(uv.x, pixels.corners[i][2 * k] / image.width(), 1e-6) << "plane " << i << " corner " << k;
            EXPECT_NEAR(uv.y, 1.0 - pixels.corners[i][2 * k + 1] / image.height(), 1e-6)
                << "plane " << i << " corner " << k;
        }
    }

    const std::string imageBytes = ReadFile(examples + "/" + pixels.imageName);
    const std::string reference = TextureReference(*scene);
    switch (c.texture) {
    case Texture::none:
        EXPECT_EQ(reference, "");
        EXPECT_EQ(scene->mNumTextures, 0u);
        break;
    case Texture::beside:
        ASSERT_NE(reference, "");
        EXPECT_EQ(reference.find('/'), std::string::npos) << reference;
        EXPECT_EQ(ReadFile(folder.Path(reference)), imageBytes);
        break;
    case Texture::embedded:
        ASSERT_EQ(scene->mNumTextures, 1u);
        ASSERT_NE(scene->GetEmbeddedTexture(reference.c_str()), nullptr) << reference;
        const aiTexture& texture = *scene->GetEmbeddedTexture(reference.c_str());
        EXPECT_EQ(texture.mHeight, 0u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(texture.pcData), texture.mWidth), imageBytes);
        break;
    }
}

const ExampleCase exampleCases[] = {
    {"CubeObj", "cube", ".obj", true, Texture::beside},
    {"CubePly", "cube", ".ply", true, Texture::beside},
    {"CubeStl", "cube", ".stl", false, Texture::none},
    {"CubeGltf", "cube", ".gltf", true, Texture::embedded},
    {"CubeGlb", "cube", ".glb", true, Texture::embedded},
    {"GlobeObj", "globe", ".obj", true, Texture::beside},
    {"GlobePly", "globe", ".ply", true, Texture::beside},
    {"GlobeStl", "globe", ".stl", false, Texture::none},
    {"GlobeGltf", "globe", ".gltf", true, Texture::embedded},
    {"GlobeGlb", "globe", ".glb", true, Texture::embedded},
    {"UpperCaseExtension", "cube", ".GLB", true, Texture::embedded},
};

INSTANTIATE_TEST_SUITE_P(Formats, ConvertExampleTest, testing::ValuesIn(exampleCases),
                         RowName());

struct PolygonCase {
    const char* name;
    const char* extension;
    // Must be in rising order, as FaceSizes returns them sorted.
    std::vector<std::size_t> faceSizes;
};

void PrintTo(const PolygonCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertPolygonTest : public testing::TestWithParam<PolygonCase> {};

// The square stays one face where the format has polygons and becomes two triangles
// where it has not; the planes without a surface are left out, and said so.
TEST_P(ConvertPolygonTest, KeepsPolygonsWhereTheFormatHasThem) {
    ScratchFolder model;
    WriteShapes(model);
    const std::string out = model.Path(std::string("out") + GetParam().extension);
    const ProgramRun run = RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("3 planes left out"), std::string::npos) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(FaceSizes(*scene), GetParam().faceSizes);
}

// In the formats with three faces the square counts as two triangles, beside the textured one.
const PolygonCase polygonCases[] = {
    {"Obj", ".obj", {3, 4}},
    {"Ply", ".ply", {3, 4}},
    {"Stl", ".stl", {3, 3, 3}},
    {"Gltf", ".gltf", {3, 3, 3}},
    {"Glb", ".glb", {3, 3, 3}},
};

INSTANTIATE_TEST_SUITE_P(Formats, ConvertPolygonTest, testing::ValuesIn(polygonCases),
                         RowName());

// Each facet of an STL file has the normal of its own corners, which slicers and viewers
// shade by: on the globe every point is a corner of facets of other slopes, whose mean is
// degrees off. The header names the program.
TEST(ConvertStl, GivesEachFacetTheNormalOfItsCorners) {
    const ScratchFolder folder;
    const std::string out = folder.Path("globe.stl");
    ASSERT_EQ(RunConvert({QString::fromStdString(examples + "/globe.fsd"), QString::fromStdString(out)}).status, 0);
    std::string header = "Written by Vantiro " VANTIRO_VERSION;
    header.resize(80, '\0');
    EXPECT_EQ(ReadFile(out).substr(0, 80), header);
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh& mesh = *scene->mMeshes[0];
    ASSERT_TRUE(mesh.HasNormals());
    ASSERT_EQ(mesh.mNumFaces, 960u);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const unsigned* corner = mesh.mFaces[f].mIndices;
        const aiVector3D& a = mesh.mVertices[corner[0]];
        const aiVector3D u = mesh.mVertices[corner[1]] - a;
        const aiVector3D v = mesh.mVertices[corner[2]] - a;
        const double n[3] = {double(u.y) * v.z - double(u.z) * v.y, double(u.z) * v.x - double(u.x) * v.z,
                             double(u.x) * v.y - double(u.y) * v.x};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const aiVector3D& written = mesh.mNormals[corner[0]];
        EXPECT_NEAR(written.x, n[0] / length, 1e-6) << "facet " << f;
        EXPECT_NEAR(written.y, n[1] / length, 1e-6) << "facet " << f;
        EXPECT_NEAR(written.z, n[2] / length, 1e-6) << "facet " << f;
    }
}

// Only the textured triangle has texture coordinates; the square has none of its own.
TEST(ConvertTexture, LeavesUntexturedPlanesUntextured) {
    ScratchFolder model;
    WriteShapes(model);
    const std::string out = model.Path("out.gltf");
    ASSERT_EQ(RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(out)}).status, 0);
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        aiString texture;
        // Whether a mesh should have coordinates is taken from its material, so the two are
        // checked against each other whatever the order of the meshes.
        const bool textured =
            scene->mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == aiReturn_SUCCESS;
        EXPECT_EQ(mesh.HasTextureCoords(0), textured) << mesh.mName.C_Str();
        // The textured mesh holds the one triangle; the other holds the square, which glTF needs
        // as two.
        EXPECT_EQ(mesh.mNumFaces, textured ? 1u : 2u) << mesh.mName.C_Str();
        if (textured) {
            // The triangle's corners lie at pixels (0, 16), (16, 16) and (8, 0) of a 16 by 16
            // image. The first gives v = 1 - 16/16 = 0; the third gives u = 8/16 = 0.5 and v = 1 -
            // 0/16 = 1.
            EXPECT_NEAR(mesh.mTextureCoords[0][0].y, 0.0f, 1e-6);
            EXPECT_NEAR(mesh.mTextureCoords[0][2].x, 0.5f, 1e-6);
            EXPECT_NEAR(mesh.mTextureCoords[0][2].y, 1.0f, 1e-6);
        }
    }
}

struct TextureProblemCase {
    const char* name;
    std::function<void(const ScratchFolder&)> change;
    const char* message;
};

void PrintTo(const TextureProblemCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertTextureProblemTest : public testing::TestWithParam<TextureProblemCase> {};

// A texture that cannot be used is told as the viewer tells it, and the shape is written
// without texture.
TEST_P(ConvertTextureProblemTest, WritesTheShapeUntextured) {
    ScratchFolder model;
    WriteShapes(model);
    GetParam().change(model);
    const std::string out = model.Path("out.obj");
    const ProgramRun run = RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(TextureReference(*scene), "");
    bool withUv = true;
    EXPECT_EQ(Faces(*scene, withUv).size(), 2u);
    EXPECT_FALSE(withUv);
    EXPECT_FALSE(std::filesystem::exists(model.Path("out.png")));
}

// An image of 2 MB at most that decodes to a gigabyte or more, with an address space a
// little above what the converter takes without it on this machine: refused before it is
// decoded, told as the viewer tells it, and the shape written without it.
TEST(ConvertTexture, RefusesAnImageBombWithLittleMemory) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    ScratchFolder model;
    WriteShapes(model);
    const TracedRun plain = TracedRun::Of({VANTIRO_CONVERT, model.Path("shapes.fsd"), model.Path("plain.glb")},
                                          model.Path("err.txt"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_GT(plain.addressSpacePeakBytes, 0u);
    // Room for two more of glibc's 64 MB arenas, which threads take or not from run to run.
    const rlim_t little = plain.addressSpacePeakBytes + (rlim_t(128) << 20);
    for (const auto& [image, write] : std::vector<std::pair<std::string, std::function<void(const std::string&)>>>{
             {"bomb.bmp", [](const std::string& p) { BombImages::WriteRleBmp(p, 16384, 16384); }},
             {"bomb.png", [](const std::string& p) { BombImages::WritePng(p, 16384, 16384, 4); }}}) {
        write(model.Path(image));
        model.Write("shapes.tx", image + "\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
        const std::string out = model.Path("out.glb");
        const ProgramRun run =
            RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(out)}, [little] {
                const rlimit limit{little, little};
                setrlimit(RLIMIT_AS, &limit);
            });
        EXPECT_EQ(run.status, 0) << image << ": " << run.err;
        EXPECT_NE(run.err.find("Cannot load image " + model.Path(image) + "\n"), std::string::npos) << run.err;
        Assimp::Importer importer;
        const aiScene* scene = Import(importer, out);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->mNumTextures, 0u);
    }
}

const TextureProblemCase textureProblemCases[] = {
    {"MissingImage", [](const ScratchFolder& m) { std::filesystem::remove(m.Path("shapes.png")); },
     "Cannot load image"},
    {"NotAnImage", [](const ScratchFolder& m) { m.Write("shapes.png", "not an image"); }, "Cannot load image"},
    {"ImageOf16BitsAChannel", [](const ScratchFolder& m) { m.WriteDeepImage("shapes.png", 8, 8); },
     "Can read only 8,24 or 32 bits images!"},
    // A FIFO would block the read: only regular files are read.
    {"ImageIsAFifo",
     [](const ScratchFolder& m) {
         std::filesystem::remove(m.Path("shapes.png"));
         mkfifo(m.Path("shapes.png").c_str(), 0600);
     },
     "Cannot load image"},
    {"CountMismatch", [](const ScratchFolder& m) { m.Write("shapes.tx", "shapes.png\n4\n0 0 0 0 0 0\n"); },
     "Texture file does not match fsd file!"},
    {"NoTxFile", [](const ScratchFolder& m) { std::filesystem::remove(m.Path("shapes.tx")); }, ""},
    {"SixteenBitsAChannel",
     [](const ScratchFolder& m) {
         QImage deep(8, 8, QImage::Format_RGBA64);
         deep.fill(Qt::red);
         deep.save(QString::fromStdString(m.Path("shapes.png")));
     },
     "Can read only 8,24 or 32 bits images!"},
    // "BM" and then nothing but a sparse stretch of 30 GB: refused from its header, unread.
    {"SparseBmp",
     [](const ScratchFolder& m) {
         m.Write("shapes.tx", "shapes.bmp\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
         m.Write("shapes.bmp", "BM");
         std::filesystem::resize_file(m.Path("shapes.bmp"), std::uintmax_t(30) << 30);
     },
     "Cannot load image"},
};

INSTANTIATE_TEST_SUITE_P(Problems, ConvertTextureProblemTest, testing::ValuesIn(textureProblemCases),
                         RowName());

class ConvertNumberTest : public testing::TestWithParam<const char*> {};

bool AllFinite(const aiVector3D* values, unsigned count) {
    for (unsigned i = 0; values != nullptr && i < count; ++i)
        if (!std::isfinite(values[i].x) || !std::isfinite(values[i].y) || !std::isfinite(values[i].z))
            return false;
    return true;
}

// Points beyond single precision (1e300, 1e39) and those whose face normals would overflow
// it (5e18) leave their planes out, told; a point at 1e17 stays; texture coordinates
// beyond it leave their triangle untextured. Every number written is finite.
TEST_P(ConvertNumberTest, WritesOnlyFiniteNumbers) {
    ScratchFolder model;
    model.Write("far.fsd", "1 FSTShape\n1\n0\n7\n0 0 0\n1 0 0\n0 1 0\n1e300 1 1\n0 -1e39 0\n0 0 5e18\n1e17 1e17 0\n"
                           "6\n0 3 0 1 2\n0 3 0 1 3\n0 3 0 1 4\n0 3 0 1 5\n0 3 0 1 6\n0 3 0 2 6\n");
    model.Write("far.tx", "far.png\n6\n0 0 16 0 0 16\n0 0 16 0 0 16\n0 0 16 0 0 16\n0 0 16 0 0 16\n0 0 16 0 0 16\n"
                          "0 0 1e300 0 0 16\n");
    model.WriteImage("far.png", 16, 16);
    const std::string out = model.Path(std::string("far") + GetParam());
    const ProgramRun run = RunConvert({QString::fromStdString(model.Path("far.fsd")), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("3 planes left out"), std::string::npos) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(FaceSizes(*scene).size(), 3u);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        EXPECT_TRUE(AllFinite(mesh.mVertices, mesh.mNumVertices));
        EXPECT_TRUE(AllFinite(mesh.mNormals, mesh.mNumVertices));
        EXPECT_TRUE(AllFinite(mesh.mTextureCoords[0], mesh.mNumVertices));
    }
    if (std::string(GetParam()) == ".obj" || std::string(GetParam()) == ".gltf") {
        // As words, so that "minFilter" is no "inf"; JSON writes a number it cannot hold as null.
        const QString text = QString::fromStdString(ReadFile(out)).toLower();
        EXPECT_FALSE(text.contains(QRegularExpression("\\b(inf|infinity|nan|null)\\b"))) << "a number written as inf or nan";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertNumberTest, testing::Values(".obj", ".ply", ".stl", ".gltf", ".glb"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

struct NameCase {
    const char* name;
    const char* output;
    const char* image;  // as the .tx file names it
    const char* besideImage;  // beside an OBJ output; empty for other formats
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertNameTest : public testing::TestWithParam<NameCase> {};

// Names that every format can hold are written so that they read back to the files they
// name: the material library and the image beside an OBJ file, the buffer beside a .gltf
// file.
TEST_P(ConvertNameTest, ReadsBackToTheFilesItNames) {
    const NameCase& c = GetParam();
    ScratchFolder model;
    WriteShapes(model);
    std::filesystem::rename(model.Path("shapes.png"), model.Path(c.image));
    model.Write("shapes.tx", std::string(c.image) + "\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n"
                                                    "0 0 0 0 0 0\n0 0 0 0 0 0\n");
    const std::string out = model.Path(c.output);
    const ProgramRun run = RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    if (out.ends_with(".gltf")) {
        // The buffer's URI is the name percent-encoded, which Assimp's reader does not decode.
        const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(out))).object();
        const QByteArray uri = document["buffers"].toArray().at(0).toObject()["uri"].toString().toLatin1();
        EXPECT_FALSE(uri.contains(' ') || uri.contains('"')) << uri.toStdString();
        EXPECT_TRUE(std::filesystem::is_regular_file(model.Path(QByteArray::fromPercentEncoding(uri).toStdString())));
        return;
    }
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    EXPECT_GE(FaceSizes(*scene).size(), 2u);  // the square is two triangles in glTF
    if (std::string(c.besideImage).empty())
        return;
    const std::string reference = TextureReference(*scene);
    EXPECT_EQ(std::filesystem::path(reference).filename().string(), c.besideImage);
    EXPECT_EQ(ReadFile(model.Path(reference)), ReadFile(model.Path(c.image)));
}

const NameCase nameCases[] = {
    {"SpacesInObjName", "my model.obj", "shapes.png", "my model.png"},
    {"ObjNameStartingWithADash", "-s 2 2 2.obj", "shapes.png", "-s 2 2 2.png"},
    {"QuoteInGltfName", "a\"b c.gltf", "shapes.png", ""},
    {"BackslashInGlbName", "a\\b.glb", "shapes.png", ""},
    // The image's own extension goes into the material library: one that is not plain
    // letters and digits gives way to the format's.
    {"ImageExtensionWithASpace", "out.obj", "shapes.p -bm 5", "out.png"},
};

INSTANTIATE_TEST_SUITE_P(Names, ConvertNameTest, testing::ValuesIn(nameCases), RowName());

struct EmbeddedCase {
    const char* name;
    const char* image;
    int side;
    std::uintmax_t sparseTail;  // bytes the file is stretched to, none when 0
};

void PrintTo(const EmbeddedCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertEmbeddedTest : public testing::TestWithParam<EmbeddedCase> {};

bool IsWholePng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8));
}

// glTF holds PNG and JPEG only: another image, or one whose file holds far more than the
// image, is embedded as one whole PNG file of the same pixels, and labelled so; beside an
// OBJ such a file is written as that PNG.
TEST_P(ConvertEmbeddedTest, EmbedsAWholePngOfTheSamePixels) {
    const EmbeddedCase& c = GetParam();
    ScratchFolder model;
    WriteShapes(model);
    model.WriteImage(c.image, c.side, c.side, 0xff0ac81e);
    if (c.sparseTail > 0)
        std::filesystem::resize_file(model.Path(c.image), c.sparseTail);
    model.Write("shapes.tx", std::string(c.image) + "\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n"
                                                    "0 0 0 0 0 0\n0 0 0 0 0 0\n");
    const std::string out = model.Path("out.glb");
    const ProgramRun run = RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Cannot load image"), std::string::npos) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumTextures, 1u);
    const aiTexture& texture = *scene->mTextures[0];
    EXPECT_STREQ(texture.achFormatHint, "png");
    const QByteArray bytes(reinterpret_cast<const char*>(texture.pcData), texture.mWidth);
    EXPECT_TRUE(IsWholePng(bytes)) << bytes.size() << " bytes";
    QImageReader::setAllocationLimit(1024);  // megabytes, for the largest image
    const QImage embedded = QImage::fromData(bytes, "PNG");
    ASSERT_EQ(embedded.size(), QSize(c.side, c.side));
    EXPECT_EQ(embedded.pixel(5, 5), qRgb(10, 200, 30));

    const std::string obj = model.Path("out.obj");
    ASSERT_EQ(RunConvert({QString::fromStdString(model.Path("shapes.fsd")), QString::fromStdString(obj)}).status, 0);
    if (c.sparseTail > 0)
        EXPECT_TRUE(IsWholePng(QByteArray::fromStdString(ReadFile(model.Path("out.png")))));
    else
        EXPECT_EQ(ReadFile(model.Path(std::filesystem::path("out").replace_extension(
                      std::filesystem::path(c.image).extension()).string())),
                  ReadFile(model.Path(c.image)));
}

const EmbeddedCase embeddedCases[] = {
    {"Bmp", "shapes.bmp", 16, 0},
    {"Bmp256", "shapes.bmp", 256, 0},
    // Above Qt's own limit of what it decodes without being told otherwise.
    {"Bmp6000", "shapes.bmp", 6000, 0},
    {"PngWithSparseTail", "shapes.png", 16, std::uintmax_t(1) << 30},
    {"BmpWithSparseTail", "shapes.bmp", 16, std::uintmax_t(3) << 30},
};

INSTANTIATE_TEST_SUITE_P(Images, ConvertEmbeddedTest, testing::ValuesIn(embeddedCases), RowName());

}  // namespace
