/*
 * Draws small hand-built shapes with FstShape::Draw and checks the frames pixel by pixel. Each
 * test fills a shape through the TestShape setters, renders it with DrawShape, and then either
 * probes pixels found by projecting model coordinates or compares whole frames with each other or
 * with a stored baseline. The display flags are bits: 1 for outlines, 2 for points, 4 for textured
 * surfaces. The tests that expect a surface load their texture before they draw.
 */
#include <GL/gl.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "DisplayFlags.h"
#include "FstShape.h"
#include "RenderFixture.h"
#include "ShapeAllocator.h"
#include "TestShape.h"
#include "WindowWatcher.h"

namespace {

const QRgb black = qRgb(0, 0, 0);
// The three channels differ, so a swap of red and blue in the upload would show as another colour.
const QRgb orange = qRgb(255, 128, 0);

struct Point2 { double x, y; };

Point2 Mid(Point2 a, Point2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The scene of the flag cases, all in the plane z = 0: a textured triangle (plane 0), a
// four-vertex plane (plane 1), a point inside the triangle and a point of no plane.
const Point2 triangle[3] = {{-100, -90}, {30, -90}, {-100, 40}};
const Point2 quad[4] = {{40, 30}, {100, 30}, {100, 100}, {40, 100}};
// Lies 25 units in from both legs of the triangle, well away from its centroid near (-57, -47), so
// a drawn point does not cover the pixel where the surface is probed.
const Point2 insidePoint{-75, -65};
const Point2 loosePoint{70, -60};

// Points are numbered in the order they are added: 0 to 2 the triangle, 3 to 6 the quad, 7 the
// inside point, 8 the loose one. The planes below and the indices in the tests rely on that order.
// A texture record holds an s, t pair for each of three corners; the quad has one too, so that
// records and planes match in number.
void MakeScene(FstShape& shape) {
    std::vector<double> xyz;
    for (Point2 p : triangle)
        xyz.insert(xyz.end(), {p.x, p.y, 0});
    for (Point2 p : quad)
        xyz.insert(xyz.end(), {p.x, p.y, 0});
    for (Point2 p : {insidePoint, loosePoint})
        xyz.insert(xyz.end(), {p.x, p.y, 0});
    TestShape::SetPoints(shape, xyz);
    TestShape::SetPlanes(shape, {{0, 1, 2}, {3, 4, 5, 6}});
    TestShape::SetTexCoords(shape, {{0, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0}});
}

// Planes appended to the scene, with a texture-coordinate record each.
void AddPlanes(FstShape& shape, const std::vector<std::vector<int>>& extra) {
    // The present planes are copied out first, because SetPlanes is given the complete list. They
    // keep their numbers, so the first plane added to the scene is plane 2.
    std::vector<std::vector<int>> planes;
    for (int i = 0; i < shape.planeCount; ++i)
        planes.emplace_back(shape.planes[i]->vertices, shape.planes[i]->vertices + shape.planes[i]->vertexCount);
    planes.insert(planes.end(), extra.begin(), extra.end());
    TestShape::SetPlanes(shape, planes);
    // With a record for each plane, an added plane cannot drop out merely for lacking one. The
    // quad's record changes as well, without effect on the picture, since a four-vertex plane gets
    // no surface.
    TestShape::SetTexCoords(shape, std::vector<PlaneTexCoords>(planes.size(), {0, 0, 1, 0, 0, 1}));
}

}  // namespace

// The view of the scene, head on, with a texture loaded from a known image.
class ShapeDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Without rotation the plane z = 0 faces the viewer, so edges and areas of the scene can
        // be probed at their projected coordinates with no foreshortening.
        view.rotateX = 0.0;
        view.rotateY = 0.0;
        view.distance = 200.0;
        view.SetTextureScale(1.0);
    }

    QImage DrawShape(const FstShape& shape, int flags) {
        return Frame([&] { shape.Draw(view, flags); });
    }

    QPoint At(Point2 p) const { return Project(p.x, p.y, 0); }

    WindowWatcher watcher;
};

