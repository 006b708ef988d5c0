#include "ObjSceneWriter.h"

#include <assimp/IOStream.hpp>
#include <assimp/scene.h>
#include <filesystem>
#include <memory>

#include "BlockWriter.h"
#include "StagingIoSystem.h"

namespace {

bool EndLine(BlockWriter& out) {
    out.Add("\n");
    return out.EndItem();
}

std::size_t LineCount(const aiScene& scene) {
    std::size_t lines = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        lines += mesh.mNumVertices * (mesh.HasTextureCoords(0) ? 2u : 1u) + mesh.mNumFaces;
    }
    return lines;
}

bool Vertices(BlockWriter& out, const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            out.Add("v ");
            out.AddNumber(p.x);
            out.Add(" ");
            out.AddNumber(p.y);
            out.Add(" ");
            out.AddNumber(p.z);
            if (!EndLine(out))
                return false;
        }
    }
    return true;
}

bool TexturePositions(BlockWriter& out, const aiMesh& mesh) {
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        out.Add("vt ");
        out.AddNumber(mesh.mTextureCoords[0][v].x);
        out.Add(" ");
        out.AddNumber(mesh.mTextureCoords[0][v].y);
        if (!EndLine(out))
            return false;
    }
    return true;
}

// Faces of a mesh whose vertices follow first vertices of other meshes; a textured
// mesh's corners name the texture position of the same number.
bool Faces(BlockWriter& out, const aiMesh& mesh, unsigned long first, unsigned long firstTexture) {
    const char* name = mesh.mName.C_Str();
    out.Add("g ");
    out.Add(name);
    out.Add("\nusemtl ");
    out.Add(name);
    out.Add("\n");
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        out.Add("f");
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            out.Add(" ");
            out.AddNumber(first + face.mIndices[k]);
            if (mesh.HasTextureCoords(0)) {
                out.Add("/");
                out.AddNumber(firstTexture + face.mIndices[k]);
            }
        }
        if (!EndLine(out))
            return false;
    }
    return true;
}

}  // namespace

ObjSceneWriter::ObjSceneWriter(const aiScene& scene, ProgDlg& progress) : scene(scene), progress(progress) {}

std::string ObjSceneWriter::Materials() const {
    std::string text = "# Written by Vantiro " VANTIRO_VERSION "\n";
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial& material = *scene.mMaterials[i];
        aiColor3D colour(1.0f, 1.0f, 1.0f);
        material.Get(AI_MATKEY_COLOR_DIFFUSE, colour);
        text += "\nnewmtl " + std::string(material.GetName().C_Str()) + "\nKd " + std::to_string(colour.r) + " " +
                std::to_string(colour.g) + " " + std::to_string(colour.b) + "\n";
        aiString texture;
        if (material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == aiReturn_SUCCESS)
            text += "map_Kd " + std::string(texture.C_Str()) + "\n";
    }
    return text;
}

bool ObjSceneWriter::Write(StagingIoSystem& files, const std::string& path) const {
    std::filesystem::path mtl(path);
    mtl.replace_extension(".mtl");
    const std::string materials = Materials();
    const std::string libraryLine = "mtllib " + mtl.filename().string() + "\n";
    const std::unique_ptr<Assimp::IOStream> library(files.OpenNamed(mtl.string(), path, libraryLine));
    if (library == nullptr || library->Write(materials.data(), 1, materials.size()) != materials.size())
        return false;
    const std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str(), "wb"));
    if (stream == nullptr)
        return false;
    BlockWriter out(*stream, progress, LineCount(scene));
    out.Add("# Written by Vantiro " VANTIRO_VERSION "\n");
    out.Add(libraryLine);
    if (!Vertices(out, scene))
        return false;
    unsigned long first = 1;
    unsigned long firstTexture = 1;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (scene.mMeshes[m]->HasTextureCoords(0) && !TexturePositions(out, *scene.mMeshes[m]))
            return false;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        if (!Faces(out, mesh, first, firstTexture))
            return false;
        first += mesh.mNumVertices;
        if (mesh.HasTextureCoords(0))
            firstTexture += mesh.mNumVertices;
    }
    return out.Flush();
}
