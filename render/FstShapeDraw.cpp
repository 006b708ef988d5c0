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
namespace {

int UsablePointCount(const FstShape& shape) {
    return shape.points != nullptr && shape.pointCount > 0 ? shape.pointCount : 0;
}

int UsablePlaneCount(const FstShape& shape) {
    return shape.planes != nullptr && shape.planeCount > 0 ? shape.planeCount : 0;
}

bool IsDrawable(const Plane* plane, int pointCount) {
    if (plane == nullptr)
        return false;
    for (int j = 0; j < plane->vertexCount; ++j)
        if (static_cast<unsigned>(plane->vertices[j]) >= static_cast<unsigned>(pointCount))
            return false;
    return true;
}

const double* PointAt(const FstShape& shape, int index) {
    return shape.points + 3 * static_cast<std::size_t>(index);
}

// Three-vertex planes only, each with the record at its own position.
void DrawPlanes(const FstShape& shape, GlView& view) {
    if (shape.texCoords == nullptr)
        return;
    const int pointCount = UsablePointCount(shape);
    const int planeCount = UsablePlaneCount(shape);
    const int count = planeCount < shape.texCoordCount ? planeCount : shape.texCoordCount;
    for (int i = 0; i < count; ++i) {
        const Plane* plane = shape.planes[i];
        if (!IsDrawable(plane, pointCount) || plane->vertexCount != 3)
            continue;
        const double* a = PointAt(shape, plane->vertices[0]);
        const double* b = PointAt(shape, plane->vertices[1]);
        const double* c = PointAt(shape, plane->vertices[2]);
        view.DrawTexturedTriangle(view.textureName, a[0], a[1], a[2], b[0], b[1], b[2],
                                  c[0], c[1], c[2], shape.texCoords[i]);
    }
}

// Every outline as an open black strip in stored order.
void DrawLines(const FstShape& shape) {
    const int pointCount = UsablePointCount(shape);
    const int planeCount = UsablePlaneCount(shape);
    for (int i = 0; i < planeCount; ++i) {
        const Plane* plane = shape.planes[i];
        if (!IsDrawable(plane, pointCount))
            continue;
        glColor3d(0.0, 0.0, 0.0);
        glBegin(GL_LINE_STRIP);
        for (int j = 0; j < plane->vertexCount; ++j) {
            const double* p = PointAt(shape, plane->vertices[j]);
            glVertex3d(p[0], p[1], p[2]);
        }
        glEnd();
    }
}

// Every point, used by a plane or not.
void DrawPoints(const FstShape& shape) {
    const int pointCount = UsablePointCount(shape);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_POINTS);
    for (int k = 0; k < pointCount; ++k) {
        const double* p = PointAt(shape, k);
        glVertex3d(p[0], p[1], p[2]);
    }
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
