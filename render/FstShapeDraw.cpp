#include "FstShape.h"

#include <QOpenGLContext>
#include <GL/gl.h>
#include <cstddef>

#include "GlView.h"

// The shape is trusted no further than its arrays reach: a repaint can come while a
// reader fills it, its indices are stored as read, and its texture coordinates can still
// belong to an earlier shape. A plane that is null or names a point that does not exist
// is skipped in every pass; a plane without its own texture-coordinate record is not
// drawn textured.
//
// Each pass sends its primitives in one glBegin/glEnd with the state set once around
// them: the same vertices in the same order, and so the same picture, as one batch per
// triangle or outline, at a fraction of the cost for a large shape.
namespace {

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

// Three-vertex planes only, each with the record at its own position, white under the
// default modulation so that the texture shows its own colours. Texturing and the planes'
// depth offset are off again after them, so nothing drawn later is textured or offset.
void DrawPlanes(const FstShape& shape, const GlView& view) {
    if (shape.texCoords == nullptr)
        return;
    const int pointCount = UsablePointCount(shape);
    const int planeCount = UsablePlaneCount(shape);
    const int count = planeCount < shape.texCoordCount ? planeCount : shape.texCoordCount;
    if (count <= 0)
        return;
    const double k = view.textureScale;
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    GlView::OffsetPlanes(true);
    glBindTexture(GL_TEXTURE_2D, view.textureName);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < count; ++i) {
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
void DrawLines(const FstShape& shape) {
    const int pointCount = UsablePointCount(shape);
    const int planeCount = UsablePlaneCount(shape);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_LINES);
    for (int i = 0; i < planeCount; ++i) {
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
void DrawPoints(const FstShape& shape) {
    const int pointCount = UsablePointCount(shape);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_POINTS);
    for (int k = 0; k < pointCount; ++k)
        glVertex3dv(PointAt(shape, k));
    glEnd();
}

}  // namespace

void FstShape::Draw(GlView& view, int displayFlags) const {
    // Only inside a frame of that view, which makes its context current.
    if (view.renderContext == nullptr || QOpenGLContext::currentContext() != view.renderContext)
        return;
    if (displayFlags & 4)
        DrawPlanes(*this, view);
    if (displayFlags & 1)
        DrawLines(*this);
    if (displayFlags & 2)
        DrawPoints(*this);
}
