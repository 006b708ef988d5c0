#include "ShapeSimplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "FstShape.h"
#include "ShapeAllocator.h"

namespace {

// Cell coordinates and cell numbers fit in 21 bits each, so that three of them make one
// 64-bit key; no grid has more cells than that.
constexpr int keyBits = 21;
constexpr std::int64_t keyLimit = std::int64_t(1) << keyBits;
// Passes over the shape before the grid is taken as it is.
constexpr int maximumPasses = 8;
// How often the loops look at the stop flag.
constexpr int stopInterval = 65536;
// A pass that keeps too many triangles counts them up to this many times those wanted.
constexpr int countFactor = 2;

struct Kept {
    int cells[3];
    int source;
};

// Numbers for 64-bit keys in a flat table: a lookup there takes a fraction of the time of
// one in a node-based map, and the passes look up millions.
class KeyTable {
public:
    // Room for count keys at most.
    explicit KeyTable(int count) {
        std::size_t size = 16;
        for (shift = 60; size < 2 * static_cast<std::size_t>(count); --shift)
            size *= 2;
        slots.assign(size, Slot{});
    }

    // The number of key; a new key gets the next number.
    int Add(std::int64_t key) {
        const std::size_t mask = slots.size() - 1;
        // Slots hold key + 1, so that 0 marks an empty one.
        for (std::size_t at = Hash(key);; at = (at + 1) & mask) {
            if (slots[at].key == key + 1)
                return slots[at].number;
            if (slots[at].key == 0) {
                slots[at] = {key + 1, count};
                return count++;
            }
        }
    }

    int Count() const { return count; }

private:
    struct Slot {
        std::int64_t key = 0;
        int number = 0;
    };

    // The top bits of the key times 2^64 over the golden ratio: every bit of the key
    // reaches them.
    std::size_t Hash(std::int64_t key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9e3779b97f4a7c15u) >> shift);
    }

    std::vector<Slot> slots;
    int shift = 60;
    int count = 0;
};

bool IsFinitePoint(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

bool IsWhole(const Plane* plane, int pointCount) {
    if (plane == nullptr || plane->vertexCount != 3)
        return false;
    for (int j = 0; j < 3; ++j)
        if (static_cast<unsigned>(plane->vertices[j]) >= static_cast<unsigned>(pointCount))
            return false;
    return true;
}

std::size_t PlaneBytes(bool textured) {
    return sizeof(Plane*) + PlanePool::Bytes(3) + (textured ? sizeof(PlaneTexCoords) : 0);
}

// The points of one shape sorted into the cells of a grid, and the triangles that stay
// whole on it.
class Clustering {
public:
    Clustering(const FstShape& source, const std::atomic<bool>& stop) : source(source), stop(stop) {
        pointCount = source.points != nullptr ? std::max(source.pointCount, 0) : 0;
        planeCount = source.planes != nullptr ? std::max(source.planeCount, 0) : 0;
        for (int axis = 0; axis < 3; ++axis) {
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

    bool HasPoints() const { return low[0] <= high[0]; }

    double Extent() const {
        return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    }

    // Sorts the points into cells of side size; false when stopped or when there are more
    // than limit cells.
    bool Sort(double size, int limit) {
        cellSize = size;
        sortedShare = 1.0;
        cellOf.assign(pointCount, -1);
        firstPoint.clear();
        KeyTable cells(limit + 1);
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
                if (lastCell == CellCount())
                    firstPoint.push_back(i);
                if (CellCount() > limit) {
                    sortedShare = static_cast<double>(i + 1) / pointCount;
                    return false;
                }
            }
            cellOf[i] = lastCell;
        }
        return true;
    }

    int CellCount() const { return static_cast<int>(firstPoint.size()); }
    // The cells that the last Sort would have made had it gone to the end.
    double ProjectedCells() const { return CellCount() / sortedShare; }
    int KeptCount() const { return static_cast<int>(kept.size()); }

    // The triangles that stay whole, once each; false when stopped or when there are more
    // than limit of them. They are counted up to countFactor times the limit.
    bool Collect(int limit) {
        kept.clear();
        const int countLimit = countFactor * limit;
        KeyTable seen(countLimit + 1);
        for (int i = 0; i < planeCount; ++i) {
            if (i % stopInterval == 0 && stop)
                return false;
            const Plane* plane = source.planes[i];
            if (!IsWhole(plane, pointCount))
                continue;
            Kept triangle{{cellOf[plane->vertices[0]], cellOf[plane->vertices[1]],
                           cellOf[plane->vertices[2]]}, i};
            const int* c = triangle.cells;
            if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
                continue;
            const int before = seen.Count();
            seen.Add(SortedKey(c));
            if (seen.Count() == before)
                continue;
            if (seen.Count() > countLimit)
                break;
            if (static_cast<int>(kept.size()) < limit)
                kept.push_back(triangle);
        }
        wholeCount = seen.Count();
        return !stop && wholeCount <= limit;
    }

    // How many triangles the last Collect found whole, up to the most it counts.
    int WholeCount() const { return wholeCount; }

    // The simplified shape of the cells and the kept triangles.
    std::unique_ptr<FstShape> MakeShape() const {
        auto shape = std::make_unique<FstShape>();
        shape->pointCount = CellCount();
        shape->points = ShapeAllocator::AllocateArray<double>(3LL * shape->pointCount);
        for (int cell = 0; cell < shape->pointCount; ++cell)
            std::copy_n(Point(firstPoint[cell]), 3, shape->points + 3LL * cell);
        const int count = static_cast<int>(kept.size());
        shape->planeCount = count;
        shape->planes = ShapeAllocator::AllocateArray<Plane*>(count);
        char* run = shape->planePool.AllocateRun(count, 3);
        for (int k = 0; k < count; ++k) {
            Plane* plane = reinterpret_cast<Plane*>(run + k * PlanePool::Bytes(3));
            plane->vertexCount = 3;
            std::copy_n(kept[k].cells, 3, plane->vertices);
            shape->planes[k] = plane;
        }
        CopyTexCoords(*shape);
        shape->textureExtent = source.textureExtent;
        return shape;
    }

private:
    const double* Point(int i) const { return source.points + 3LL * i; }

    std::int64_t Key(const double* p) const {
        std::int64_t key = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double at = std::floor((p[axis] - low[axis]) / cellSize);
            key = key << keyBits | static_cast<std::int64_t>(std::clamp(at, 0.0, double(keyLimit - 1)));
        }
        return key;
    }

    static std::int64_t SortedKey(const int* c) {
        int s[3] = {c[0], c[1], c[2]};
        std::sort(s, s + 3);
        return (std::int64_t(s[0]) << keyBits | s[1]) << keyBits | s[2];
    }

    // The kept triangles are in the shape's order, so those with a record of their own
    // come first, as in the shape.
    void CopyTexCoords(FstShape& shape) const {
        if (source.texCoords == nullptr || source.texCoordCount <= 0)
            return;
        int count = 0;
        while (count < static_cast<int>(kept.size()) && kept[count].source < source.texCoordCount)
            ++count;
        shape.texCoordCount = count;
        shape.texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(count);
        for (int k = 0; k < count; ++k)
            shape.texCoords[k] = source.texCoords[kept[k].source];
    }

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

}  // namespace

