#include "FstShape.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "DisplayFlags.h"
#include "GlView.h"

// The shape is trusted no further than its arrays reach: a repaint can come while a
// reader fills it, its indices are stored as read, and its texture coordinates can still
// belong to an earlier shape. A plane that is null or names a point that does not exist
// is skipped in every pass; a plane without its own texture-coordinate record is not
// drawn textured.
//
// Each pass sends its primitives in large glBegin/glEnd batches with the state set once
// around them: the same vertices in the same order, and so the same picture, as one batch
// per triangle or outline, at a fraction of the cost for a large shape.
namespace {

// Mesa's software renderer keeps the triangles it is given in memory until they are
// flushed: drawn in one batch, a million textured triangles held about 45 MB more at the
// first frame. The planes go in batches of this many, each flushed before the next.
constexpr int trianglesPerBatch = 65536;

// Ends the batch of triangles and starts the next one before every trianglesPerBatch-th
// plane.
void StartNewBatchAt(int plane) {
    if (plane == 0 || plane % trianglesPerBatch != 0)
        return;
    glEnd();
    glFlush();
    glBegin(GL_TRIANGLES);
}

int UsablePointCount(const FstShape& shape) {
    return shape.points != nullptr && shape.pointCount > 0 ? shape.pointCount : 0;
}

int UsablePlaneCount(const FstShape& shape) {
    return shape.planes != nullptr && shape.planeCount > 0 ? shape.planeCount : 0;
}

bool IsInRange(int index, int pointCount) {
    return static_cast<unsigned>(index) < static_cast<unsigned>(pointCount);
}

bool IsDrawable(const Plane* plane, int pointCount) {
    if (plane == nullptr)
        return false;
    for (int j = 0; j < plane->vertexCount; ++j)
        if (!IsInRange(plane->vertices[j], pointCount))
            return false;
    return true;
}

bool IsDrawableTriangle(const Plane* plane, int pointCount) {
    return plane != nullptr && plane->vertexCount == 3 && IsInRange(plane->vertices[0], pointCount) &&
           IsInRange(plane->vertices[1], pointCount) && IsInRange(plane->vertices[2], pointCount);
}

const double* PointAt(const FstShape& shape, int index) {
    return shape.points + 3 * static_cast<std::size_t>(index);
}

// The planes that have a texture-coordinate record of their own.
int TexturedCount(const FstShape& shape) {
    const int planeCount = UsablePlaneCount(shape);
    const int count = planeCount < shape.texCoordCount ? planeCount : shape.texCoordCount;
    return shape.texCoords != nullptr && count > 0 ? count : 0;
}

// Three-vertex planes only, each with the record at its own position, white under the
// default modulation so that the texture shows its own colours. Texturing and the planes'
// depth offset are off again after them, so nothing drawn later is textured or offset.
void DrawPlanes(const FstShape& shape, const GlView& view, int first, int last) {
    const int pointCount = UsablePointCount(shape);
    const int count = std::min(last, TexturedCount(shape));
    if (first >= count)
        return;
    const double k = view.textureScale;
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    GlView::OffsetPlanes(true);
    glBindTexture(GL_TEXTURE_2D, view.textureName);
    glBegin(GL_TRIANGLES);
    for (int i = first; i < count; ++i) {
        StartNewBatchAt(i);
        const Plane* plane = shape.planes[i];
        if (!IsDrawableTriangle(plane, pointCount))
            continue;
        const PlaneTexCoords& coords = shape.texCoords[i];
        glTexCoord2d(coords.s1 * k, coords.t1 * k);
        glVertex3dv(PointAt(shape, plane->vertices[0]));
        glTexCoord2d(coords.s2 * k, coords.t2 * k);
        glVertex3dv(PointAt(shape, plane->vertices[1]));
        glTexCoord2d(coords.s3 * k, coords.t3 * k);
        glVertex3dv(PointAt(shape, plane->vertices[2]));
    }
    glEnd();
    GlView::OffsetPlanes(false);
    glDisable(GL_TEXTURE_2D);
}

// Every outline as an open black strip in stored order, sent as its segments: each
// segment of a strip and the same segment on its own light the same pixels.
void DrawLines(const FstShape& shape, int first, int last) {
    const int pointCount = UsablePointCount(shape);
    const int planeCount = std::min(last, UsablePlaneCount(shape));
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_LINES);
    for (int i = first; i < planeCount; ++i) {
        const Plane* plane = shape.planes[i];
        if (!IsDrawable(plane, pointCount))
            continue;
        for (int j = 1; j < plane->vertexCount; ++j) {
            glVertex3dv(PointAt(shape, plane->vertices[j - 1]));
            glVertex3dv(PointAt(shape, plane->vertices[j]));
        }
    }
    glEnd();
}

// Every point, used by a plane or not.
void DrawPoints(const FstShape& shape, int first, int last) {
    const int pointCount = std::min(last, UsablePointCount(shape));
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_POINTS);
    for (int k = first; k < pointCount; ++k)
        glVertex3dv(PointAt(shape, k));
    glEnd();
}

// The unit normal of the triangle by the right-hand rule, or none for a degenerate one.
void SendNormal(const double* a, const double* b, const double* c) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0.0 && std::isfinite(length))
        glNormal3d(n[0] / length, n[1] / length, n[2] / length);
}

// One light from above left behind the eye, fixed to the eye, and both sides of every
// plane lit, as the winding of a scan's planes is not known. Flat: one normal a plane.
void DrawPlainPlanes(const FstShape& shape) {
    const int pointCount = UsablePointCount(shape);
    const int planeCount = UsablePlaneCount(shape);
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    glPushMatrix();
    glLoadIdentity();
    const GLfloat direction[4] = {-0.4f, 0.6f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glPopMatrix();
    // Ambient and diffuse add up to one: the brightest side shows the colour itself.
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    // The view's scale reaches the normals too.
    glEnable(GL_NORMALIZE);
    glColor4d(0.85, 0.75, 0.55, 1.0);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < planeCount; ++i) {
        StartNewBatchAt(i);
        const Plane* plane = shape.planes[i];
        if (!IsDrawableTriangle(plane, pointCount))
            continue;
        const double* a = PointAt(shape, plane->vertices[0]);
        const double* b = PointAt(shape, plane->vertices[1]);
        const double* c = PointAt(shape, plane->vertices[2]);
        SendNormal(a, b, c);
        glVertex3dv(a);
        glVertex3dv(b);
        glVertex3dv(c);
    }
    glEnd();
    glPopAttrib();
}

}  // namespace

const int FstShape::drawPasses[3] = {DisplayFlags::planes, DisplayFlags::lines, DisplayFlags::points};

void FstShape::Draw(GlView& view, int displayFlags) const {
    for (const int pass : drawPasses)
        if (displayFlags & pass)
            DrawPass(view, pass, 0, PassLength(pass));
}

void FstShape::DrawPass(GlView& view, int pass, int first, int last) const {
    // Only inside a frame of that view, which makes its context current.
    if (!view.IsCurrent())
        return;
    if (pass == DisplayFlags::planes)
        DrawPlanes(*this, view, first, last);
    else if (pass == DisplayFlags::lines)
        DrawLines(*this, first, last);
    else if (pass == DisplayFlags::points)
        DrawPoints(*this, first, last);
}

int FstShape::PassLength(int pass) const {
    return pass == DisplayFlags::points ? UsablePointCount(*this)
           : pass == DisplayFlags::planes ? TexturedCount(*this)
                                          : UsablePlaneCount(*this);
}

void FstShape::DrawPlain(GlView& view) const {
    if (view.IsCurrent())
        DrawPlainPlanes(*this);
}
