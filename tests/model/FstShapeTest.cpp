#include <gtest/gtest.h>

#include <cmath>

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
    shape->planes[0] = Plane::Allocate(0);
    shape->planes[1] = Plane::Allocate(5);
    shape->texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(3);
    shape->texCoordCount = 3;
    shape->points = ShapeAllocator::AllocateArray<double>(3);
    shape->pointCount = 1;
    delete shape;
}

TEST(PlaneTest, IsOneBlockOfHeaderThenIndices) {
    Plane* plane = Plane::Allocate(4);
    EXPECT_EQ(plane->vertexCount, 4);
    EXPECT_EQ(reinterpret_cast<char*>(plane->vertices) - reinterpret_cast<char*>(plane), 2 * sizeof(int));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(plane->vertices[k], 0);
    Plane::Release(plane);
    Plane* empty = Plane::Allocate(0);
    EXPECT_EQ(empty->vertexCount, 0);
    Plane::Release(empty);
}

}  // namespace
