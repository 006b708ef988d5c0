#include "ShapeSimplifier.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

#include "FstShape.h"
#include "GridClustering.h"
#include "QuietRefusal.h"
#include "ShapeAllocator.h"

namespace {

// Passes over the shape before the largest copy that fitted is taken.
constexpr int maximumPasses = 8;

std::size_t PlaneBytes(bool textured) {
    return sizeof(Plane*) + PlanePool::Bytes(3) + (textured ? sizeof(PlaneTexCoords) : 0);
}

}  // namespace

ShapeSimplifier::~ShapeSimplifier() {
    Stop();
}

void ShapeSimplifier::Start(const FstShape& source, int targetPlanes) {
    Stop();
    stopping = false;
    // A thread that cannot be started leaves the view without a simplified shape, as a
    // block that cannot be had does: it draws the full shape.
    try {
        thread = std::thread([this, &source, targetPlanes] {
            QuietRefusal::Set();
            try {
                result = Build(source, targetPlanes, stopping);
            } catch (const std::bad_alloc&) {
                result.reset();
            }
            done = true;
        });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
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
    GridClustering clustering(source, stop);
    if (limit < 1.0 || !clustering.HasPoints())
        return nullptr;
    const int cellLimit = static_cast<int>(std::min<double>(limit, GridClustering::keyLimit - 1));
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
