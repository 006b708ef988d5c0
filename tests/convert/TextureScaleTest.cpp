#include <QImage>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

#include "ConvertSupport.h"
#include "FstShape.h"
#include "ScratchFolder.h"

namespace {

const std::string examples = VANTIRO_EXAMPLES;

const char* const textured[] = {".obj", ".ply", ".gltf", ".glb"};

using ScaleCase = std::tuple<ExtentCase, const char*, bool>;

std::string ScaleName(const testing::TestParamInfo<ScaleCase>& info) {
    const auto& [extent, extension, pixelUv] = info.param;
    return std::string(extent.name) + (extension + 1) + (pixelUv ? "PixelUv" : "");
}

class ConvertTextureScaleTest : public testing::TestWithParam<ScaleCase> {};

// Each corner of the square read back has the texture position the view draws there (the
// pixel position over the extent), or with --pixel-uv the plain one: (x / width,
// 1 - y / height) at the corner's pixel (x, y).
TEST_P(ConvertTextureScaleTest, WritesTheTexturePositionsAsAsked) {
    const auto& [extent, extension, pixelUv] = GetParam();
    ScratchFolder model;
    WriteStripes(model, "square", extent.fraction);
    const std::string out = model.Path(std::string("out") + extension);
    QStringList arguments{QString::fromStdString(model.Path("square.fsd")), QString::fromStdString(out)};
    if (pixelUv)
        arguments.prepend("--pixel-uv");
    const ProgramRun run = RunConvert(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh& mesh = *scene->mMeshes[0];
    ASSERT_TRUE(mesh.HasTextureCoords(0));
    const double scale = pixelUv ? 1.0 : 1.0 / extent.extent;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned v = mesh.mFaces[f].mIndices[k];
            const aiVector3D& p = mesh.mVertices[v];
            // The square's corner (x, y) has the pixel (fraction * size * x, fraction * size * (1 - y)).
            const double s = extent.fraction * p.x;
            const double t = extent.fraction * (1.0 - p.y);
            EXPECT_NEAR(mesh.mTextureCoords[0][v].x, s * scale, 1e-6) << "face " << f << " corner " << k;
            EXPECT_NEAR(mesh.mTextureCoords[0][v].y, 1.0 - t * scale, 1e-6) << "face " << f << " corner " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertTextureScaleTest,
                         testing::Combine(testing::ValuesIn(extentCases), testing::ValuesIn(textured),
                                          testing::Bool()),
                         ScaleName);

// The distinct (point, texture position) pairs of the model's textured triangles.
std::size_t DistinctCorners(const std::string& model) {
    FstShape shape;
    EXPECT_GT(shape.LoadFsd(model + ".fsd"), 0);
    std::string imageName;
    EXPECT_EQ(shape.ReadTexCoords(model + ".tx", -1, -1, imageName), 1);
    const QImage image(QString::fromStdString(examples + "/" + imageName));
    EXPECT_EQ(shape.ReadTexCoords(model + ".tx", image.width(), image.height(), imageName), 1);
    std::set<std::tuple<int, double, double>> corners;
    for (int i = 0; i < shape.planeCount; ++i) {
        const PlaneTexCoords& t = shape.texCoords[i];
        const int* v = shape.planes[i]->vertices;
        corners.insert({{v[0], t.s1, t.t1}, {v[1], t.s2, t.t2}, {v[2], t.s3, t.t3}});
    }
    return corners.size();
}

class ConvertSharingTest : public testing::TestWithParam<const char*> {};

// The globe's corners that share a point and a texture position share a vertex: 559 for
// 482 points and 960 triangles, where a vertex for each corner would be 2,880.
TEST_P(ConvertSharingTest, SharesVerticesWhereCornersAgree) {
    ScratchFolder folder;
    const std::string out = folder.Path(std::string("out") + GetParam());
    const ProgramRun run =
        RunConvert({QString::fromStdString(examples + "/globe.fsd"), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    EXPECT_EQ(scene->mMeshes[0]->mNumFaces, 960u);
    EXPECT_EQ(scene->mMeshes[0]->mNumVertices, DistinctCorners(examples + "/globe"));
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertSharingTest, testing::Values(".ply", ".gltf", ".glb"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

// The PLY names its texture as MeshLab does, its texture positions as Blender (s, t) and
// as MeshLab and VTK (texture_u, texture_v) read them, and the image is copied beside it.
TEST(ConvertPly, NamesItsTextureAndCopiesIt) {
    ScratchFolder folder;
    const std::string out = folder.Path("out.ply");
    ASSERT_EQ(RunConvert({QString::fromStdString(examples + "/cube.fsd"), QString::fromStdString(out)}).status, 0);
    const std::string text = ReadFile(out);
    const std::string header = text.substr(0, text.find("end_header\n"));
    EXPECT_NE(header.find("\ncomment TextureFile out.png\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\nproperty float s\nproperty float t\nproperty float texture_u\nproperty float texture_v\n"),
              std::string::npos)
        << header;
    EXPECT_EQ(ReadFile(folder.Path("out.png")), ReadFile(examples + "/cube.png"));
}

}  // namespace
