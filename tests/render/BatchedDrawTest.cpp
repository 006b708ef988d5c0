/*
 * Draws each shape twice, through FstShape::Draw and through a plain reference in immediate mode,
 * and accepts not one differing pixel. The Make functions build shapes that strain the guards:
 * mixed vertex counts, bad indices, null planes, short or absent texture records and blended
 * overlaps. The test loads a scene's texture, then takes the shape through the wireframe and
 * look-at settings and flags 0 to 7. Both drawings share one shape and one view, so a change that
 * one leaves in them reaches the other.
 */
#include <GL/gl.h>
#include <cmath>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "DisplayFlags.h"
#include "FstShape.h"
#include "RenderFixture.h"
#include "ShapeAllocator.h"
#include "TestShape.h"
#include "TexturedTriangle.h"
#include "WindowWatcher.h"

// FstShape::Draw sends each pass as one batch. Every frame it gives must be the frame of
// the drawing it replaced, pixel for pixel: one DrawTexturedTriangle per three-vertex
// plane and one black GL_LINE_STRIP per plane, with the same guards.
namespace {

bool InRange(int index, const FstShape& shape) {
    return index >= 0 && index < shape.pointCount;
}

// The plane to draw at i, or null when it is missing or names a point that does not exist.
const Plane* Usable(const FstShape& shape, int i) {
    // There is no check of i or of the planes array here: the caller keeps i below planeCount and
    // has made sure that the array exists.
    const Plane* plane = shape.planes[i];
    if (plane == nullptr || shape.points == nullptr)
        return nullptr;
    // One bad index rejects the whole plane, not just its vertex. A plane without vertices passes,
    // as the loop finds nothing to reject.
    for (int j = 0; j < plane->vertexCount; ++j)
        if (!InRange(plane->vertices[j], shape))
            return nullptr;
    return plane;
}

// The passes run in a fixed order, triangles, outlines, points, because blending and the depth
// test make a pixel depend on what was drawn before it. This is the reference, so its guards
// define what the batched drawing has to skip.
void DrawOneByOne(const FstShape& shape, GlView& view, int flags) {
    // A null planes array counts as no planes, whatever planeCount says; the points can still be
    // drawn.
    const int planeCount = shape.planes != nullptr ? shape.planeCount : 0;
    const double* points = shape.points;
    if ((flags & DisplayFlags::planes) && shape.texCoords != nullptr)
        for (int i = 0; i < planeCount && i < shape.texCoordCount; ++i) {
            const Plane* plane = Usable(shape, i);
            // Planes of 0, 1, 2, 4 or 5 vertices get no texture here but still have their outline
            // drawn below.
            if (plane == nullptr || plane->vertexCount != 3)
                continue;
            // Points lie in one flat array of x, y, z, so vertex 5 starts at element 15.
            const double* a = points + 3 * plane->vertices[0];
            const double* b = points + 3 * plane->vertices[1];
            const double* c = points + 3 * plane->vertices[2];
            DrawTexturedTriangle(view, view.textureName, a, b, c, shape.texCoords[i]);
        }
    if (flags & DisplayFlags::lines)
        for (int i = 0; i < planeCount; ++i) {
            const Plane* plane = Usable(shape, i);
            if (plane == nullptr)
                continue;
            glColor3d(0.0, 0.0, 0.0);
            // A strip is not closed: the triangle 0, 1, 2 gives the edges 0-1 and 1-2 but none
            // from 2 back to 0. A line loop in its place would give other pixels.
            glBegin(GL_LINE_STRIP);
            for (int j = 0; j < plane->vertexCount; ++j) {
                const double* p = points + 3 * plane->vertices[j];
                glVertex3d(p[0], p[1], p[2]);
            }
            glEnd();
        }
    // This pass takes every point of the shape, also those that no plane names, and needs neither
    // planes nor texture records.
    if ((flags & DisplayFlags::points) && points != nullptr) {
        glColor3d(0.0, 0.0, 0.0);
        glBegin(GL_POINTS);
        for (int k = 0; k < shape.pointCount; ++k)
            glVertex3d(points[3 * k], points[3 * k + 1], points[3 * k + 2]);
        glEnd();
    }
}

// A wavy grid over -60 .. 60 of cells cut into two triangles, every fifth cell left whole
// as a four-vertex plane, with outlines of 0, 1, 2 and 5 vertices among them, and two large
// triangles that cut through the grid. Texture coordinates run to 2 across the grid, to be
// scaled by the reciprocal of an extent of 2.
void MakeMesh(FstShape& shape) {
    constexpr int cells = 8;
    std::vector<double> xyz;
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            const double x = -60.0 + 120.0 * c / cells, y = -60.0 + 120.0 * r / cells;
            xyz.insert(xyz.end(), {x, y, 8.0 * std::sin(x / 20.0) * std::cos(y / 25.0)});
        }
    // The grid has 9 x 9 = 81 points, numbered 0 to 80, so the corners of the two cutting
    // triangles are 81 to 86.
    const int cutters = static_cast<int>(xyz.size() / 3);
    xyz.insert(xyz.end(), {-70, -40, -20, 50, -10, 25, -20, 60, 5, 60, 50, -15, -50, 20, 30, 40, -60, 0});
    TestShape::SetPoints(shape, xyz);
    std::vector<std::vector<int>> planes;
    std::vector<PlaneTexCoords> coords;
    const auto st = [&](int point, double& s, double& t) {
        s = (xyz[3 * point] + 60.0) / 60.0;
        t = -(xyz[3 * point + 1] + 60.0) / 60.0;
    };
    // Adds a plane together with its record, so that both lists stay the same length and share
    // their index. A plane with fewer than three vertices gets a record of zeros, and a larger one
    // has its first three corners described. The corners are read before the plane is moved away.
    const auto add = [&](std::vector<int> plane) {
        PlaneTexCoords c{};
        if (plane.size() >= 3) {
            st(plane[0], c.s1, c.t1);
            st(plane[1], c.s2, c.t2);
            st(plane[2], c.s3, c.t3);
        }
        planes.push_back(std::move(plane));
        coords.push_back(c);
    };
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            // Rows hold nine points, so d lies one row after a, and e diagonally across. For r = 1
            // and c = 2 the corners are 11, 12, 20 and 21; this is cell 10, a multiple of 5, and
            // stays whole as 11, 12, 21, 20.
            const int a = r * (cells + 1) + c, b = a + 1, d = a + cells + 1, e = d + 1;
            if ((r * cells + c) % 5 == 0) {
                add({a, b, e, d});
                continue;
            }
            add({a, b, e});
            add({a, e, d});
        }
    add({});
    add({4});
    add({0, 80});
    add({10, 20, 30, 40, 50});
    add({cutters, cutters + 1, cutters + 2});
    add({cutters + 3, cutters + 4, cutters + 5});
    TestShape::SetPlanes(shape, planes);
    TestShape::SetTexCoords(shape, coords);
}

