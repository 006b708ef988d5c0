/*
 * Thins a triangle mesh: the points that fall in one cubic cell give way to a single one of them,
 * and a triangle survives where its corners land in three different cells. The calls build on each
 * other: Sort fills cellOf (a cell for each point) and keptPoint (a point for each cell), Collect
 * reads cellOf to fill kept, and MakeShape turns both results into a new shape. When Sort or
 * Collect returns false, these lists may be partial. Cell numbers run densely from 0 because they
 * become the point indices of the new shape. Source shape and stop flag are held by reference and
 * must outlive the object.
 */
#include "GridClustering.h"

#include <algorithm>
#include <cmath>

#include "FstShape.h"
#include "KeyTable.h"
#include "ShapeAllocator.h"
#include "TextureBend.h"

namespace {

// How often the loops look at the stop flag.
constexpr int stopInterval = 65536;

double SpaceDistance(const double* a, const double* b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

bool IsFinitePoint(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

bool GridClustering::IsWhole(const Plane* plane, int pointCount) {
    if (plane == nullptr || plane->vertexCount != 3)
        return false;
    // The cast turns a negative index into a huge unsigned one, so a single comparison rejects
    // both ends of the range.
    for (int j = 0; j < 3; ++j)
        if (static_cast<unsigned>(plane->vertices[j]) >= static_cast<unsigned>(pointCount))
            return false;
    return true;
}

GridClustering::GridClustering(const FstShape& source, const std::atomic<bool>& stop)
    : source(source), stop(stop) {
    // A missing array or a negative count becomes 0, so the loops below and in the passes simply
    // do not run.
    pointCount = source.points != nullptr ? std::max(source.pointCount, 0) : 0;
    planeCount = source.planes != nullptr ? std::max(source.planeCount, 0) : 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The box starts inside out, so the first finite point sets both ends. Without such a
        // point it stays that way, which is what HasPoints tests.
        low[axis] = INFINITY;
        high[axis] = -INFINITY;
    }
    for (int i = 0; i < pointCount; ++i) {
        const double* p = Point(i);
        if (IsFinitePoint(p))
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
    }
}

bool GridClustering::HasPoints() const {
    return low[0] <= high[0];
}

// Without finite points this is minus infinity, so HasPoints has to be asked first.
double GridClustering::Extent() const {
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// Points of a scan that follow each other mostly share a cell: the table is looked at
// only when the cell changes.
bool GridClustering::Sort(double size, int limit) {
    cellSize = size;
    sortedShare = 1.0;
    // Points with a coordinate that is not finite keep -1, and Collect later drops the triangles
    // that use them.
    cellOf.assign(pointCount, -1);
    keptPoint.clear();
    // One more than limit, because the cell that breaks the limit is still added before the pass
    // gives up.
    KeyTable cells(limit + 1);
    // No key is negative, so -1 makes the first finite point look its cell up.
    std::int64_t lastKey = -1;
    int lastCell = -1;
    for (int i = 0; i < pointCount; ++i) {
        if (i % stopInterval == 0 && stop)
            return false;
        const double* p = Point(i);
        if (!IsFinitePoint(p))
            continue;
        const std::int64_t key = Key(p);
        if (key != lastKey) {
            lastKey = key;
            lastCell = cells.Add(key);
            // keptPoint grows in step with the table, so a number equal to its size means that the
            // cell is new and that this is its first point.
            if (lastCell == CellCount())
                keptPoint.push_back(i);
            if (CellCount() > limit) {
                // The share of the points seen so far, from which ProjectedCells estimates the
                // full count.
                sortedShare = static_cast<double>(i + 1) / pointCount;
                return false;
            }
        }
        cellOf[i] = lastCell;
    }
    return Refine(limit);
}

// The kept point of a cell is still the first of its points in the shape's order: the
// smaller cell of that point keeps the cell's number, the others are numbered after the
// cells.
bool GridClustering::Refine(int limit) {
    if (TexturedCount() == 0 || CellCount() == 0)
        return true;
    const std::vector<bool> bent = TextureBend::BentCells(source, TexturedCount(), cellOf, CellCount(), cellSize,
                                                          bendShare * source.textureExtent, harderFactor, stop);
    const int bentCount = static_cast<int>(std::count(bent.begin(), bent.end(), true));
    if (stop || bentCount == 0)
        return !stop;
    constexpr int split = refineFactor * refineFactor * refineFactor;
    // A bent cell yields at most split smaller ones, and each of those needs a point of its own,
    // so the lesser of the two bounds is room enough.
    KeyTable smaller(static_cast<int>(std::min<std::int64_t>(std::int64_t(bentCount) * split, pointCount)));
    std::vector<int> numbers;
    std::vector<bool> renumbered(CellCount(), false);
    for (int i = 0; i < pointCount; ++i) {
        if (i % stopInterval == 0 && stop)
            return false;
        // Each point is renumbered at most once, after this read, so cell is still a number from
        // before the split and a valid index into bent and renumbered.
        const int cell = cellOf[i];
        if (cell < 0 || !bent[cell])
            continue;
        // SubCell stays below split, so the keys of different cells cannot meet: with split 8,
        // cell 4 owns the keys 32 to 39.
        const int number = smaller.Add(std::int64_t(cell) * split + SubCell(Point(i)));
        if (number == static_cast<int>(numbers.size())) {
            // With 10 cells and cell 4 bent, the first smaller cell found in it stays 4 and the
            // next new ones become 10, 11 and so on. No number is left unused.
            numbers.push_back(renumbered[cell] ? CellCount() : cell);
            if (renumbered[cell])
                keptPoint.push_back(i);
            renumbered[cell] = true;
            if (CellCount() > limit) {
                sortedShare = static_cast<double>(i + 1) / pointCount;
                return false;
            }
        }
        cellOf[i] = numbers[number];
    }
    return true;
}

int GridClustering::CellCount() const {
    return static_cast<int>(keptPoint.size());
}

// Takes new cells to keep appearing at the same rate: 1001 cells after a quarter of the points
// give 1001 / 0.25 = 4004. After a complete Sort the share is 1 and this is the plain count.
double GridClustering::ProjectedCells() const {
    return CellCount() / sortedShare;
}

bool GridClustering::Collect(int limit) {
    kept.clear();
    const int countLimit = countFactor * limit;
    KeyTable seen(countLimit + 1);
    for (int i = 0; i < planeCount; ++i) {
        if (i % stopInterval == 0 && stop)
            return false;
        const Plane* plane = source.planes[i];
        if (!IsWhole(plane, pointCount))
            continue;
        Kept triangle{{cellOf[plane->vertices[0]], cellOf[plane->vertices[1]], cellOf[plane->vertices[2]]}, i};
        const int* c = triangle.cells;
        // A corner without a cell, or two corners in the same cell, leaves no triangle.
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            continue;
        const int before = seen.Count();
        seen.Add(SortedKey(c));
        // An unchanged count means that an earlier triangle already joins these three cells; the
        // first one is kept.
        if (seen.Count() == before)
            continue;
        if (seen.Count() > countLimit)
            break;
        // Past the limit triangles are still counted but no longer stored, so that WholeCount can
        // tell how far off the limit was. With a limit of 1000 the count ends at 2001 at the
        // latest.
        if (static_cast<int>(kept.size()) < limit)
            kept.push_back(triangle);
    }
    wholeCount = seen.Count();
    return !stop && wholeCount <= limit;
}

int GridClustering::KeptCount() const {
    return static_cast<int>(kept.size());
}

int GridClustering::WholeCount() const {
    return wholeCount;
}

// Needs a Sort and a Collect that both returned true. The kept points are settled first, since the
// coordinates and the texture positions are both taken from them.
std::unique_ptr<FstShape> GridClustering::MakeShape() {
    // Only for the pass that becomes a copy: a pass sorts and collects without them.
    KeepMiddlePoints();
    auto shape = std::make_unique<FstShape>();
    shape->pointCount = CellCount();
    shape->points = ShapeAllocator::AllocateArray<double>(3LL * shape->pointCount);
    for (int cell = 0; cell < shape->pointCount; ++cell)
        std::copy_n(Point(keptPoint[cell]), 3, shape->points + 3LL * cell);
    const int count = KeptCount();
    shape->planeCount = count;
    shape->planes = ShapeAllocator::AllocateArray<Plane*>(count);
    // One run holds all the planes, each three-cornered, so plane k lies k times the size of one
    // plane into it.
    char* run = shape->planePool.AllocateRun(count, 3);
    for (int k = 0; k < count; ++k) {
        Plane* plane = reinterpret_cast<Plane*>(run + k * PlanePool::Bytes(3));
        plane->vertexCount = 3;
        // Point number cell of the new shape is the point of that cell, so cell numbers serve
        // directly as vertex indices.
        std::copy_n(kept[k].cells, 3, plane->vertices);
        shape->planes[k] = plane;
    }
    CopyTexCoords(*shape);
    shape->textureExtent = source.textureExtent;
    return shape;
}

const double* GridClustering::Point(int i) const {
    return source.points + 3LL * i;
}

// Packs the three cell coordinates into 21 bits each, x highest. With low at 0 and cells of side
// 2, the point (5, 1, 3) lies in cell (2, 0, 1). The clamp keeps a coordinate from spilling into
// its neighbour's bits; cells beyond the last coordinate fall together into it.
std::int64_t GridClustering::Key(const double* p) const {
    std::int64_t key = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double at = std::floor((p[axis] - low[axis]) / cellSize);
        key = key << keyBits | static_cast<std::int64_t>(std::clamp(at, 0.0, double(keyLimit - 1)));
    }
    return key;
}

// The copy's points then spread over the shape as its points do, and where a cell touches
// a face of the box, the kept point is the one nearest that face, so that the copy's
// border reaches the shape's.
void GridClustering::KeepMiddlePoints() {
    std::vector<Sum> sums(CellCount());
    for (int i = 0; i < pointCount; ++i)
        if (cellOf[i] >= 0) {
            Sum& sum = sums[cellOf[i]];
            for (int axis = 0; axis < 3; ++axis)
                sum.at[axis] += Point(i)[axis];
            ++sum.count;
        }
    std::vector<double> nearest(CellCount(), INFINITY);
    for (int i = 0; i < pointCount; ++i) {
        const int cell = cellOf[i];
        if (cell < 0)
            continue;
        const double* p = Point(i);
        double distance = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double way = p[axis] - Aim(sums[cell], p, axis);
            distance += way * way;
        }
        // Strictly less, so of equally near points the first in the shape's order is kept.
        if (distance < nearest[cell]) {
            nearest[cell] = distance;
            keptPoint[cell] = i;
        }
    }
}

// With a box from 0 to 10 and cells of side 3, a point at 9.5 is in cell 3, the last, and aims for
// 10; one at 4 aims for the mean. Where a single cell spans the axis, the low face wins.
double GridClustering::Aim(const Sum& sum, const double* p, int axis) const {
    const double at = std::floor((p[axis] - low[axis]) / cellSize);
    if (at <= 0.0)
        return low[axis];
    if (at >= std::floor((high[axis] - low[axis]) / cellSize))
        return high[axis];
    return sum.at[axis] / sum.count;
}

// The fraction of the way through the cell picks the half on each axis: 3.7 cells from low gives
// 0.7 * 2 = 1.4, so half 1. Halves 1, 0, 1 make number 5.
int GridClustering::SubCell(const double* p) const {
    int sub = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double at = (p[axis] - low[axis]) / cellSize;
        const double within = std::floor((at - std::floor(at)) * refineFactor);
        sub = sub * refineFactor + static_cast<int>(std::clamp(within, 0.0, double(refineFactor - 1)));
    }
    return sub;
}

