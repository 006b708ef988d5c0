/*
 * Draws one triangle in immediate mode, with its texture positions multiplied by the view's
 * texture scale.
 */
#include "TexturedTriangle.h"

#include <GL/gl.h>

#include "GlView.h"

void DrawTexturedTriangle(const GlView& view, unsigned int texture, const double* a, const double* b, const double* c,
                          const PlaneTexCoords& coords) {
    if (!view.IsCurrent())
        return;
    const double k = view.textureScale;
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    // Enabling, binding and offsetting all come before glBegin, since OpenGL refuses such state
    // changes between glBegin and glEnd.
    GlView::OffsetPlanes(true);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_TRIANGLES);
    glTexCoord2d(coords.s1 * k, coords.t1 * k);
    glVertex3dv(a);
    glTexCoord2d(coords.s2 * k, coords.t2 * k);
    glVertex3dv(b);
    glTexCoord2d(coords.s3 * k, coords.t3 * k);
    glVertex3dv(c);
    glEnd();
    GlView::OffsetPlanes(false);
    glDisable(GL_TEXTURE_2D);
}
