#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FstShape.h"
#include "ShapeAllocator.h"

namespace {

TEST(FstShapeTest, StartsEmpty) {
    FstShape shape;
    EXPECT_EQ(shape.GetPlaneCount(), 0);
    EXPECT_EQ(shape.GetPointCount(), 0);
    EXPECT_EQ(shape.GetTextureExtent(), 1.0);
    EXPECT_EQ(shape.texCoordCount, 0);
    EXPECT_EQ(shape.planes, nullptr);
    EXPECT_EQ(shape.points, nullptr);
    EXPECT_EQ(shape.texCoords, nullptr);
    EXPECT_TRUE(std::isnan(shape.GetMean(0)));
}

TEST(FstShapeTest, MeanPerAxisAndZeroForAnotherAxis) {
    FstShape shape;
    shape.points = ShapeAllocator::AllocateArray<double>(6);
    shape.pointCount = 2;
    const double coordinates[] = {1, 2, 3, 3, 4, 5};
    std::copy(std::begin(coordinates), std::end(coordinates), shape.points);
    EXPECT_EQ(shape.GetMean(0), 2.0);
    EXPECT_EQ(shape.GetMean(1), 3.0);
    EXPECT_EQ(shape.GetMean(2), 4.0);
    EXPECT_EQ(shape.GetMean(-1), 0.0);
    EXPECT_EQ(shape.GetMean(3), 0.0);
}

// The destructor releases every record and array; under the sanitizers a leak or a
// double release fails here.
TEST(FstShapeTest, OwnsItsArraysIncludingNullPlaneEntries) {
    auto* shape = new FstShape;
    shape->planes = ShapeAllocator::AllocateArray<Plane*>(3);
    shape->planeCount = 3;
    shape->planes[0] = shape->planePool.Allocate(0);
    shape->planes[1] = shape->planePool.Allocate(5);
    shape->texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(3);
    shape->texCoordCount = 3;
    shape->points = ShapeAllocator::AllocateArray<double>(3);
    shape->pointCount = 1;
    delete shape;
}

// Planes of every size, small ones packed into shared blocks and large ones in blocks of
// their own, each zero-filled and apart from the others; under the sanitizers an overlap,
// a write past a block or a leak fails here.
TEST(PlanePoolTest, HandsOutZeroFilledPlanesThatDoNotOverlap) {
    PlanePool pool;
    std::vector<Plane*> planes;
    for (int round = 0; round < 3; ++round) {
        for (int count : {0, 3, 4, 7, 1000, 300000, 3, 2000000, 3})
            for (int copy = 0; copy < (count < 1000 ? 100000 : 1); ++copy)
                planes.push_back(pool.Allocate(count));
        for (Plane* plane : planes) {
            EXPECT_EQ(reinterpret_cast<char*>(plane->vertices) - reinterpret_cast<char*>(plane),
                      2 * sizeof(int));
            ASSERT_EQ(plane->attribute, 0);
            for (int k = 0; k < plane->vertexCount; ++k)
                ASSERT_EQ(plane->vertices[k], 0);
            plane->attribute = 1;
            std::fill(plane->vertices, plane->vertices + plane->vertexCount, -1);
        }
        pool.Release();
        planes.clear();
    }
}

}  // namespace
