/*
 * Writes an export scene as one binary PLY file: a text header, then a record for each vertex and
 * one for each face. The constructor settles how wide the corner counts are; Header declares that
 * width and Write keeps to it. Numbers go out as they lie in memory, so the little-endian format
 * that the header names relies on a little-endian machine.
 */
#include "PlySceneWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "BlockWriter.h"
#include "StagedFiles.h"

// A face of more than 255 corners has its count written as a uint, as uchar cannot hold it.
PlySceneWriter::PlySceneWriter(const ExportScene& scene, Progress& progress) : scene(scene), progress(progress) {
    // One wide face widens the counts of all faces, as the header declares a single type for the
    // list.
    for (const ExportScene::Mesh& mesh : scene.meshes)
        wideCounts = wideCounts || std::any_of(mesh.faceSizes.begin(), mesh.faceSizes.end(),
                                               [](unsigned size) { return size > 255; });
}

// The counts have to equal the records that Write adds, as a reader finds the faces by passing
// that many vertices. With several textured materials, the last one's texture is named.
std::string PlySceneWriter::Header() const {
    std::size_t vertices = 0;
    std::size_t faces = 0;
    std::string texture;
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        vertices += mesh.positions.size();
        faces += mesh.FaceCount();
    }
    for (const ExportScene::Material& material : scene.materials)
        if (!material.texture.empty())
            texture = "comment TextureFile " + material.texture + "\n";
    // The seven float properties stand in the order of the record in Write; s, t and texture_u,
    // texture_v are two names for the same pair, for readers that know only one.
    return "ply\nformat binary_little_endian 1.0\ncomment Written by Vantiro " VANTIRO_VERSION "\n" + texture +
           "element vertex " + std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\n"
           "property float s\nproperty float t\nproperty float texture_u\nproperty float texture_v\n"
           "element face " + std::to_string(faces) + "\nproperty list " +
           (wideCounts ? "uint" : "uchar") + " uint vertex_indices\nend_header\n";
}

// The vertices of every mesh, then the faces, their corners numbered across the meshes.
bool PlySceneWriter::Write(StagedFiles& files, const std::string& path) const {
    FileReplacement* file = files.Open(path);
    if (file == nullptr)
        return false;
    std::size_t items = 0;
    for (const ExportScene::Mesh& mesh : scene.meshes)
        items += mesh.positions.size() + mesh.FaceCount();
    BlockWriter out(*file, progress, items);
    out.Add(Header());
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
            // Without texture positions the pair is 0, 0, as each vertex record has the same 28
            // bytes.
            const std::array<float, 2> uv =
                mesh.texturePositions.empty() ? std::array<float, 2>{} : mesh.texturePositions[v];
            const std::array<float, 3>& p = mesh.positions[v];
            const float record[7] = {p[0], p[1], p[2], uv[0], uv[1], uv[0], uv[1]};
            out.Add(record, sizeof record);
            if (!out.EndItem())
                return false;
        }
    }
    std::uint32_t first = 0;
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        std::size_t corner = 0;
        for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
            const std::uint32_t count = mesh.FaceSize(f);
            // As uchar only the first byte of count is written, its low byte, which holds any size
            // up to 255. A triangle takes 13 bytes so, and 16 with a uint count.
            out.Add(&count, wideCounts ? sizeof count : 1);
            for (const std::size_t end = corner + count; corner < end; ++corner) {
                // PLY counts from 0: index 2 of a mesh that follows one of 8 vertices becomes 10.
                const std::uint32_t number = first + mesh.indices[corner];
                out.Add(&number, sizeof number);
            }
            if (!out.EndItem())
                return false;
        }
        first += static_cast<std::uint32_t>(mesh.positions.size());
    }
    return out.Flush();
}
