/*
 * Replaces a shape's points, planes or texture records with a test's own. Each setter releases the
 * old array, allocates and copies the new one and sets its count, so it can be called again on the
 * same shape, and the three do not depend on each other's order.
 */
#include "TestShape.h"

#include <algorithm>

#include "ShapeAllocator.h"

void TestShape::SetPoints(FstShape& shape, const std::vector<double>& xyz) {
    ShapeAllocator::Release(shape.points);
    shape.points = ShapeAllocator::AllocateArray<double>(static_cast<int>(xyz.size()));
    std::copy(xyz.begin(), xyz.end(), shape.points);
    // Three numbers make a point: 9 values give 3 points.
    shape.pointCount = static_cast<int>(xyz.size() / 3);
}

void TestShape::SetPlanes(FstShape& shape, const std::vector<std::vector<int>>& planes) {
    // The planes come from the pool and the array only points at them, so both are released.
    shape.planePool.Release();
    ShapeAllocator::Release(shape.planes);
    shape.planes = ShapeAllocator::AllocateArray<Plane*>(static_cast<int>(planes.size()));
    for (std::size_t i = 0; i < planes.size(); ++i) {
        shape.planes[i] = shape.planePool.Allocate(static_cast<int>(planes[i].size()));
        std::copy(planes[i].begin(), planes[i].end(), shape.planes[i]->vertices);
    }
    shape.planeCount = static_cast<int>(planes.size());
}

void TestShape::SetTexCoords(FstShape& shape, const std::vector<PlaneTexCoords>& records) {
    ShapeAllocator::Release(shape.texCoords);
    shape.texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(static_cast<int>(records.size()));
    std::copy(records.begin(), records.end(), shape.texCoords);
    shape.texCoordCount = static_cast<int>(records.size());
}
