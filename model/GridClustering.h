#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "PlaneTexCoords.h"

class FstShape;
struct Plane;

// The points of one shape sorted into the cubic cells of a grid, and the triangles whose
// corners fall in three different cells, once for each three cells: the passes of the
// simplifier. Each cell keeps the point nearest the mean of its points.
class GridClustering {
public:
    // Cell coordinates and cell numbers fit in this many bits each, so that three of them
    // make one 64-bit key; no grid has more cells than that.
    static constexpr int keyBits = 21;
    static constexpr std::int64_t keyLimit = std::int64_t(1) << keyBits;
    // A Collect that finds too many triangles counts them up to this many times its limit.
    static constexpr int countFactor = 2;
    // A cell is split refineFactor times along each axis where the texture bends across it
    // by more than bendShare of the texture's extent and by more than harderFactor times
    // what the cells bend in the middle (TextureBend).
    static constexpr int refineFactor = 2;
    static constexpr double bendShare = 0.01;
    static constexpr double harderFactor = 4.0;

    // A triangle that the frame draws: three corners, all of them among pointCount points.
    static bool IsWhole(const Plane* plane, int pointCount);

    // Takes the box of the shape's finite points; the passes end early once stop is set.
    GridClustering(const FstShape& source, const std::atomic<bool>& stop);

    bool HasPoints() const;
    // The longest side of the box.
    double Extent() const;
    // Sorts the points into cells of side size, the cells that the texture bends hard
    // across into refineFactor^3 smaller ones; false when stopped or when there are more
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
    // A shape of the cells' points (each the point nearest the mean of the cell's points)
    // and the kept triangles. Each corner of a kept
    // triangle takes the texture position that its cell's point has in the textured
    // triangles around that point: of those, the one nearest the position of the corner
    // in the cell of the triangle it was kept for, so that the texture runs on across the
    // kept triangles and a seam of the texture stays one.
    std::unique_ptr<FstShape> MakeShape();

private:
    struct Kept {
        int cells[3];
        int source;
    };
    struct Sum {
        double at[3] = {0.0, 0.0, 0.0};
        int count = 0;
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
    // The side of a source triangle along which its texture stretches most: its length in
    // space and in the texture.
    struct Sides {
        double space = 0.0;
        double texture = 0.0;
    };

    const double* Point(int i) const;
    std::int64_t Key(const double* p) const;
    // Splits the bent cells; false when stopped or when there are more than limit cells.
    bool Refine(int limit);
    // Keeps in each cell the point nearest the mean of its points, the mean taken onto the
    // faces of the box that the cell touches.
    void KeepMiddlePoints();
    // On axis, the place that a point p of the cell whose points add up to sum aims for.
    double Aim(const Sum& sum, const double* p, int axis) const;
    // The number of the smaller cell that p falls in within its cell.
    int SubCell(const double* p) const;
    static std::int64_t SortedKey(const int* cells);
    void CopyTexCoords(FstShape& shape) const;
    static TexturePosition Corner(const PlaneTexCoords& coords, int corner);
    int TexturedCount() const;
    CellPositions PositionsOfCellPoints() const;
    Sides SidesOf(int plane) const;
    // The texture position of the corner'th corner of a triangle kept for source plane
    // plane, whose most stretched side is sides, that corner lying in cell.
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
    std::vector<int> keptPoint;
    std::vector<Kept> kept;
};
