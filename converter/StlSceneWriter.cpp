/*
 * Turns the scene's meshes into one binary STL file. Write counts the triangles, sends the header
 * and that count, then walks the meshes once more and sends a record per triangle, whose normal
 * Normal computes from the corners. The bytes go through a BlockWriter, and a false result from it
 * ends the work.
 */
#include "StlSceneWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "BlockWriter.h"
#include "StagedFiles.h"

namespace {

using Position = std::array<float, 3>;

// The unit normal of the triangle a, b, c, turned as its corners go round (counter-
// clockwise seen from its front), in double precision; zero for a triangle without area.
Position Normal(const Position& a, const Position& b, const Position& c) {
    // Widened before subtracting, so the edges are not rounded to float. For a = (0,0,0), b =
    // (1,0,0), c = (0,1,0), n becomes (0,0,1).
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that a NaN length also gives the zero normal.
    if (!(length > 0.0))
        return {};
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length), static_cast<float>(n[2] / length)};
}

}  // namespace

// Only references are kept, so both objects must outlive the writer.
StlSceneWriter::StlSceneWriter(const ExportScene& scene, Progress& progress) : scene(scene), progress(progress) {}

// Each record: the normal, the three corners, and a zero attribute count.
bool StlSceneWriter::Write(StagedFiles& files, const std::string& path) const {
    FileReplacement* file = files.Open(path);
    if (file == nullptr)
        return false;
    std::size_t triangles = 0;
    // The count precedes the records in the file, so it is summed beforehand.
    for (const ExportScene::Mesh& mesh : scene.meshes)
        triangles += mesh.FaceCount();
    BlockWriter out(*file, progress, triangles);
    char header[80] = {};
    std::strncpy(header, "Written by Vantiro " VANTIRO_VERSION, sizeof header);
    const auto count = static_cast<std::uint32_t>(triangles);
    out.Add(header, sizeof header);
    out.Add(&count, sizeof count);
    const std::uint16_t attributes = 0;
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        for (std::size_t corner = 0; corner < mesh.indices.size(); corner += 3) {
            const Position& a = mesh.positions[mesh.indices[corner]];
            const Position& b = mesh.positions[mesh.indices[corner + 1]];
            const Position& c = mesh.positions[mesh.indices[corner + 2]];
            const Position normal = Normal(a, b, c);
            for (const Position* p : {&normal, &a, &b, &c})
                out.Add(p->data(), sizeof *p);
            // Closes a record of 50 bytes: four positions of 12 and these 2.
            out.Add(&attributes, sizeof attributes);
            if (!out.EndItem())
                return false;
        }
    }
    return out.Flush();
}