TEST_F(ShapeDrawTest, TheFlagsChooseSurfacesOutlinesAndPointsInThatOrder) {
    QImage solid(8, 8, QImage::Format_RGB32);
    solid.fill(orange);
    LoadImage(solid);
    FstShape shape;
    MakeScene(shape);
    struct Row { int flags; bool wireframe; const char* baseline; };
    const Row rows[] = {
        {0, false, "flags-0"}, {1, false, "flags-1"}, {2, false, "flags-2"},
        {4, false, "flags-4"}, {7, false, "flags-7"}, {4, true, "flags-4-wireframe"},
        {7, true, "flags-7-wireframe"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.baseline);
        view.wireframe = row.wireframe;
        const QImage frame = DrawShape(shape, row.flags);
        ExpectMatchesBaseline(frame, row.baseline);
        // Wireframe takes away the surface alone: flags 7 with wireframe still expect outlines and
        // points but a grey centroid, and flags 4 with wireframe expect none of the three.
        const bool lines = row.flags & DisplayFlags::lines, points = row.flags & DisplayFlags::points,
                   surface = (row.flags & DisplayFlags::planes) && !row.wireframe;
        const QPoint centroid = At({(triangle[0].x + triangle[1].x + triangle[2].x) / 3,
                                    (triangle[0].y + triangle[1].y + triangle[2].y) / 3});
        EXPECT_EQ(frame.pixel(centroid), surface ? orange : grey);
        // Open strips: every edge but the one from the last vertex back to the first, and
        // drawn over the surface.
        EXPECT_EQ(HasColourNear(frame, At(Mid(triangle[0], triangle[1])), black), lines);
        EXPECT_EQ(HasColourNear(frame, At(Mid(triangle[1], triangle[2])), black), lines);
        // The closing edge runs from (-100, 40) down to (-100, -90), so its midpoint (-100, -25)
        // must stay free of black whatever the flags.
        EXPECT_FALSE(HasColourNear(frame, At(Mid(triangle[2], triangle[0])), black, 1, 40));
        // Covers the edges 3-4, 4-5 and 5-6; the one from 6 back to 3 is checked after the loop.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(HasColourNear(frame, At(Mid(quad[k], quad[k + 1])), black), lines) << "edge " << k;
        EXPECT_FALSE(HasColourNear(frame, At(Mid(quad[3], quad[0])), black, 1, 40));
        EXPECT_EQ(frame.pixel(At(Mid(quad[0], quad[2]))), grey) << "a four-vertex plane has no surface";
        EXPECT_EQ(HasColourNear(frame, At(loosePoint), black, 0, 0), points);
        // With flags 7 this pixel lies on the orange surface, so black here shows that points are
        // drawn after the planes.
        EXPECT_EQ(HasColourNear(frame, At(insidePoint), black, 0, 0), points);
    }
}

TEST_F(ShapeDrawTest, WithoutTextureCoordinatesThereIsNoSurface) {
    QImage solid(8, 8, QImage::Format_RGB32);
    solid.fill(orange);
    LoadImage(solid);
    FstShape shape;
    MakeScene(shape);
    // Taken while the texture coordinates are still there, so the comparison below shows that
    // losing them costs the surface and leaves outlines and points as they were.
    const QImage outlines = DrawShape(shape, 3);
    ShapeAllocator::Release(shape.texCoords);
    // The pointer is cleared along with the release, so that the freed array can't be reached
    // through the shape any more.
    shape.texCoords = nullptr;
    shape.texCoordCount = 0;
    EXPECT_EQ(DrawShape(shape, 7), outlines);
    EXPECT_EQ(CountOtherThan(DrawShape(shape, 4), grey), 0);
}

// The texture's bottom row is t = 0, its channels come in their own order, and t below 0
// repeats; coordinates are scaled by the reciprocal of the extent.
TEST_F(ShapeDrawTest, ATexturedQuadShowsTheImageUpright) {
    // Each texel covers 50 by 50 units of the quad, which is 200 wide and 100 high. All eight
    // texels have their own colour, so a flip, a shift or a channel swap changes at least one
    // probe.
    QImage image(4, 2, QImage::Format_RGB32);
    const QRgb top[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    const QRgb bottom[4] = {orange, qRgb(0, 128, 255), qRgb(255, 0, 255), qRgb(40, 40, 40)};
    for (int i = 0; i < 4; ++i) {
        image.setPixel(i, 0, top[i]);
        image.setPixel(i, 1, bottom[i]);
    }
    LoadImage(image);
    FstShape shape;
    TestShape::SetPoints(shape, {-100, -50, 0, 100, -50, 0, 100, 50, 0, -100, 50, 0});
    TestShape::SetPlanes(shape, {{0, 1, 2}, {0, 2, 3}});
    struct Row { const char* name; double scale, tShift, extent; };
    // All four rows must give the same picture. In the last, t runs from 8 * 0 - 8 = -8 to 8 * 1 -
    // 8 = 0; divided by the extent 8 that is -1 to 0, which repeats onto 0 to 1.
    const Row rows[] = {
        {"plain", 1, 0, 1}, {"negative t", 1, -1, 1}, {"extent 8", 8, 0, 8}, {"extent 8, negative t", 8, -8, 8},
    };
    QImage first;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto s = [&](double x) { return row.scale * x; };
        const auto t = [&](double y) { return row.scale * y + row.tShift; };
        TestShape::SetTexCoords(shape, {{s(0), t(0), s(1), t(0), s(1), t(1)}, {s(0), t(0), s(1), t(1), s(0), t(1)}});
        view.SetTextureScale(row.extent);
        const QImage frame = DrawShape(shape, 4);
        for (int i = 0; i < 4; ++i) {
            // Gives x = -75, -25, 25 and 75, the middles of the texels, as y = 25 and -25 are the
            // middles of the two rows. There a probe is furthest from the neighbouring colours.
            const double x = -100 + (i + 0.5) * 50;
            EXPECT_LE(ColourDistance(frame.pixel(Project(x, 25, 0)), top[i]), 24) << "top texel " << i;
            EXPECT_LE(ColourDistance(frame.pixel(Project(x, -25, 0)), bottom[i]), 24) << "bottom texel " << i;
        }
        // The first row alone is held against the baseline; later rows must pass the same texel
        // probes and cover as many pixels as it did.
        if (first.isNull()) {
            first = frame;
            ExpectMatchesBaseline(frame, "textured-quad");
        }
        EXPECT_EQ(CountOtherThan(frame, grey), CountOtherThan(first, grey));
    }
}

