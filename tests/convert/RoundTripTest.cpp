/*
 * Converts example FST models with the built converter and compares two pictures pixel by pixel:
 * one of the source, one of the converted file read back through Assimp. Both are drawn through
 * the fixture's one view. Loading the source sets its texture, texture scale and translation; the
 * converted shape then brings only its own texture. The source's frame must therefore be taken
 * before the converted texture is loaded.
 */
#include <QImage>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ConvertSupport.h"
#include "DisplayFlags.h"
#include "FstShape.h"
#include "RenderFixture.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "TestShape.h"

namespace {

const std::string examples = VANTIRO_EXAMPLES;

struct RoundTripCase {
    const char* name;
    const char* model;
    // With its dot, since it is appended to "out" to name the converted file.
    const char* extension;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class RoundTripTest : public RenderFixture, public testing::WithParamInterface<RoundTripCase> {
protected:
    // The model loaded and centred as the viewer does it.
    void LoadAsViewer(const std::string& model) {
        ASSERT_GT(source.LoadFsd(model + ".fsd"), 0);
        std::string imageName;
        // The sizes of -1 serve to get the image's name; the real size is known once the texture
        // is loaded, so the coordinates are read again with it below, before the extent is taken.
        ASSERT_EQ(source.ReadTexCoords(model + ".tx", -1, -1, imageName), 1);
        std::pair<int, int> size;
        view.LoadTexture(view.textureName, size, examples + "/" + imageName);
        ASSERT_EQ(source.ReadTexCoords(model + ".tx", size.first, size.second, imageName), 1);
        view.SetTextureScale(source.GetTextureExtent());
        view.SetTranslation(-source.GetMean(0), -source.GetMean(1), -source.GetMean(2));
    }

    // The scene read back as a shape of its own: each corner a point, each face a plane,
    // texture coordinates back in the reader's sense (t = v - 1).
    void LoadConverted(const aiScene& scene) {
        std::vector<double> points;
        std::vector<std::vector<int>> planes;
        std::vector<PlaneTexCoords> texCoords;
        for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
            const aiMesh& mesh = *scene.mMeshes[m];
            ASSERT_TRUE(mesh.HasTextureCoords(0));
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                ASSERT_EQ(mesh.mFaces[f].mNumIndices, 3u);
                double st[6];
                std::vector<int>& plane = planes.emplace_back();
                for (unsigned k = 0; k < 3; ++k) {
                    const unsigned index = mesh.mFaces[f].mIndices[k];
                    // Taken before the corner's point is appended, so it is that point's index:
                    // the second face gets 3, 4, 5. Corners are not merged.
                    plane.push_back(static_cast<int>(points.size() / 3));
                    points.insert(points.end(), {mesh.mVertices[index].x, mesh.mVertices[index].y,
                                                 mesh.mVertices[index].z});
                    st[2 * k] = mesh.mTextureCoords[0][index].x;
                    // A v of 0.25 becomes -0.75.
                    st[2 * k + 1] = mesh.mTextureCoords[0][index].y - 1.0;
                }
                // One entry for each face, in step with planes, so both lists keep the same index
                // across meshes.
                texCoords.push_back({st[0], st[1], st[2], st[3], st[4], st[5]});
            }
        }
        TestShape::SetPoints(converted, points);
        TestShape::SetPlanes(converted, planes);
        TestShape::SetTexCoords(converted, texCoords);
    }

    // The texture the converted file names or holds, as a file the view can load.
    std::string TextureFile(const aiScene& scene) {
        aiString reference;
        // The first mesh's material stands for the whole scene. EXPECT, because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_EQ(scene.mMaterials[scene.mMeshes[0]->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &reference),
                  aiReturn_SUCCESS);
        const aiTexture* embedded = scene.GetEmbeddedTexture(reference.C_Str());
        if (embedded == nullptr)
            return folder.Path(reference.C_Str());
        const std::string path = folder.Path("embedded");
        // Assimp keeps a compressed embedded image as its file bytes, with their count in mWidth.
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(embedded->pcData), embedded->mWidth);
        return path;
    }

    ScratchFolder folder;
    FstShape source;
    FstShape converted;
};

// The converted model, read back and drawn by the viewer's drawing with the same view,
// looks as the source model does in the viewer.
TEST_P(RoundTripTest, LooksAsInTheViewer) {
    const std::string model = examples + "/" + GetParam().model;
    LoadAsViewer(model);
    const QImage viewerFrame = Frame([&] { source.Draw(view, DisplayFlags::planes); });
    // Without this, two empty frames would pass as equal.
    ASSERT_GT(CountOtherThan(viewerFrame, grey), width * height / 4) << "the model fills the frame";

    const std::string out = folder.Path(std::string("out") + GetParam().extension);
    const ProgramRun run = RunConvert({QString::fromStdString(model + ".fsd"), QString::fromStdString(out)});
    ASSERT_EQ(run.status, 0) << run.err;
    // Owns the scene, so it must outlive every use of it below.
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, out);
    ASSERT_NE(scene, nullptr);
    LoadConverted(*scene);
    std::pair<int, int> size;
    view.LoadTexture(view.textureName, size, TextureFile(*scene));
    ASSERT_NE(size.first, 0);
    const QImage convertedFrame = Frame([&] { converted.Draw(view, DisplayFlags::planes); });

    int worst = 0;
    for (int y = 0; y < viewerFrame.height(); ++y)
        for (int x = 0; x < viewerFrame.width(); ++x)
            worst = std::max(worst, ColourDistance(viewerFrame.pixel(x, y), convertedFrame.pixel(x, y)));
    // The worst pixel decides: distances of 0, 1 and 3 give 3 and fail.
    EXPECT_LE(worst, 2);
}

const RoundTripCase roundTripCases[] = {
    {"CubeObj", "cube", ".obj"},
    {"GlobeGlb", "globe", ".glb"},
};

INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, testing::ValuesIn(roundTripCases),
                         RowName());

}  // namespace
