#pragma once

#include <atomic>
#include <vector>

class FstShape;

// How hard the texture bends across the cells of a clustering: for each cell, how far the
// texture's gradient (the change of its position over a unit of space, in the textured
// triangles with a corner there) differs from one triangle to another, times the cell's
// size: how far off a position that a few large triangles spread over the cell can be.
// Where many points meet, as at a pole, the texture turns round within a few cells and
// stretches over the bumps there; elsewhere its gradient hardly changes over a cell, and a
// seam of the texture changes the position, not the gradient.
class TextureBend {
public:
    // Of the cells of cellOf's points, those that the texture of the first textured planes
    // bends across by more than limit, and by more than harder times what the cells bend
    // in the middle, so that a copy whose cells are all large keeps them.
    static std::vector<bool> BentCells(const FstShape& source, int textured, const std::vector<int>& cellOf,
                                       int cellCount, double cellSize, double limit, double harder,
                                       const std::atomic<bool>& stop);

private:
    // The gradients of s and of t in space, three components each.
    struct Gradient {
        double g[6];
    };
    // The least and the most of each component of the gradients met in a cell.
    struct Range {
        Gradient least;
        Gradient most;
    };

    // False for a triangle without area.
    static bool GradientOf(const FstShape& source, int plane, Gradient& gradient);
    static void Widen(Range& range, const Gradient& gradient);
};
