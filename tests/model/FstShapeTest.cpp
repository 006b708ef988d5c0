#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <malloc.h>
#include <string>
#include <vector>

#include "AddressSanitizer.h"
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
    EXPECT_EQ(shape.GetMean(0), 0.0);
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

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

struct MeanRow {
    const char* name;
    std::vector<double> xs;  // the points' x; y and z are 0
    double mean;
};

class MeanTest : public testing::TestWithParam<MeanRow> {};

// One coordinate that is infinite, NaN or so large that the sum overflows must not make
// the mean, and with it the whole view, infinite or NaN.
TEST_P(MeanTest, TakesTheFiniteCoordinatesWithoutOverflow) {
    const MeanRow& row = GetParam();
    FstShape shape;
    shape.points = ShapeAllocator::AllocateArray<double>(3 * static_cast<std::int64_t>(row.xs.size()));
    shape.pointCount = static_cast<int>(row.xs.size());
    for (std::size_t k = 0; k < row.xs.size(); ++k)
        shape.points[3 * k] = row.xs[k];
    const double mean = shape.GetMean(0);
    EXPECT_TRUE(std::isfinite(mean)) << mean;
    EXPECT_DOUBLE_EQ(mean, row.mean);
    EXPECT_EQ(shape.GetMean(1), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, MeanTest, testing::Values(
    MeanRow{"PlainValues", {1, 2, 6}, 3},
    MeanRow{"TenthsAsTheirPlainSum", {0.1, 0.2, 0.4}, (0.1 + 0.2 + 0.4) / 3},
    MeanRow{"InfinityLeftOut", {infinity, 2, 4}, 3},
    MeanRow{"MinusInfinityLeftOut", {-infinity, 5}, 5},
    MeanRow{"NaNLeftOut", {std::nan(""), 1, 2, 3}, 2},
    MeanRow{"NothingFinite", {infinity, -infinity, std::nan("")}, 0},
    MeanRow{"SumOfTwoLargeValuesOverflows", {1e308, 1e308}, 1e308},
    MeanRow{"LargestValuesOfBothSigns", {largest, largest, -largest, -largest, largest}, largest / 5},
    MeanRow{"ThousandLargestValues", std::vector<double>(1000, largest), largest},
    MeanRow{"LargeValueBesideInfinity", {1e308, infinity, 1e308, 1e308}, 1e308}),
    [](const testing::TestParamInfo<MeanRow>& info) { return std::string(info.param.name); });

// The destructor releases every record and array; under the sanitizers a leak or a
// double release fails here.
// Bytes the heap holds in use, large blocks included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The shape frees every block it holds, with plane entries left null. The arrays are too
// large for the heap's per-thread caches, whose freed blocks it counts as in use; the
// first allocation, which looks at the memory left, is made before. AddressSanitizer's
// heap is not the one counted: there its leak check tells.
TEST(FstShapeTest, OwnsItsArraysIncludingNullPlaneEntries) {
    constexpr int count = 1000;
    ShapeAllocator::Release(ShapeAllocator::AllocateArray<double>(count));
    const std::size_t before = HeapInUse();
    {
        FstShape shape;
        shape.planes = ShapeAllocator::AllocateArray<Plane*>(count);
        shape.planeCount = count;
        shape.planes[0] = shape.planePool.Allocate(0);
        shape.planes[1] = shape.planePool.Allocate(5);
        shape.texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(count);
        shape.texCoordCount = count;
        shape.points = ShapeAllocator::AllocateArray<double>(3 * count);
        shape.pointCount = count;
        if (!addressSanitizer) {
            ASSERT_GT(HeapInUse(), before);
        }
    }
    EXPECT_EQ(HeapInUse(), before);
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

// A grown plane keeps the attribute and indices of the plane it grows from and has twice
// its room, up to the count asked for, in a shared block and in one of its own.
TEST(PlanePoolTest, GrowKeepsTheIndicesAndDoublesTheRoomUpToTheCount) {
    struct Row {
        int room, count, grown;
    };
    PlanePool pool;
    for (const Row row : {Row{3, 4, 4}, Row{3, 1000, 6}, Row{300000, 2000000, 600000}, Row{300000, 400000, 400000}}) {
        Plane* plane = pool.Allocate(row.room);
        plane->attribute = 7;
        std::fill(plane->vertices, plane->vertices + row.room, 5);
        plane = pool.Grow(plane, row.count);
        ASSERT_EQ(plane->vertexCount, row.grown);
        EXPECT_EQ(plane->attribute, 7);
        EXPECT_EQ(std::count(plane->vertices, plane->vertices + row.room, 5), row.room);
        std::fill(plane->vertices, plane->vertices + row.grown, 5);
    }
}

// A grown array keeps what it held and has its new entries zero-filled, from a block of
// the heap to one mapped of its own; under the sanitizers a write past either fails here.
TEST(ShapeAllocatorTest, GrowKeepsTheValuesAndZeroFillsTheRest) {
    std::int64_t count = 3;
    double* values = ShapeAllocator::AllocateArray<double>(count);
    std::fill(values, values + count, 7.0);
    for (std::int64_t next : {4, 1000, 1 << 20, 3 << 20}) {
        values = ShapeAllocator::GrowArray(values, count, next);
        for (std::int64_t k = 0; k < count; ++k)
            ASSERT_EQ(values[k], 7.0) << k;
        for (std::int64_t k = count; k < next; ++k)
            ASSERT_EQ(values[k], 0.0) << k;
        std::fill(values + count, values + next, 7.0);
        count = next;
    }
    ShapeAllocator::Release(values);
}

}  // namespace
