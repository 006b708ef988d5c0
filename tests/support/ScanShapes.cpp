/*
 * Computes triangle meshes and a texture image from formulas alone, so that the same size gives
 * the same result each time. Both meshes go through the same steps: Allocate makes arrays of exact
 * size, a first loop fills the points row by row, and a second hands each cell to SetCell, which
 * writes two triangles and their texture positions. The counts given to Allocate must match what
 * the loops fill, and n must be at least 1, since positions divide by it.
 */
#include "ScanShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FstShape.h"
#include "ShapeAllocator.h"

namespace {

constexpr double pi = std::numbers::pi;

// Room for the points, and for count triangles with their texture records.
void Allocate(FstShape& shape, int points, int count) {
    shape.pointCount = points;
    shape.points = ShapeAllocator::AllocateArray<double>(3LL * points);
    shape.planeCount = count;
    shape.planes = ShapeAllocator::AllocateArray<Plane*>(count);
    shape.texCoordCount = count;
    shape.texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(count);
    // One run holds all the planes as blocks of equal size, so plane k starts k * Bytes(3) into it
    // and needs no allocation of its own.
    char* run = shape.planePool.AllocateRun(count, 3);
    for (int k = 0; k < count; ++k) {
        shape.planes[k] = reinterpret_cast<Plane*>(run + k * PlanePool::Bytes(3));
        shape.planes[k]->vertexCount = 3;
    }
}

// The two triangles of the cell whose corners are a (s, t), b, c and d, going round it;
// st holds the four texture positions.
void SetCell(FstShape& shape, int& k, const int corners[4], const double st[4][2]) {
    // The halves share the diagonal from corner 0 to corner 2 and keep the corners' direction
    // round the cell, so both face the same way.
    const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& half : halves) {
        for (int j = 0; j < 3; ++j)
            shape.planes[k]->vertices[j] = corners[half[j]];
        shape.texCoords[k] = {st[half[0]][0], st[half[0]][1], st[half[1]][0],
                              st[half[1]][1], st[half[2]][0], st[half[2]][1]};
        // k is the caller's counter and carries on from cell to cell, two planes a call.
        ++k;
    }
}

}  // namespace

std::unique_ptr<FstShape> ScanShapes::Grid(int n) {
    auto shape = std::make_unique<FstShape>();
    const int across = n + 1;
    // With n = 2 this is 9 points and 8 triangles.
    Allocate(*shape, across * across, 2 * n * n);
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) {
            double* p = shape->points + 3LL * (r * across + c);
            p[0] = -150.0 + 300.0 * c / n;
            p[1] = -150.0 + 300.0 * r / n;
            p[2] = 8.0 * std::sin(p[0] / 23.0) * std::cos(p[1] / 31.0);
        }
    int k = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int a = r * across + c;
            // Listed round the cell, as SetCell needs: with n = 2 the first cell is 0, 1, 4, 3.
            const int corners[4] = {a, a + 1, a + across + 1, a + across};
            const double s0 = double(c) / n, s1 = double(c + 1) / n;
            // t falls as the rows rise: with n = 4, row 1 spans 0.75 to 0.5.
            const double t0 = 1.0 - double(r) / n, t1 = 1.0 - double(r + 1) / n;
            const double st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
            SetCell(*shape, k, corners, st);
        }
    return shape;
}

std::unique_ptr<FstShape> ScanShapes::BumpySphere(int n) {
    auto shape = std::make_unique<FstShape>();
    const int around = 2 * n;
    // There are n + 1 rings, poles included, and no doubled column at the seam: n = 2 gives 12
    // points and 16 triangles.
    Allocate(*shape, (n + 1) * around, 2 * n * around);
    for (int ring = 0; ring <= n; ++ring)
        for (int j = 0; j < around; ++j) {
            const double theta = pi * ring / n, phi = 2.0 * pi * j / around;
            // The bumps move the radius between 97 and 103 and fade out at the poles, where the
            // points of a ring meet; one triangle of each cell there has practically no area.
            const double radius = 100.0 * (1.0 + 0.03 * std::sin(9.0 * theta) * std::sin(12.0 * phi));
            double* p = shape->points + 3LL * (ring * around + j);
            p[0] = radius * std::sin(theta) * std::cos(phi);
            p[1] = radius * std::cos(theta);
            p[2] = radius * std::sin(theta) * std::sin(phi);
        }
    int k = 0;
    for (int ring = 0; ring < n; ++ring)
        for (int j = 0; j < around; ++j) {
            // The last column joins the first: with around = 8, j = 7 gives 0. s1 is not wrapped,
            // so that this cell spans 7/8 to 1 and not the image backwards.
            const int next = (j + 1) % around;
            const int corners[4] = {ring * around + j, (ring + 1) * around + j,
                                    (ring + 1) * around + next, ring * around + next};
            const double s0 = double(j) / around, s1 = double(j + 1) / around;
            const double t0 = 1.0 - double(ring) / n, t1 = 1.0 - double(ring + 1) / n;
            // In the order of corners, which here goes to the next ring first, so t changes before
            // s, unlike in Grid.
            const double st[4][2] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
            SetCell(*shape, k, corners, st);
        }
    return shape;
}

QImage ScanShapes::Texture(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // One full turn across the image, with whole-number frequencies in each wave below, so
            // that opposite edges join without a seam.
            const double u = 2.0 * pi * x / size, v = 2.0 * pi * y / size;
            // The weights in each channel add up to 1, so levels stay within 18 to 238 and the
            // clamp matters only if they are raised.
            const auto level = [](double wave) { return static_cast<int>(std::clamp(128.0 + 110.0 * wave, 0.0, 255.0)); };
            image.setPixel(x, y, qRgb(level(0.6 * std::sin(3 * u) * std::cos(2 * v) + 0.4 * std::sin(17 * u + 5 * v)),
                                      level(0.5 * std::cos(5 * u - 3 * v) + 0.5 * std::sin(23 * v)),
                                      level(0.7 * std::sin(2 * u + 7 * v) + 0.3 * std::cos(29 * u))));
        }
    return image;
}