TEST_F(ShapeDrawTest, TheTexturesAlphaBlendsWithTheBackground) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 128));
    LoadImage(image);
    FstShape shape;
    TestShape::SetPoints(shape, {-100, -50, 0, 100, -50, 0, 0, 50, 0});
    TestShape::SetPlanes(shape, {{0, 1, 2}});
    TestShape::SetTexCoords(shape, {{0, 0, 1, 0, 0.5, 1}});
    const QImage frame = DrawShape(shape, 4);
    // Alpha 128 of 255 mixes about half and half: red gets 128 from the texture and about 64 from
    // a mid-grey background, while green and blue keep only the background's 64. The tolerance of
    // 3 leaves room for rounding.
    EXPECT_LE(ColourDistance(frame.pixel(Project(0, -10, 0)), qRgb(191, 64, 64)), 3);
}

// Faults that come on real input: indices outside the points, null plane entries while a
// reader fills the shape, texture coordinates of an earlier, smaller shape, arrays not
// yet there. Nothing outside the arrays is read; the sound planes are drawn as ever.
TEST_F(ShapeDrawTest, PlanesThatDoNotFitTheArraysAreSkipped) {
    QImage solid(8, 8, QImage::Format_RGB32);
    solid.fill(orange);
    LoadImage(solid);
    FstShape clean;
    MakeScene(clean);
    const QImage expected = DrawShape(clean, 7);
    struct Row { const char* name; std::function<void(FstShape&)> spoil; };
    // Each row adds planes that must leave no trace, so the frame has to equal the one of the
    // unspoilt scene. The scene has nine points, which makes s.pointCount the first index past the
    // end. In {3, 5, 7, 1, 9} the first four indices are good, yet no part of the outline may
    // appear. The plane {0, 4, 8} is sound and would show if it were not set to null.
    const Row rows[] = {
        {"index at the point count", [](FstShape& s) { AddPlanes(s, {{0, 1, s.pointCount}}); }},
        {"negative index", [](FstShape& s) { AddPlanes(s, {{0, -1, 2}}); }},
        {"far index", [](FstShape& s) { AddPlanes(s, {{0, 1, 100000000}, {3, 4, 5, -100000000}}); }},
        {"outline with one bad index", [](FstShape& s) { AddPlanes(s, {{3, 5, 7, 1, 9}}); }},
        {"null plane", [](FstShape& s) {
             AddPlanes(s, {{0, 4, 8}});
             s.planes[2] = nullptr;
         }},
    };
    for (const Row& row : rows) {
        FstShape shape;
        MakeScene(shape);
        row.spoil(shape);
        EXPECT_EQ(DrawShape(shape, 7), expected) << row.name;
    }
}

TEST_F(ShapeDrawTest, APlaneWithoutItsOwnTextureRecordIsNotDrawnTextured) {
    QImage solid(8, 8, QImage::Format_RGB32);
    solid.fill(orange);
    LoadImage(solid);
    FstShape shape;
    MakeScene(shape);
    // Plane 2 on the right, the records only for planes 0 and 1, as after a .tx file of
    // the previous, smaller shape.
    std::vector<double> xyz(shape.points, shape.points + 3 * shape.pointCount);
    xyz.insert(xyz.end(), {40, -90, 0, 100, -90, 0, 100, -20, 0});
    TestShape::SetPoints(shape, xyz);
    TestShape::SetPlanes(shape, {{0, 1, 2}, {3, 4, 5, 6}, {9, 10, 11}});
    const QImage frame = DrawShape(shape, 7);
    // (80, -70) is inside plane 2 and clear of the loose point at (70, -60), so grey here means
    // that no surface was drawn. The two probes after it are the midpoints of the plane's outline
    // edges, which need no texture record.
    EXPECT_EQ(frame.pixel(At({80, -70})), grey);
    EXPECT_TRUE(HasColourNear(frame, At({70, -90}), black));
    EXPECT_TRUE(HasColourNear(frame, At({100, -55}), black));
    EXPECT_EQ(frame.pixel(At({-70, -50})), orange);
}