// Sorting makes the key independent of corner order and winding: the cells 7, 2, 5 and 5, 7, 2
// both give the key of 2, 5, 7.
std::int64_t GridClustering::SortedKey(const int* cells) {
    int s[3] = {cells[0], cells[1], cells[2]};
    std::sort(s, s + 3);
    return (std::int64_t(s[0]) << keyBits | s[1]) << keyBits | s[2];
}

// The kept triangles are in the shape's order, so those with a record of their own come
// first, as in the shape.
void GridClustering::CopyTexCoords(FstShape& shape) const {
    if (TexturedCount() == 0)
        return;
    int count = 0;
    // Texture records share their index with the source planes, and the sources in kept ascend, so
    // the first one without a record ends the textured part.
    while (count < KeptCount() && kept[count].source < source.texCoordCount)
        ++count;
    const CellPositions cells = PositionsOfCellPoints();
    shape.texCoordCount = count;
    shape.texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(count);
    for (int k = 0; k < count; ++k) {
        const Sides sides = SidesOf(kept[k].source);
        TexturePosition corners[3];
        for (int j = 0; j < 3; ++j)
            corners[j] = CornerPosition(cells, sides, kept[k].cells[j], kept[k].source, j);
        shape.texCoords[k] = {corners[0].s, corners[0].t, corners[1].s, corners[1].t, corners[2].s, corners[2].t};
    }
}

