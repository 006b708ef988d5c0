/*
 * Gives a window the pixel format and surface type that OpenGL drawing needs, before GlView::Bind
 * takes it.
 */
#include "GlSurface.h"

#include <QWindow>

QSurfaceFormat GlSurface::Format() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

void GlSurface::MakeOpenGL(QWindow& window) {
    // Kept now because destroy() clears the handle; a window without one stays uncreated here.
    const bool made = window.handle() != nullptr;
    if (made)
        window.destroy();
    window.setSurfaceType(QSurface::OpenGLSurface);
    // GlView::Bind reads this back through requestedFormat() for its context.
    window.setFormat(Format());
    if (made)
        window.create();
}