// The mesh with planes that do not fit its arrays: indices at the point count, below 0
// and far off, null entries, and records for only part of the planes.
void MakeSpoiledMesh(FstShape& shape) {
    MakeMesh(shape);
    std::vector<std::vector<int>> planes;
    // The planes are copied into vectors first, so that bad ones can be put among them before the
    // shape gets its new list.
    for (int i = 0; i < shape.planeCount; ++i)
        planes.emplace_back(shape.planes[i]->vertices, shape.planes[i]->vertices + shape.planes[i]->vertexCount);
    // The point count, 87, is the first index past the end, which a guard that is off by one would
    // let through.
    const int n = shape.pointCount;
    planes.insert(planes.begin() + 3, {0, 1, n});
    planes.insert(planes.begin() + 7, {-1, 1, 2});
    planes.insert(planes.begin() + 11, {5, 100000000, 6});
    // The first three vertices are good and only the fourth is not, so a guard that looks at three
    // vertices would miss it.
    planes.insert(planes.begin() + 15, {3, 4, 13, -100000000});
    // A sound triangle at the very end, beyond the shortened records: it must be outlined but not
    // textured.
    planes.push_back({7, 8, 17});
    std::vector<PlaneTexCoords> coords(shape.texCoords, shape.texCoords + shape.texCoordCount);
    TestShape::SetPlanes(shape, planes);
    // Set after SetPlanes, as a list of vectors cannot express a missing plane.
    for (int i : {5, 20, 33})
        shape.planes[i] = nullptr;
    // The mesh has 121 planes and records; with five planes added and eight records dropped, 126
    // planes face 113 records, and the last 13 have none.
    coords.resize(coords.size() - 8);
    TestShape::SetTexCoords(shape, coords);
}

