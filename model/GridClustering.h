#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "PlaneTexCoords.h"

class FstShape;

// The points of one shape sorted into the cubic cells of a grid, and the triangles whose
// corners fall in three different cells, once for each three cells: the passes of the
// simplifier. Each cell keeps the first of its points.
class GridClustering {
public:
    // Cell coordinates and cell numbers fit in this many bits each, so that three of them
    // make one 64-bit key; no grid has more cells than that.
    static constexpr int keyBits = 21;
    static constexpr std::int64_t keyLimit = std::int64_t(1) << keyBits;
    // A Collect that finds too many triangles counts them up to this many times its limit.
    static constexpr int countFactor = 2;

    // Takes the box of the shape's finite points; the passes end early once stop is set.
    GridClustering(const FstShape& source, const std::atomic<bool>& stop);

    bool HasPoints() const;
    // The longest side of the box.
    double Extent() const;
    // Sorts the points into cells of side size; false when stopped or when there are more
    // than limit cells.
    bool Sort(double size, int limit);
    int CellCount() const;
    // The cells that the last Sort would have made had it gone to the end.
    double ProjectedCells() const;
    // The triangles that stay whole on the last Sort's cells, once each; false when
    // stopped or when there are more than limit of them. They are counted up to
    // countFactor times the limit, and the first limit of them kept.
    bool Collect(int limit);
    int KeptCount() const;
    // How many triangles the last Collect found whole, up to the most it counts.
    int WholeCount() const;
    // A shape of the cells' points and the kept triangles. Each corner of a kept
    // triangle takes the texture position that its cell's point has in the textured
    // triangles around that point: of those, the one nearest the position of the corner
    // in the cell of the triangle it was kept for, so that the texture runs on across the
    // kept triangles and a seam of the texture stays one.
    std::unique_ptr<FstShape> MakeShape() const;

private:
    struct Kept {
        int cells[3];
        int source;
    };
    struct TexturePosition {
        double s, t;
    };
    // The texture positions of the cells' points in the textured triangles: those of cell
    // c from offsets[c] up to offsets[c + 1].
    struct CellPositions {
        std::vector<int> offsets;
        std::vector<TexturePosition> positions;
    };
    // The lengths of a source triangle's three sides added up, in space and in the texture.
    struct Sides {
        double space = 0.0;
        double texture = 0.0;
    };

    const double* Point(int i) const;
    std::int64_t Key(const double* p) const;
    static std::int64_t SortedKey(const int* cells);
    void CopyTexCoords(FstShape& shape) const;
    static TexturePosition Corner(const PlaneTexCoords& coords, int corner);
    int TexturedCount() const;
    CellPositions PositionsOfCellPoints() const;
    Sides SidesOf(int plane) const;
    // The texture position of the corner'th corner of a triangle kept for source plane
    // plane, whose sides are sides, that corner lying in cell.
    TexturePosition CornerPosition(const CellPositions& cells, const Sides& sides, int cell, int plane,
                                   int corner) const;
    // The texture position of point carried on from the source triangle plane's texture;
    // own when the triangle has no area.
    TexturePosition CarriedOn(int plane, const double* point, TexturePosition own) const;
    static double TextureDistance(const TexturePosition& a, const TexturePosition& b);

    const FstShape& source;
    const std::atomic<bool>& stop;
    int pointCount = 0;
    int planeCount = 0;
    double low[3];
    double high[3];
    double cellSize = 1.0;
    double sortedShare = 1.0;
    int wholeCount = 0;
    std::vector<int> cellOf;
    std::vector<int> firstPoint;
    std::vector<Kept> kept;
};
