#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ImportSource.h"
#include "PointTable.h"

class Progress;
struct aiFace;

// The meshes of an import as the one FST shape that they make: the points of all of
// them, placed by their nodes, each distinct point once; every face of three or more
// corners a plane with its corners in order; the triangles of the textured material with
// the texture positions that the view draws as the source gives them.
class ImportShape {
public:
    // A mesh of the scene where one node places it.
    struct Part {
        const aiMesh* mesh;
        // The point of each of the mesh's vertices that a plane uses.
        std::vector<std::uint32_t> pointOf;
        // Whether each face is a plane.
        std::vector<bool> kept;
        bool textured;
    };

    // textured: the material whose triangles are textured, if any; width: that of its
    // image, in pixels. progress steps over the faces.
    void Build(const ImportSource& source, std::optional<unsigned> textured, int width, Progress& progress);
    // visit(part, face) for each plane in order, until it returns false; false then.
    template <class Visit>
    bool ForEachPlane(Visit visit) const {
        for (const Part& part : parts)
            for (unsigned f = 0; f < part.kept.size(); ++f)
                if (part.kept[f] && !visit(part, f))
                    return false;
        return true;
    }
    // Whether face f of the part is a textured plane.
    bool Textured(const Part& part, unsigned face) const;
    // The texture positions of a textured triangle as the view reads them: x, y of each
    // corner in pixels of an image of width x height.
    void PixelPositions(const aiFace& face, const aiMesh& mesh, int width, int height, float positions[6]) const;

    PointTable points;
    std::vector<Part> parts;
    std::size_t planeCount = 0;
    // Faces of fewer than three corners (points and lines) and faces with a corner that
    // is no finite number where its node places it.
    std::size_t leftOut = 0;
    // Triangles of other textured materials, written without texture.
    std::size_t otherTextured = 0;
    std::size_t texturedCount = 0;
    // The power of two that the view divides the texture positions by (the .tx reader's
    // extent), chosen so that the view's extent of the positions written is this one.
    double extent = 1.0;

private:
    void AddPart(const ImportSource::Instance& instance, bool textured, Progress& progress, std::size_t& done,
                 std::size_t faces);
    // False when no extent gives the positions back (they are beyond single precision).
    bool ChooseExtent(int width);
    // The largest u of the textured corners, lifted where they are; 0 when none is larger.
    float LargestU() const;
    // Every plane without texture.
    void Untexture();
    // The integer added to the u of a triangle's corners (0 unless every u of the model
    // is 0 or less, where the view's extent would be none).
    double Lift(const aiFace& face, const aiMesh& mesh) const;

    bool lifted = false;
};
