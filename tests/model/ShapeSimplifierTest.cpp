#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

#include "FstShape.h"
#include "ShapeAllocator.h"
#include "ShapeSimplifier.h"

namespace {

constexpr double span = 300.0;
const std::atomic<bool> goOn = false;

// n x n cells of two triangles each over a wavy square of side span, the texture spread
// over all of it: a point at (x, y) has the texture position (x, y) / span. A rough one
// is a saw in depth, a tooth every seven points, about a cell of the simplified grid deep.
// With a seam, the triangles of the right half take their texture from one texture width
// further right: the points of the middle column have a position on either side.
std::unique_ptr<FstShape> Grid(int n, bool textured = true, bool rough = false, bool seam = false) {
    auto shape = std::make_unique<FstShape>();
    const int across = n + 1;
    shape->pointCount = across * across;
    shape->points = ShapeAllocator::AllocateArray<double>(3LL * shape->pointCount);
    for (int i = 0; i < shape->pointCount; ++i) {
        double* p = shape->points + 3LL * i;
        p[0] = span * (i % across) / n;
        p[1] = span * (i / across) / n;
        p[2] = rough ? 5.0 * ((i % across + i / across) % 7) / 7.0
                     : 10.0 * std::sin(p[0] / 20.0) * std::cos(p[1] / 30.0);
    }
    shape->planeCount = 2 * n * n;
    shape->planes = ShapeAllocator::AllocateArray<Plane*>(shape->planeCount);
    if (textured) {
        shape->texCoordCount = shape->planeCount;
        shape->texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(shape->planeCount);
    }
    for (int cell = 0, k = 0; cell < n * n; ++cell) {
        const int a = cell / n * across + cell % n;
        const int halves[2][3] = {{a, a + 1, a + across + 1}, {a, a + across + 1, a + across}};
        for (const auto& corners : halves) {
            Plane* plane = shape->planePool.Allocate(3);
            std::copy_n(corners, 3, plane->vertices);
            shape->planes[k] = plane;
            if (textured) {
                const double* p[3] = {shape->points + 3LL * corners[0], shape->points + 3LL * corners[1],
                                      shape->points + 3LL * corners[2]};
                const double shift = seam && p[0][0] + p[1][0] + p[2][0] > 1.5 * span ? 1.0 : 0.0;
                shape->texCoords[k] = {p[0][0] / span + shift, p[0][1] / span, p[1][0] / span + shift,
                                       p[1][1] / span, p[2][0] / span + shift, p[2][1] / span};
            }
            ++k;
        }
    }
    return shape;
}

// The grid with the texture turning round its middle, as around a pole: a point at angle
// a and distance r from the middle has the position (a / 2 pi, r / span), and a triangle
// across the half-line of angle pi takes the angles past it on from there.
std::unique_ptr<FstShape> Pole(int n) {
    auto shape = Grid(n);
    for (int k = 0; k < shape->planeCount; ++k) {
        double st[3][2];
        for (int j = 0; j < 3; ++j) {
            const double* p = shape->points + 3LL * shape->planes[k]->vertices[j];
            st[j][0] = std::atan2(p[1] - span / 2, p[0] - span / 2) / (2 * std::numbers::pi) + 0.5;
            st[j][1] = std::hypot(p[0] - span / 2, p[1] - span / 2) / span;
        }
        const double most = std::max({st[0][0], st[1][0], st[2][0]});
        for (auto& corner : st)
            corner[0] += most - corner[0] > 0.5 ? 1.0 : 0.0;
        shape->texCoords[k] = {st[0][0], st[0][1], st[1][0], st[1][1], st[2][0], st[2][1]};
    }
    return shape;
}

// The copy's points within radius of the grid's middle.
int PointsNearTheMiddle(const FstShape& shape, double radius) {
    int near = 0;
    for (int i = 0; i < shape.pointCount; ++i)
        near += std::hypot(shape.points[3LL * i] - span / 2, shape.points[3LL * i + 1] - span / 2) < radius;
    return near;
}

struct Box {
    double low[3] = {INFINITY, INFINITY, INFINITY};
    double high[3] = {-INFINITY, -INFINITY, -INFINITY};
};

Box BoxOf(const FstShape& shape) {
    Box box;
    for (int i = 0; i < 3 * shape.pointCount; ++i) {
        box.low[i % 3] = std::min(box.low[i % 3], shape.points[i]);
        box.high[i % 3] = std::max(box.high[i % 3], shape.points[i]);
    }
    return box;
}

TEST(ShapeSimplifierTest, KeepsTheBoxThePointsAndTheTexturePlaces) {
    const auto grid = Grid(300);
    const auto simple = ShapeSimplifier::Build(*grid, 5000, goOn);
    ASSERT_NE(simple, nullptr);
    EXPECT_LE(simple->planeCount, 5000);
    EXPECT_GE(simple->planeCount, 2500);
    EXPECT_EQ(simple->texCoordCount, simple->planeCount);
    const Box full = BoxOf(*grid), box = BoxOf(*simple);
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(box.low[axis], full.low[axis], 0.03 * span) << axis;
        EXPECT_NEAR(box.high[axis], full.high[axis], 0.03 * span) << axis;
    }
    // Each point is one of the grid's, and each corner takes the texture position that
    // the grid gives that point.
    for (int k = 0; k < simple->planeCount; ++k) {
        const int* v = simple->planes[k]->vertices;
        const PlaneTexCoords& t = simple->texCoords[k];
        const double s[3][2] = {{t.s1, t.t1}, {t.s2, t.t2}, {t.s3, t.t3}};
        for (int j = 0; j < 3; ++j) {
            const double* p = simple->points + 3LL * v[j];
            const double step = span / 300;
            ASSERT_NEAR(std::remainder(p[0], step), 0.0, 1e-9);
            ASSERT_NEAR(std::remainder(p[1], step), 0.0, 1e-9);
            ASSERT_NEAR(s[j][0] * span, p[0], 1e-9) << k;
            ASSERT_NEAR(s[j][1] * span, p[1], 1e-9) << k;
        }
    }
}