GridClustering::TexturePosition GridClustering::Corner(const PlaneTexCoords& coords, int corner) {
    switch (corner) {
    case 0:
        return {coords.s1, coords.t1};
    case 1:
        return {coords.s2, coords.t2};
    default:
        return {coords.s3, coords.t3};
    }
}

double GridClustering::TextureDistance(const TexturePosition& a, const TexturePosition& b) {
    return std::hypot(a.s - b.s, a.t - b.t);
}

int GridClustering::TexturedCount() const {
    return source.texCoords != nullptr ? std::clamp(source.texCoordCount, 0, planeCount) : 0;
}

// Counted first, then filled in, cell by cell.
GridClustering::CellPositions GridClustering::PositionsOfCellPoints() const {
    // Corner counts 2, 0, 3 become the offsets 0, 2, 2, 5. Each count goes one place further on,
    // so that the running sum leaves every cell's start at its own index.
    CellPositions cells;
    cells.offsets.assign(CellCount() + 1, 0);
    const int textured = TexturedCount();
    const auto forEachCellCorner = [&](auto take) {
        for (int i = 0; i < textured; ++i) {
            const Plane* plane = source.planes[i];
            if (!IsWhole(plane, pointCount))
                continue;
            for (int j = 0; j < 3; ++j) {
                const int point = plane->vertices[j];
                const int cell = cellOf[point];
                // Only corners at the kept point itself count, so keptPoint must be final before
                // this runs.
                if (cell >= 0 && keptPoint[cell] == point)
                    take(cell, source.texCoords[i], j);
            }
        }
    };
    forEachCellCorner([&](int cell, const PlaneTexCoords&, int) { ++cells.offsets[cell + 1]; });
    for (int c = 0; c < CellCount(); ++c)
        cells.offsets[c + 1] += cells.offsets[c];
    cells.positions.resize(cells.offsets.back());
    // A moving write position for each cell, copied so that offsets stays intact. Both walks visit
    // the same corners, so each cell fills its range exactly.
    std::vector<int> filled(cells.offsets.begin(), cells.offsets.end() - 1);
    forEachCellCorner([&](int cell, const PlaneTexCoords& coords, int j) {
        cells.positions[filled[cell]++] = Corner(coords, j);
    });
    return cells;
}

