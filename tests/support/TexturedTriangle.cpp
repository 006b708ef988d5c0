#include "TexturedTriangle.h"

#include <GL/gl.h>

#include "GlView.h"

void DrawTexturedTriangle(const GlView& view, unsigned int texture,
                          double x0, double y0, double z0,
                          double x1, double y1, double z1,
                          double x2, double y2, double z2,
                          const PlaneTexCoords& coords) {
    if (!view.IsCurrent())
        return;
    const double k = view.textureScale;
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    GlView::OffsetPlanes(true);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_TRIANGLES);
    glTexCoord2d(coords.s1 * k, coords.t1 * k);
    glVertex3d(x0, y0, z0);
    glTexCoord2d(coords.s2 * k, coords.t2 * k);
    glVertex3d(x1, y1, z1);
    glTexCoord2d(coords.s3 * k, coords.t3 * k);
    glVertex3d(x2, y2, z2);
    glEnd();
    GlView::OffsetPlanes(false);
    glDisable(GL_TEXTURE_2D);
}
