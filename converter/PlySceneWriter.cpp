#include "PlySceneWriter.h"

#include <assimp/IOStream.hpp>
#include <assimp/scene.h>
#include <cstdint>
#include <memory>

#include "BlockWriter.h"
#include "StagingIoSystem.h"

// A face of more than 255 corners has its count written as a uint, as uchar cannot hold it.
PlySceneWriter::PlySceneWriter(const aiScene& scene, ProgDlg& progress) : scene(scene), progress(progress) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        for (unsigned f = 0; f < scene.mMeshes[m]->mNumFaces; ++f)
            wideCounts = wideCounts || scene.mMeshes[m]->mFaces[f].mNumIndices > 255;
}

std::string PlySceneWriter::Header() const {
    std::size_t vertices = 0;
    std::size_t faces = 0;
    std::string texture;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        vertices += scene.mMeshes[m]->mNumVertices;
        faces += scene.mMeshes[m]->mNumFaces;
    }
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        aiString name;
        if (scene.mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &name) == aiReturn_SUCCESS)
            texture = "comment TextureFile " + std::string(name.C_Str()) + "\n";
    }
    return "ply\nformat binary_little_endian 1.0\ncomment Written by Vantiro " VANTIRO_VERSION "\n" + texture +
           "element vertex " + std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\n"
           "property float s\nproperty float t\nproperty float texture_u\nproperty float texture_v\n"
           "element face " + std::to_string(faces) + "\nproperty list " +
           (wideCounts ? "uint" : "uchar") + " uint vertex_indices\nend_header\n";
}

// The vertices of every mesh, then the faces, their corners numbered across the meshes.
bool PlySceneWriter::Write(StagingIoSystem& files, const std::string& path) const {
    const std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str(), "wb"));
    if (stream == nullptr)
        return false;
    std::size_t items = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        items += scene.mMeshes[m]->mNumVertices + scene.mMeshes[m]->mNumFaces;
    BlockWriter out(*stream, progress, items);
    out.Add(Header());
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D();
            const aiVector3D& p = mesh.mVertices[v];
            const float record[7] = {p.x, p.y, p.z, uv.x, uv.y, uv.x, uv.y};
            out.Add(record, sizeof record);
            if (!out.EndItem())
                return false;
        }
    }
    std::uint32_t first = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            const std::uint32_t count = face.mNumIndices;
            out.Add(&count, wideCounts ? sizeof count : 1);
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                const std::uint32_t corner = first + face.mIndices[k];
                out.Add(&corner, sizeof corner);
            }
            if (!out.EndItem())
                return false;
        }
        first += mesh.mNumVertices;
    }
    return out.Flush();
}
