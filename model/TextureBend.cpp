/*
 * Marks the cells in which the texture's gradient varies too much from triangle to triangle. One
 * pass over the textured planes turns each usable triangle into a gradient and widens the range of
 * the cells at its corners. The ranges then become one bend per cell, and the bends are compared
 * with a threshold drawn partly from their own median. Nothing is kept between calls.
 */
#include "TextureBend.h"

#include <algorithm>
#include <cmath>

#include "FstShape.h"
#include "GridClustering.h"

namespace {

// How often the loop looks at the stop flag.
constexpr int stopInterval = 65536;

}  // namespace

std::vector<bool> TextureBend::BentCells(const FstShape& source, int textured, const std::vector<int>& cellOf,
                                         int cellCount, double cellSize, double limit, double harder,
                                         const std::atomic<bool>& stop) {
    // The range starts inside out, so the first gradient sets both ends. A cell that no triangle
    // reaches keeps most below least, and the maximum with 0 below gives it a bend of 0.
    Range empty;
    std::fill_n(empty.least.g, 6, INFINITY);
    std::fill_n(empty.most.g, 6, -INFINITY);
    std::vector<Range> ranges(cellCount, empty);
    const int pointCount = static_cast<int>(cellOf.size());
    for (int i = 0; i < textured; ++i) {
        // A stop leaves ranges from only the planes met so far, yet a full-sized result is still
        // returned: the caller has to look at stop itself.
        if (i % stopInterval == 0 && stop)
            break;
        Gradient gradient;
        if (!GridClustering::IsWhole(source.planes[i], pointCount) || !GradientOf(source, i, gradient))
            continue;
        for (int j = 0; j < 3; ++j) {
            const int cell = cellOf[source.planes[i]->vertices[j]];
            // A point with a negative cell belongs to none and has no range to widen.
            if (cell >= 0)
                Widen(ranges[cell], gradient);
        }
    }
    std::vector<double> bends(cellCount, 0.0);
    for (int cell = 0; cell < cellCount; ++cell)
        for (int k = 0; k < 6; ++k)
            bends[cell] = std::max(bends[cell], cellSize * (ranges[cell].most.g[k] - ranges[cell].least.g[k]));
    // nth_element reorders what it works on, so it gets a copy and bends stays indexed by cell.
    std::vector<double> sorted = bends;
    const auto middle = sorted.begin() + cellCount / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    // With limit 0.1, harder 4 and a median of 0.05, least is 0.2, so a bend of 0.15 passes the
    // limit but is not marked. There must be at least one cell for the median to exist.
    const double least = std::max(limit, harder * *middle);
    std::vector<bool> bent(cellCount);
    for (int cell = 0; cell < cellCount; ++cell)
        bent[cell] = bends[cell] > least;
    return bent;
}

// The gradient lies in the triangle's plane: a e1 + b e2, with the sides e1 and e2 from
// the first corner, solved from the changes of the position along them.
bool TextureBend::GradientOf(const FstShape& source, int plane, Gradient& gradient) {
    const int* v = source.planes[plane]->vertices;
    const double* a = source.points + 3LL * v[0];
    const double* b = source.points + 3LL * v[1];
    const double* c = source.points + 3LL * v[2];
    double e1[3], e2[3];
    for (int axis = 0; axis < 3; ++axis) {
        e1[axis] = b[axis] - a[axis];
        e2[axis] = c[axis] - a[axis];
    }
    const double d11 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
    const double d12 = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
    const double d22 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
    // This is the square of twice the triangle's area. The negated test below also turns away NaN,
    // which a plain comparison with <= would let through to the divisions.
    const double area = d11 * d22 - d12 * d12;
    if (!(area > 0.0))
        return false;
    const PlaneTexCoords& t = source.texCoords[plane];
    const double changes[2][2] = {{t.s2 - t.s1, t.s3 - t.s1}, {t.t2 - t.t1, t.t3 - t.t1}};
    for (int k = 0; k < 2; ++k) {
        // Sides (2,0,0) and (0,1,0) with s changing by 1 and 0 give d11 4, d12 0, d22 1 and area
        // 4, so along1 is 0.25, along2 is 0, and s grows by 0.5 per unit of x.
        const double along1 = (d22 * changes[k][0] - d12 * changes[k][1]) / area;
        const double along2 = (d11 * changes[k][1] - d12 * changes[k][0]) / area;
        for (int axis = 0; axis < 3; ++axis)
            gradient.g[3 * k + axis] = along1 * e1[axis] + along2 * e2[axis];
    }
    return true;
}

void TextureBend::Widen(Range& range, const Gradient& gradient) {
    for (int k = 0; k < 6; ++k) {
        range.least.g[k] = std::min(range.least.g[k], gradient.g[k]);
        range.most.g[k] = std::max(range.most.g[k], gradient.g[k]);
    }
}
