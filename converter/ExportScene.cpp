#include "ExportScene.h"

#include <assimp/scene.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <limits>
#include <new>

#include "AvailableMemory.h"
#include "ProgDlg.h"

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
void Advance(ProgDlg& progress, std::size_t done, std::size_t count, int from, int span) {
    if ((done & 0xffff) != 0 || count == 0)
        return;
    progress.SetPos(from + static_cast<int>(span * static_cast<double>(done) / static_cast<double>(count)));
    progress.PumpMessages();
}

aiMesh* NewMesh(const char* name, std::size_t faces, std::size_t vertices, bool withTexture) {
    auto* mesh = new aiMesh;
    mesh->mName = name;
    mesh->mNumFaces = static_cast<unsigned>(faces);
    Claim(faces, sizeof(aiFace));
    mesh->mFaces = new aiFace[faces];
    mesh->mNumVertices = static_cast<unsigned>(vertices);
    Claim(vertices, sizeof(aiVector3D));
    mesh->mVertices = new aiVector3D[vertices];
    if (withTexture) {
        Claim(vertices, sizeof(aiVector3D));
        mesh->mTextureCoords[0] = new aiVector3D[vertices];
        mesh->mNumUVComponents[0] = 2;
    }
    return mesh;
}

// Assimp keeps single-precision coordinates.
aiVector3D Point(const FstShape& shape, unsigned index) {
    const double* point = shape.points + 3 * static_cast<std::size_t>(index);
    return aiVector3D(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
}

// Corner k of a textured plane: u = s * scale, v = 1 + t * scale, the reader's t being
// -(y / height), which the view's repeating texture shows as 1 - y / height at scale 1.
aiVector3D TexturePosition(const PlaneTexCoords& t, unsigned k, double scale) {
    const double s[3] = {t.s1, t.s2, t.s3};
    const double v[3] = {t.t1, t.t2, t.t3};
    return aiVector3D(static_cast<float>(s[k] * scale), static_cast<float>(1.0 + v[k] * scale), 0.0f);
}

// The corners' numbers, each below numbers, renumbered in the order the corners first
// use them, so that nearby faces keep nearby vertices as in the source; the old number
// of each new one.
std::vector<unsigned> Renumber(unsigned* corners, std::size_t count, std::size_t numbers) {
    Claim(numbers, 2 * sizeof(unsigned));
    std::vector<unsigned> renumbered(numbers, none);
    std::vector<unsigned> old;
    for (std::size_t c = 0; c < count; ++c) {
        unsigned& n = renumbered[corners[c]];
        if (n == none) {
            n = static_cast<unsigned>(old.size());
            old.push_back(corners[c]);
        }
        corners[c] = n;
    }
    return old;
}

// Each face a triangle of three consecutive corners of the block.
void TriangleFaces(aiMesh& mesh, unsigned* corners) {
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        mesh.mFaces[f].mNumIndices = 3;
        mesh.mFaces[f].mIndices = corners + 3 * static_cast<std::size_t>(f);
    }
}

}  // namespace

ExportScene::ExportScene() = default;

ExportScene::~ExportScene() {
    if (!scene)
        return;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned f = 0; f < scene->mMeshes[m]->mNumFaces; ++f)
            scene->mMeshes[m]->mFaces[f].mIndices = nullptr;
}

unsigned* ExportScene::NewBlock(std::size_t size) {
    Claim(size, sizeof(unsigned));
    return blocks.emplace_back(new unsigned[size]).get();
}

// The corners are grouped by point (a counting sort), and a point's corners with the same
// texture position share a vertex: a vertex for each distinct (point, u, v), found in
// time about linear in the corners.
aiMesh* ExportScene::TexturedMesh(const ModelSource& source, const Form& form, ProgDlg& progress) {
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
        const aiVector3D uv = uvOf(c);
        return std::pair(std::bit_cast<std::uint32_t>(uv.x), std::bit_cast<std::uint32_t>(uv.y));
    };
    unsigned* const block = NewBlock(corners);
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
            block[*c] = static_cast<unsigned>(vertexCorner.size() - 1);
        }
        Advance(progress, p, groupStart.size(), 30, 40);
    }
    std::vector<unsigned>().swap(grouped);
    std::vector<unsigned>().swap(groupStart);

    const std::vector<unsigned> old = Renumber(block, corners, vertexCorner.size());
    aiMesh* mesh = NewMesh("textured", planes.size(), old.size(), true);
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    for (std::size_t v = 0; v < old.size(); ++v) {
        const unsigned corner = vertexCorner[old[v]];
        mesh->mVertices[v] = Point(shape, pointOf(corner));
        mesh->mTextureCoords[0][v] = uvOf(corner);
        Advance(progress, v, old.size(), 70, 30);
    }
    TriangleFaces(*mesh, block);
    return mesh;
}

// One vertex for each point that a plane uses; a polygon split as a fan from its first
// corner, as the planes are flat and convex.
aiMesh* ExportScene::PlainMesh(const ModelSource& source, const Form& form, ProgDlg& progress) {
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
    unsigned* const block = NewBlock(corners);
    std::vector<unsigned> cornerCounts;
    std::size_t at = 0;
    for (std::size_t n = 0; n < planes.size(); ++n) {
        const Plane& plane = *shape.planes[planes[n]];
        const unsigned count = static_cast<unsigned>(plane.vertexCount);
        const bool split = form.splitPolygons && count > 3;
        for (unsigned k = split ? 2 : 0; k < count; ++k) {
            if (split) {
                block[at++] = static_cast<unsigned>(plane.vertices[0]);
                block[at++] = static_cast<unsigned>(plane.vertices[k - 1]);
            }
            block[at++] = static_cast<unsigned>(plane.vertices[k]);
        }
        if (!form.splitPolygons)
            cornerCounts.push_back(count);
        Advance(progress, n, planes.size(), 0, 50);
    }
    const std::vector<unsigned> points = Renumber(block, corners, static_cast<std::size_t>(shape.pointCount));
    aiMesh* mesh = NewMesh("plain", faces, points.size(), false);
    for (std::size_t v = 0; v < points.size(); ++v) {
        mesh->mVertices[v] = Point(shape, points[v]);
        Advance(progress, v, points.size(), 50, 50);
    }
    if (form.splitPolygons) {
        TriangleFaces(*mesh, block);
        mesh->mPrimitiveTypes = faces > 0 ? aiPrimitiveType_TRIANGLE : 0;
        return mesh;
    }
    std::size_t first = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = cornerCounts[f];
        mesh->mFaces[f].mIndices = block + first;
        first += cornerCounts[f];
        mesh->mPrimitiveTypes |= cornerCounts[f] == 3 ? aiPrimitiveType_TRIANGLE : aiPrimitiveType_POLYGON;
    }
    return mesh;
}