ShapeSimplifier::~ShapeSimplifier() {
    Stop();
}

void ShapeSimplifier::Start(const FstShape& source, int targetPlanes) {
    Stop();
    stopping = false;
    thread = std::thread([this, &source, targetPlanes] {
        // A block that cannot be had leaves the view without a simplified shape.
        ShapeAllocator::RefuseQuietly();
        try {
            result = Build(source, targetPlanes, stopping);
        } catch (const std::bad_alloc&) {
            result.reset();
        }
        done = true;
    });
}

const FstShape* ShapeSimplifier::Result() const {
    return done ? result.get() : nullptr;
}

void ShapeSimplifier::Stop() {
    stopping = true;
    if (thread.joinable())
        thread.join();
    done = false;
    result.reset();
}

// A surface of n x n cells keeps about 2 n^2 triangles: the first grid is sized for that,
// and each pass after scales the cell by the square root of how many triangles it kept
// (or cells it made, had it stopped at too many) against those wanted, inside the sizes
// known to give too many and too few. A pass that collects the triangles tells how many a
// cell keeps on this shape: more than two on a rough surface, whose cells also jump with
// the size. The largest copy that fitted is the one taken.
std::unique_ptr<FstShape> ShapeSimplifier::Build(const FstShape& source, int targetPlanes,
                                                 const std::atomic<bool>& stop) {
    const bool textured = source.texCoords != nullptr && source.texCoordCount > 0;
    const double bytes = memoryShare * static_cast<double>(ArrayBytes(source));
    const double limit = std::min<double>(targetPlanes, bytes / PlaneBytes(textured));
    Clustering clustering(source, stop);
    if (limit < 1.0 || !clustering.HasPoints())
        return nullptr;
    const int cellLimit = static_cast<int>(std::min<double>(limit, keyLimit - 1));
    const double extent = clustering.Extent() > 0.0 ? clustering.Extent() : 1.0;
    double size = extent / std::sqrt(limit / 2.0);
    double tooFine = 0.0, coarseEnough = INFINITY;
    double perCell = 2.0;
    std::unique_ptr<FstShape> best;
    for (int pass = 0; pass < maximumPasses && !stop; ++pass) {
        const bool sorted = clustering.Sort(size, cellLimit);
        const double cells = clustering.ProjectedCells();
        // The planes that the memory leaves beside the points of the cells.
        const double planes = std::min(limit, (bytes - cells * 3 * sizeof(double)) / PlaneBytes(textured));
        double found = perCell * cells;
        if (sorted && found <= planes && planes >= 1.0) {
            const bool fits = clustering.Collect(static_cast<int>(planes));
            found = clustering.WholeCount();
            perCell = std::max(found, 1.0) / std::max(cells, 1.0);
            if (fits && clustering.KeptCount() > 0 && (!best || clustering.KeptCount() > best->planeCount))
                best = clustering.MakeShape();
            if (fits && found >= 0.7 * planes)
                return best;
            (fits ? coarseEnough : tooFine) = size;
        } else {
            tooFine = size;
        }
        const double next = size * std::sqrt(std::max(found, 1.0) / std::max(planes, 1.0)) *
                            (found > planes ? 1.05 : 1.0);
        size = next > tooFine && next < coarseEnough ? next
               : std::isfinite(coarseEnough)          ? std::sqrt(tooFine * coarseEnough)
                                                      : 2.0 * tooFine;
    }
    return stop ? nullptr : std::move(best);
}

std::size_t ShapeSimplifier::ArrayBytes(const FstShape& shape) {
    std::size_t bytes = 3 * sizeof(double) * static_cast<std::size_t>(std::max(shape.pointCount, 0));
    if (shape.planes != nullptr)
        for (int i = 0; i < shape.planeCount; ++i)
            bytes += sizeof(Plane*) + (shape.planes[i] != nullptr ? PlanePool::Bytes(shape.planes[i]->vertexCount) : 0);
    if (shape.texCoords != nullptr)
        bytes += sizeof(PlaneTexCoords) * static_cast<std::size_t>(std::max(shape.texCoordCount, 0));
    return bytes;
}