// No kept triangle stretches its texture across the seam, and away from it each corner
// takes its own point's position, on the side of the triangle it was kept for.
TEST(ShapeSimplifierTest, SeamsOfTheTextureStaySeams) {
    const auto grid = Grid(300, true, false, true);
    const auto simple = ShapeSimplifier::Build(*grid, 5000, goOn);
    ASSERT_NE(simple, nullptr);
    ASSERT_EQ(simple->texCoordCount, simple->planeCount);
    const double cell = span / std::sqrt(simple->planeCount / 2.0);
    int away = 0;
    for (int k = 0; k < simple->planeCount; ++k) {
        const int* v = simple->planes[k]->vertices;
        const PlaneTexCoords& t = simple->texCoords[k];
        const double s[3] = {t.s1, t.s2, t.s3};
        EXPECT_LT(*std::max_element(s, s + 3) - *std::min_element(s, s + 3), 0.5) << k;
        double nearest = INFINITY;
        for (int j = 0; j < 3; ++j)
            nearest = std::min(nearest, std::abs(simple->points[3LL * v[j]] - span / 2));
        if (nearest < 2 * cell)
            continue;
        ++away;
        for (int j = 0; j < 3; ++j) {
            const double x = simple->points[3LL * v[j]] / span;
            EXPECT_NEAR(s[j], x + (x > 0.5 ? 1.0 : 0.0), 1e-9) << k;
        }
    }
    EXPECT_GT(away, simple->planeCount / 2);
}

// Where the texture turns round a point, the copy keeps smaller cells, so that its
// triangles can follow it; a seam of the texture keeps the cells as they are.
TEST(ShapeSimplifierTest, KeepsSmallerCellsWhereTheTextureTurnsRound) {
    const auto plain = ShapeSimplifier::Build(*Grid(300), 5000, goOn);
    const auto pole = ShapeSimplifier::Build(*Pole(300), 5000, goOn);
    const auto seam = ShapeSimplifier::Build(*Grid(300, true, false, true), 5000, goOn);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(seam, nullptr);
    EXPECT_LE(pole->planeCount, 5000);
    const double radius = 0.05 * span;
    EXPECT_GE(PointsNearTheMiddle(*pole, radius), 2 * PointsNearTheMiddle(*plain, radius));
    EXPECT_EQ(seam->pointCount, plain->pointCount);
}