TEST_F(ShapeDrawTest, MissingArraysDrawWhatIsThere) {
    FstShape shape;
    MakeScene(shape);
    const QImage pointsOnly = DrawShape(shape, 2);
    ShapeAllocator::Release(shape.points);
    // The point count stays at nine, so Draw has to go by the missing array and not by the count.
    shape.points = nullptr;
    EXPECT_EQ(CountOtherThan(DrawShape(shape, 7), grey), 0) << "no points";
    MakeScene(shape);
    shape.planePool.Release();
    ShapeAllocator::Release(shape.planes);
    // Here too planeCount is not reset; the points, which need no planes, must still come out.
    shape.planes = nullptr;
    EXPECT_EQ(DrawShape(shape, 7), pointsOnly) << "no planes";
}

TEST_F(ShapeDrawTest, TenPointsWithoutPlanesShowOnlyWithTheirBit) {
    FstShape shape;
    std::vector<double> xyz;
    for (int k = 0; k < 10; ++k)
        xyz.insert(xyz.end(), {-90.0 + 20 * k, 10.0 * (k % 3), 0});
    TestShape::SetPoints(shape, xyz);
    // Flags 5 ask for everything but points, and a shape without planes has nothing else to show.
    EXPECT_EQ(CountOtherThan(DrawShape(shape, 5), grey), 0);
    const QImage frame = DrawShape(shape, 2);
    // The points are 20 units apart in x, so none hides another, and a count of exactly ten means
    // that each lights a single pixel.
    EXPECT_EQ(CountOtherThan(frame, grey), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(frame.pixel(Project(xyz[3 * k], xyz[3 * k + 1], 0)), black) << k;
}

// The outlines lie on the planes they bound and are drawn over them whole: every pixel that
// the outlines light alone is black over the textured planes as well, at any slant.
TEST_F(ShapeDrawTest, OutlinesOverPlanesAreSolid) {
    QImage solid(8, 8, QImage::Format_RGB32);
    solid.fill(orange);
    LoadImage(solid);
    FstShape shape;
    // A fan of six triangles about the origin, each outline from the centre out and across.
    std::vector<double> xyz = {0, 0, 0};
    std::vector<std::vector<int>> planes;
    for (int k = 0; k < 6; ++k) {
        // The offset of 0.2 radians keeps the spokes and rim edges off the horizontal and vertical
        // when seen head on.
        const double angle = k * M_PI / 3 + 0.2;
        xyz.insert(xyz.end(), {90 * std::cos(angle), 90 * std::sin(angle), 0});
        // Point 0 is the centre and 1 to 6 the rim; the modulo closes the fan, as k = 5 gives {0,
        // 6, 1}. An open strip leaves out the edge back to the centre, but the next triangle draws
        // that edge as its first.
        planes.push_back({0, 1 + k, 1 + (k + 1) % 6});
    }
    TestShape::SetPoints(shape, xyz);
    TestShape::SetPlanes(shape, planes);
    TestShape::SetTexCoords(shape, std::vector<PlaneTexCoords>(planes.size(), {0, 0, 1, 0, 0, 1}));
    struct Row { const char* name; double rotateX, rotateY; };
    const Row rows[] = {
        {"head on", 0, 0}, {"tilted back", -55, 0}, {"turned aside", 0, 65}, {"both", 50, -35},
    };
    for (const Row& row : rows) {
        view.rotateX = row.rotateX;
        view.rotateY = row.rotateY;
        // Both frames share one view, so they can be compared pixel by pixel. A line and a
        // triangle in the same plane can get slightly different depths when rasterised, above all
        // on a slant, and without some precedence the surface would break the line up.
        const QImage outlines = DrawShape(shape, 1);
        const QImage over = DrawShape(shape, 5);
        int lit = 0, gaps = 0;
        for (int y = 0; y < outlines.height(); ++y)
            for (int x = 0; x < outlines.width(); ++x)
                if (outlines.pixel(x, y) == black) {
                    ++lit;
                    gaps += over.pixel(x, y) != black;
                }
        // Without this check a view that drew no outlines at all would pass with zero gaps.
        EXPECT_GT(lit, 0) << row.name;
        EXPECT_EQ(gaps, 0) << row.name << ": outline pixels hidden by the planes, of " << lit;
    }
}