GridClustering::Sides GridClustering::SidesOf(int plane) const {
    const PlaneTexCoords& coords = source.texCoords[plane];
    const int* v = source.planes[plane]->vertices;
    Sides sides;
    for (int j = 0; j < 3; ++j) {
        const double space = SpaceDistance(Point(v[j]), Point(v[(j + 1) % 3]));
        const double texture = TextureDistance(Corner(coords, j), Corner(coords, (j + 1) % 3));
        // Compares texture / space of two sides by cross-multiplying, without a division. Sides of
        // no length are passed over; if all are, space stays 0.
        if (space > 0.0 && (sides.space == 0.0 || texture * sides.space > sides.texture * space)) {
            sides.space = space;
            sides.texture = texture;
        }
    }
    return sides;
}

// A position that lies farther from the corner's own than twice what the triangle's
// texture stretches over the way from the corner to the cell's point, along the side
// where it stretches most (around a pole, far more across than along the meridians), is
// one across a seam of the texture from it (or the cell's point is one of many at the same
// place, as at a pole): the cell's point then takes the position that the triangle's own
// texture gives it, carried on over its plane.
GridClustering::TexturePosition GridClustering::CornerPosition(const CellPositions& cells, const Sides& sides,
                                                               int cell, int plane, int corner) const {
    const TexturePosition wanted = Corner(source.texCoords[plane], corner);
    const int* v = source.planes[plane]->vertices;
    const double way = SpaceDistance(Point(v[corner]), Point(keptPoint[cell]));
    // A side 2 long that covers 0.1 of texture gives, for a way of 1, a reach of 2 * 0.1 / 2 * 1 =
    // 0.1. When the corner is the kept point itself the reach is 0, and its own position, at
    // distance 0, still passes.
    const double reach = sides.space > 0.0 ? 2.0 * sides.texture / sides.space * way : INFINITY;
    TexturePosition nearest = wanted;
    double least = INFINITY;
    for (int k = cells.offsets[cell]; k < cells.offsets[cell + 1]; ++k) {
        const double distance = TextureDistance(cells.positions[k], wanted);
        if (distance < least) {
            least = distance;
            nearest = cells.positions[k];
        }
    }
    return least <= reach ? nearest : CarriedOn(plane, Point(keptPoint[cell]), wanted);
}

