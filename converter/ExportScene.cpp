#include "ExportScene.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <limits>
#include <new>

#include "AvailableMemory.h"
#include "Progress.h"

namespace {

constexpr unsigned none = std::numeric_limits<unsigned>::max();

// Refuses with std::bad_alloc, before it is made, an array of the scene that the process
// cannot take by the rule of every allocation a file drives: where a control group's
// limit is near, the allocation would be granted and the process killed as it fills it.
// Each array is filled as soon as it is made, so that the next one's check sees it used.
void Claim(std::size_t count, std::size_t elementSize) {
    if (count > AvailableMemory::LeftBytes() / elementSize)
        throw std::bad_alloc();
}

// The position over a pass from done / count, inside [from, from + span) of the window's
// 0 .. 100, set every 64 Ki items so that the pass is not slowed by it.
void Advance(Progress& progress, std::size_t done, std::size_t count, int from, int span) {
    if ((done & 0xffff) != 0 || count == 0)
        return;
    progress.SetPos(from + static_cast<int>(span * static_cast<double>(done) / static_cast<double>(count)));
    progress.PumpMessages();
}

// Single precision, as the formats hold coordinates.
std::array<float, 3> Point(const FstShape& shape, unsigned index) {
    const double* point = shape.points + 3 * static_cast<std::size_t>(index);
    return {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
}

// Corner k of a textured plane: u = s * scale, v = 1 + t * scale, the reader's t being
// -(y / height), which the view's repeating texture shows as 1 - y / height at scale 1.
std::array<float, 2> TexturePosition(const PlaneTexCoords& t, unsigned k, double scale) {
    const double s[3] = {t.s1, t.s2, t.s3};
    const double v[3] = {t.t1, t.t2, t.t3};
    return {static_cast<float>(s[k] * scale), static_cast<float>(1.0 + v[k] * scale)};
}

// The corners' numbers, each below numbers, renumbered in the order the corners first
// use them, so that nearby faces keep nearby vertices as in the source; the old number
// of each new one.
std::vector<unsigned> Renumber(std::vector<unsigned>& corners, std::size_t numbers) {
    Claim(numbers, 2 * sizeof(unsigned));
    std::vector<unsigned> renumbered(numbers, none);
    std::vector<unsigned> old;
    for (unsigned& corner : corners) {
        unsigned& n = renumbered[corner];
        if (n == none) {
            n = static_cast<unsigned>(old.size());
            old.push_back(corner);
        }
        corner = n;
    }
    return old;
}

}  // namespace

std::size_t ExportScene::Mesh::FaceCount() const {
    return faceSizes.empty() ? indices.size() / 3 : faceSizes.size();
}

unsigned ExportScene::Mesh::FaceSize(std::size_t face) const {
    return faceSizes.empty() ? 3 : faceSizes[face];
}

// The textured mesh first, then the plain one, each with its material in that order.
ExportScene::ExportScene(const ModelSource& source, const Form& form, const std::string& textureReference,
                         bool embedImage, Progress& progress) {
    if (source.shape.planeCount == 0)
        return;
    Mesh textured = TexturedMesh(source, form, progress);
    Mesh plain = PlainMesh(source, form, progress);
    if (embedImage && textured.FaceCount() > 0) {
        image = source.embeddedBytes;
        imageJpeg = source.embeddedFormat == "jpeg";
    }
    const bool shown = !textureReference.empty() || !image.isEmpty();
    Add(std::move(textured), {"textured", {1.0f, 1.0f, 1.0f}, shown, textureReference});
    Add(std::move(plain), {"plain", {0.8f, 0.8f, 0.8f}, false, {}});
}

void ExportScene::Add(Mesh mesh, Material material) {
    if (mesh.FaceCount() == 0)
        return;
    mesh.material = static_cast<unsigned>(materials.size());
    materials.push_back(std::move(material));
    meshes.push_back(std::move(mesh));
}

// The corners are grouped by point (a counting sort), and a point's corners with the same
// texture position share a vertex: a vertex for each distinct (point, u, v), found in
// time about linear in the corners.
ExportScene::Mesh ExportScene::TexturedMesh(const ModelSource& source, const Form& form, Progress& progress) {
    const FstShape& shape = source.shape;
    std::vector<int> planes;
    for (int i = 0; i < shape.planeCount; ++i)
        if (source.Textured(i))
            planes.push_back(i);
    const std::size_t corners = 3 * planes.size();
    planesWritten += static_cast<int>(planes.size());
    const double scale = form.pixelUv ? 1.0 : 1.0 / shape.GetTextureExtent();
    const auto pointOf = [&](std::size_t c) {
        return static_cast<unsigned>(shape.planes[planes[c / 3]]->vertices[c % 3]);
    };
    const auto uvOf = [&](std::size_t c) {
        return TexturePosition(shape.texCoords[planes[c / 3]], static_cast<unsigned>(c % 3), scale);
    };

    Claim(static_cast<std::size_t>(shape.pointCount) + 1, sizeof(unsigned));
    std::vector<unsigned> groupStart(static_cast<std::size_t>(shape.pointCount) + 1, 0);
    for (std::size_t c = 0; c < corners; ++c)
        ++groupStart[pointOf(c) + 1];
    for (std::size_t p = 1; p < groupStart.size(); ++p)
        groupStart[p] += groupStart[p - 1];
    Claim(corners, sizeof(unsigned));
    std::vector<unsigned> grouped(corners);
    {
        Claim(groupStart.size(), sizeof(unsigned));
        std::vector<unsigned> cursor(groupStart.begin(), groupStart.end() - 1);
        for (std::size_t c = 0; c < corners; ++c) {
            grouped[cursor[pointOf(c)]++] = static_cast<unsigned>(c);
            Advance(progress, c, corners, 0, 30);
        }
    }

    // Within a point's group the corners are sorted by texture position (its bits: a total
    // order, whatever the numbers), and each run of equal ones is a vertex, whose
    // vertexCorner is the run's first corner.
    const auto key = [&](unsigned c) {
        const std::array<float, 2> uv = uvOf(c);
        return std::pair(std::bit_cast<std::uint32_t>(uv[0]), std::bit_cast<std::uint32_t>(uv[1]));
    };
    Mesh mesh;
    mesh.name = "textured";
    Claim(corners, sizeof(unsigned));
    mesh.indices.resize(corners);
    std::vector<unsigned> vertexCorner;
    Claim(corners, sizeof(unsigned));
    vertexCorner.reserve(corners / 2);
    for (std::size_t p = 0; p + 1 < groupStart.size(); ++p) {
        unsigned* const first = grouped.data() + groupStart[p];
        unsigned* const last = grouped.data() + groupStart[p + 1];
        std::sort(first, last, [&](unsigned a, unsigned b) { return key(a) < key(b); });
        for (unsigned* c = first; c != last; ++c) {
            if (c == first || key(*c) != key(vertexCorner.back()))
                vertexCorner.push_back(*c);
            mesh.indices[*c] = static_cast<unsigned>(vertexCorner.size() - 1);
        }
        Advance(progress, p, groupStart.size(), 30, 40);
    }
    std::vector<unsigned>().swap(grouped);
    std::vector<unsigned>().swap(groupStart);

    const std::vector<unsigned> old = Renumber(mesh.indices, vertexCorner.size());
    Claim(old.size(), sizeof(mesh.positions[0]) + sizeof(mesh.texturePositions[0]));
    mesh.positions.resize(old.size());
    mesh.texturePositions.resize(old.size());
    for (std::size_t v = 0; v < old.size(); ++v) {
        const unsigned corner = vertexCorner[old[v]];
        mesh.positions[v] = Point(shape, pointOf(corner));
        mesh.texturePositions[v] = uvOf(corner);
        Advance(progress, v, old.size(), 70, 30);
    }
    return mesh;
}

// One vertex for each point that a plane uses; a polygon split as a fan from its first
// corner, as the planes are flat and convex.
ExportScene::Mesh ExportScene::PlainMesh(const ModelSource& source, const Form& form, Progress& progress) {
    const FstShape& shape = source.shape;
    std::vector<int> planes;
    std::size_t faces = 0;
    std::size_t corners = 0;
    for (int i = 0; i < shape.planeCount; ++i) {
        const int count = shape.planes[i]->vertexCount;
        if (source.Textured(i) || count < 3 || !source.Valid(i))
            continue;
        planes.push_back(i);
        faces += form.splitPolygons ? static_cast<std::size_t>(count - 2) : 1;
        corners += form.splitPolygons ? 3 * static_cast<std::size_t>(count - 2) : static_cast<std::size_t>(count);
    }
    planesWritten += static_cast<int>(planes.size());
    Mesh mesh;
    mesh.name = "plain";
    Claim(corners, sizeof(unsigned));
    mesh.indices.resize(corners);
    if (!form.splitPolygons) {
        Claim(faces, sizeof(unsigned));
        mesh.faceSizes.reserve(faces);
    }
    std::size_t at = 0;
    for (std::size_t n = 0; n < planes.size(); ++n) {
        const Plane& plane = *shape.planes[planes[n]];
        const unsigned count = static_cast<unsigned>(plane.vertexCount);
        const bool split = form.splitPolygons && count > 3;
        for (unsigned k = split ? 2 : 0; k < count; ++k) {
            if (split) {
                mesh.indices[at++] = static_cast<unsigned>(plane.vertices[0]);
                mesh.indices[at++] = static_cast<unsigned>(plane.vertices[k - 1]);
            }
            mesh.indices[at++] = static_cast<unsigned>(plane.vertices[k]);
        }
        if (!form.splitPolygons)
            mesh.faceSizes.push_back(count);
        Advance(progress, n, planes.size(), 0, 50);
    }
    const std::vector<unsigned> points = Renumber(mesh.indices, static_cast<std::size_t>(shape.pointCount));
    Claim(points.size(), sizeof(mesh.positions[0]));
    mesh.positions.resize(points.size());
    for (std::size_t v = 0; v < points.size(); ++v) {
        mesh.positions[v] = Point(shape, points[v]);
        Advance(progress, v, points.size(), 50, 50);
    }
    return mesh;
}