TEST(ShapeSimplifierTest, TakesAtMostATenthOfTheShapesMemory) {
    for (const bool textured : {true, false}) {
        const auto grid = Grid(200, textured);
        const auto simple = ShapeSimplifier::Build(*grid, grid->planeCount, goOn);
        ASSERT_NE(simple, nullptr);
        EXPECT_LE(ShapeSimplifier::ArrayBytes(*simple), 0.1 * ShapeSimplifier::ArrayBytes(*grid));
        EXPECT_GT(ShapeSimplifier::ArrayBytes(*simple), 0.05 * ShapeSimplifier::ArrayBytes(*grid));
        EXPECT_EQ(simple->texCoords != nullptr, textured);
    }
}

// A rough surface keeps more than two triangles a cell: the grid is made coarser until
// they fit.
TEST(ShapeSimplifierTest, RoughSurfaceFitsTheTarget) {
    const auto grid = Grid(700, true, true);
    for (const int target : {20000, 70000}) {
        const auto simple = ShapeSimplifier::Build(*grid, target, goOn);
        ASSERT_NE(simple, nullptr) << target;
        EXPECT_LE(simple->planeCount, target);
        EXPECT_GE(simple->planeCount, target / 4);
    }
}

// Planes that the frame does not draw as triangles stay out, and those without a
// texture record of their own keep none.
TEST(ShapeSimplifierTest, KeepsOnlyTheTrianglesTheFrameDraws) {
    const auto grid = Grid(100);
    const int broken = grid->planeCount / 4;
    for (int k = 0; k < broken; ++k)
        if (k % 3 == 0)
            grid->planes[k] = nullptr;
        else if (k % 3 == 1)
            grid->planes[k]->vertices[2] = grid->pointCount;
        else
            grid->planes[k]->vertexCount = 2;
    grid->texCoordCount = grid->planeCount / 2;
    const auto simple = ShapeSimplifier::Build(*grid, 2000, goOn);
    ASSERT_NE(simple, nullptr);
    EXPECT_LT(simple->texCoordCount, simple->planeCount);
    EXPECT_GT(simple->texCoordCount, 0);
    for (int k = 0; k < simple->planeCount; ++k) {
        EXPECT_EQ(simple->planes[k]->vertexCount, 3);
        for (int j = 0; j < 3; ++j)
            EXPECT_LT(simple->planes[k]->vertices[j], simple->pointCount);
        // The quarter without drawable planes is the bottom of the grid.
        EXPECT_GT(simple->points[3LL * simple->planes[k]->vertices[0] + 1], 0.2 * span);
    }
}

TEST(ShapeSimplifierTest, NothingToKeep) {
    FstShape empty;
    EXPECT_EQ(ShapeSimplifier::Build(empty, 1000, goOn), nullptr);
    const auto unseen = Grid(20);
    std::fill_n(unseen->points, 3 * unseen->pointCount, NAN);
    EXPECT_EQ(ShapeSimplifier::Build(*unseen, 100, goOn), nullptr);
    const auto grid = Grid(20);
    EXPECT_EQ(ShapeSimplifier::Build(*grid, 0, goOn), nullptr);
    const std::atomic<bool> stop = true;
    EXPECT_EQ(ShapeSimplifier::Build(*grid, 100, stop), nullptr);
}

TEST(ShapeSimplifierTest, BuildsOnAnotherThreadAndDropsWhenStopped) {
    const auto grid = Grid(400);
    ShapeSimplifier simplifier;
    EXPECT_EQ(simplifier.Result(), nullptr);
    simplifier.Start(*grid, 3000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (simplifier.Result() == nullptr && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(simplifier.Result(), nullptr);
    EXPECT_LE(simplifier.Result()->planeCount, 3000);
    simplifier.Stop();
    EXPECT_EQ(simplifier.Result(), nullptr);
    // Stopped at once, the build leaves nothing.
    simplifier.Start(*grid, 3000);
    simplifier.Stop();
    EXPECT_EQ(simplifier.Result(), nullptr);
}

}  // namespace