// The barycentric coordinates of the point's foot on the triangle's plane weigh the
// corners' positions; a triangle without area keeps the corner's own.
GridClustering::TexturePosition GridClustering::CarriedOn(int plane, const double* point,
                                                          TexturePosition own) const {
    const int* v = source.planes[plane]->vertices;
    const double* a = Point(v[0]);
    double e[3][3];
    for (int axis = 0; axis < 3; ++axis) {
        e[0][axis] = Point(v[1])[axis] - a[axis];
        e[1][axis] = Point(v[2])[axis] - a[axis];
        e[2][axis] = point[axis] - a[axis];
    }
    const auto dot = [&](int i, int j) { return e[i][0] * e[j][0] + e[i][1] * e[j][1] + e[i][2] * e[j][2]; };
    const double d00 = dot(0, 0), d01 = dot(0, 1), d11 = dot(1, 1), d20 = dot(2, 0), d21 = dot(2, 1);
    // The square of twice the triangle's area. The negated test below also catches a NaN.
    const double area = d00 * d11 - d01 * d01;
    if (!(area > 0.0))
        return own;
    // Weights may be negative, which carries the texture past the edges: for corners (0,0,0),
    // (2,0,0), (0,2,0) and the point (2,2,0), wb and wc are 1 and wa is -1.
    const double wb = (d11 * d20 - d01 * d21) / area, wc = (d00 * d21 - d01 * d20) / area;
    const double wa = 1.0 - wb - wc;
    const PlaneTexCoords& t = source.texCoords[plane];
    return {wa * t.s1 + wb * t.s2 + wc * t.s3, wa * t.t1 + wb * t.t2 + wc * t.t3};
}