void MakeMeshWithoutTextureCoordinates(FstShape& shape) {
    MakeMesh(shape);
    ShapeAllocator::Release(shape.texCoords);
    // Pointer and count are cleared together, so that nothing reads the released array.
    shape.texCoords = nullptr;
    shape.texCoordCount = 0;
}

// Overlapping triangles in one plane, so that each is blended over those before it.
void MakeOverlaps(FstShape& shape) {
    // Every z is 0. A depth test that accepts equal depth lets a later triangle blend over an
    // earlier one, so a batch that changed the order of the planes would change the colours.
    TestShape::SetPoints(shape, {-60, -50, 0, 40, -50, 0, -10, 50, 0, -40, -20, 0, 60, -30, 0,
                                 20, 55, 0, -55, 30, 0, 50, 10, 0, 0, -60, 0});
    TestShape::SetPlanes(shape, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 4, 6}});
    TestShape::SetTexCoords(shape, {{0, 0, 1, 0, 0.5, -1}, {0.2, -0.1, 1.9, -0.3, 1.1, -2},
                                    {0, -1.5, 2, -1.2, 1, 0}, {0.3, 0, 1.6, -0.5, 0.2, -1.8}});
}

QImage Pattern() {
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 32, (x * 7 + y * 13) % 16 * 16));
    return image;
}

QImage Translucent() {
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(255 - x * 30, y * 30, 120, 60 + (x + y) * 13));
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}  // namespace

// Fixes the camera and texture scale for the comparison, after the base class has set up, and
// supplies the full repaint in which both drawings are embedded.
class BatchedDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        view.rotateX = 25.0;
        view.rotateY = -15.0;
        view.distance = 165.0;
        view.SetTextureScale(2.0);
    }

    // A whole repaint: axes, shape, marker.
    QImage Repaint(const std::function<void()>& drawShape) {
        return Frame([&] {
            view.DrawAxes();
            drawShape();
            view.DrawLookAtMarker();
        });
    }

    WindowWatcher watcher;
};

TEST_F(BatchedDrawTest, EveryFrameIsTheFrameOfOneBatchPerTriangleAndOutline) {
    struct Scene {
        const char* name;
        std::function<void(FstShape&)> make;
        QImage texture;
    };
    const Scene scenes[] = {
        {"mesh", MakeMesh, Pattern()},
        {"planes that do not fit the arrays", MakeSpoiledMesh, Pattern()},
        {"no texture coordinates", MakeMeshWithoutTextureCoordinates, Pattern()},
        {"translucent overlaps", MakeOverlaps, Translucent()},
    };
    for (const Scene& scene : scenes) {
        FstShape shape;
        scene.make(shape);
        LoadImage(scene.texture);
        // Bit 0 is wireframe and bit 1 look-at, so 0 to 3 give all four pairs.
        for (int settings = 0; settings < 4; ++settings) {
            view.wireframe = settings & 1;
            view.lookAt = settings & 2;
            // Axes and marker are in this frame too, drawn with the same settings, so what differs
            // from it below comes from the shape alone.
            const QImage empty = Repaint([] {});
            for (int flags = 0; flags < 8; ++flags) {
                SCOPED_TRACE(std::string(scene.name) + ", flags " + std::to_string(flags) +
                             (view.wireframe ? ", wireframe" : "") + (view.lookAt ? ", look-at" : ""));
                const QImage expected = Repaint([&] { DrawOneByOne(shape, view, flags); });
                const QImage batched = Repaint([&] { shape.Draw(view, flags); });
                EXPECT_EQ(DifferingPixels(batched, expected), 0);
                // Two blank frames would also be equal; this makes sure that the reference has
                // drawn something to compare with.
                if (flags == 7) {
                    EXPECT_GT(DifferingPixels(expected, empty), 0) << "the scene draws nothing";
                }
            }
        }
    }
}
