#include "ImportShape.h"

#include <assimp/scene.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Progress.h"

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

// The vertex where the node places it, worked out in double precision.
aiVector3D Placed(const aiMatrix4x4& m, const aiVector3D& p) {
    const double x = p.x, y = p.y, z = p.z;
    return aiVector3D(static_cast<float>(m.a1 * x + m.a2 * y + m.a3 * z + m.a4),
                      static_cast<float>(m.b1 * x + m.b2 * y + m.b3 * z + m.b4),
                      static_cast<float>(m.c1 * x + m.c2 * y + m.c3 * z + m.c4));
}

bool Finite(const aiVector3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Whether every corner of the face lies where a number can say.
bool FiniteCorners(const aiFace& face, const aiMesh& mesh, const aiMatrix4x4& transform,
                   const std::vector<std::uint32_t>& pointOf) {
    for (unsigned k = 0; k < face.mNumIndices; ++k)
        if (pointOf[face.mIndices[k]] == none && !Finite(Placed(transform, mesh.mVertices[face.mIndices[k]])))
            return false;
    return true;
}

bool FiniteTexturePositions(const aiFace& face, const aiMesh& mesh) {
    for (unsigned k = 0; k < 3; ++k) {
        const aiVector3D& uv = mesh.mTextureCoords[0][face.mIndices[k]];
        if (!std::isfinite(uv.x) || !std::isfinite(uv.y))
            return false;
    }
    return true;
}

// The extent that the .tx reader finds when the positions, whose largest u is largest,
// are written for an extent of 2^n in an image width pixels wide: 2 to the power
// ceil(ln(x / width)), x being that u's pixel position as written, in single precision.
double ReaderExtent(float largest, int n, int width) {
    const float x = static_cast<float>(std::ldexp(double(largest), n) * width);
    return std::pow(2.0, std::ceil(std::log(double(x) / width)));
}

}  // namespace

void ImportShape::Build(const ImportSource& source, std::optional<unsigned> textured, int width, Progress& progress) {
    std::size_t faces = 0;
    for (const ImportSource::Instance& instance : source.instances)
        faces += instance.mesh->mNumFaces;
    std::size_t done = 0;
    for (const ImportSource::Instance& instance : source.instances) {
        const aiMesh& mesh = *instance.mesh;
        const bool hasTexture = source.HasTexture(mesh);
        const bool chosen = hasTexture && mesh.mMaterialIndex == textured;
        AddPart(instance, chosen, progress, done, faces);
        if (hasTexture && !chosen && textured)
            for (unsigned f = 0; f < mesh.mNumFaces; ++f)
                otherTextured += parts.back().kept[f] && mesh.mFaces[f].mNumIndices == 3;
    }
    if (texturedCount > 0 && !ChooseExtent(width))
        Untexture();
}

bool ImportShape::Textured(const Part& part, unsigned face) const {
    const aiFace& f = part.mesh->mFaces[face];
    return part.textured && part.kept[face] && f.mNumIndices == 3 && FiniteTexturePositions(f, *part.mesh);
}

void ImportShape::PixelPositions(const aiFace& face, const aiMesh& mesh, int width, int height,
                                 float positions[6]) const {
    const double lift = lifted ? Lift(face, mesh) : 0.0;
    for (unsigned k = 0; k < 3; ++k) {
        const aiVector3D& uv = mesh.mTextureCoords[0][face.mIndices[k]];
        positions[2 * k] = static_cast<float>((uv.x + lift) * extent * width);
        positions[2 * k + 1] = static_cast<float>((1.0 - uv.y) * extent * height);
    }
}

// A face's points are added only once every corner is known to be finite, so that the
// shape holds no point that only a face left out uses.
void ImportShape::AddPart(const ImportSource::Instance& instance, bool textured, Progress& progress,
                          std::size_t& done, std::size_t faces) {
    const aiMesh& mesh = *instance.mesh;
    Part& part = parts.emplace_back(Part{&mesh, std::vector<std::uint32_t>(mesh.mNumVertices, none),
                                         std::vector<bool>(mesh.mNumFaces, false), textured});
    for (unsigned f = 0; f < mesh.mNumFaces; ++f, ++done) {
        if ((done & 0xffff) == 0) {
            progress.SetPos(static_cast<int>(100.0 * double(done) / double(faces)));
            progress.PumpMessages();
        }
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3 || !FiniteCorners(face, mesh, instance.transform, part.pointOf)) {
            ++leftOut;
            continue;
        }
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            std::uint32_t& point = part.pointOf[face.mIndices[k]];
            if (point == none) {
                const aiVector3D p = Placed(instance.transform, mesh.mVertices[face.mIndices[k]]);
                point = points.Add(p.x, p.y, p.z);
            }
        }
        part.kept[f] = true;
        ++planeCount;
        texturedCount += Textured(part, f);
    }
}

// The .tx reader's extent is 2 to the power ceil(ln(largest s)): written for an extent of
// 2^n, the positions give the largest u times 2^n as that s, so n must be one for which
// the reader finds 2^n again. Of those, the one nearest 0 (1, where it is one), so that
// positions inside the image stay pixels of the image.
bool ImportShape::ChooseExtent(int width) {
    float largest = LargestU();
    if (!(largest > 0.0f)) {
        lifted = true;
        largest = LargestU();
    }
    const double c = 1.0 - std::log(2.0);
    const double ln = std::log(double(largest));
    const int from = static_cast<int>(std::floor(ln / c)) - 1;
    const int to = static_cast<int>(std::ceil((ln + 1.0) / c)) + 1;
    int best = std::numeric_limits<int>::max();
    for (int n = from; n <= to; ++n)
        if (ReaderExtent(largest, n, width) == std::ldexp(1.0, n) && std::abs(n) < std::abs(best))
            best = n;
    if (best == std::numeric_limits<int>::max())
        return false;
    extent = std::ldexp(1.0, best);
    return true;
}

float ImportShape::LargestU() const {
    float largest = 0.0f;
    for (const Part& part : parts) {
        for (unsigned f = 0; f < part.mesh->mNumFaces; ++f) {
            if (!Textured(part, f))
                continue;
            const aiFace& face = part.mesh->mFaces[f];
            const double lift = lifted ? Lift(face, *part.mesh) : 0.0;
            for (unsigned k = 0; k < 3; ++k)
                largest = std::max(largest, static_cast<float>(part.mesh->mTextureCoords[0][face.mIndices[k]].x + lift));
        }
    }
    return largest;
}

void ImportShape::Untexture() {
    for (Part& part : parts)
        part.textured = false;
    texturedCount = 0;
}

// Moves the triangle's largest u into (0, 1], where the view draws the same.
double ImportShape::Lift(const aiFace& face, const aiMesh& mesh) const {
    float largest = -std::numeric_limits<float>::infinity();
    for (unsigned k = 0; k < 3; ++k)
        largest = std::max(largest, mesh.mTextureCoords[0][face.mIndices[k]].x);
    return 1.0 - std::ceil(double(largest));
}
