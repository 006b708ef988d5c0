#pragma once

#include <QSurfaceFormat>
#include <QWindow>

// A window the view can draw into: an OpenGL surface with RGBA 8-8-8, no alpha, a depth
// buffer, double buffering and the compatibility profile, so that OpenGL 1.1 immediate
// mode works. Its events (expose, resize, mouse, drops) are handled by whoever installs
// an event filter on it.
class GlSurface : public QWindow {
public:
    explicit GlSurface(QWindow* parent = nullptr);

    static QSurfaceFormat Format();
    // Turns a window made for other drawing (a widget's top-level window) into such a
    // surface: a window system fixes the kind of a window's surface when the window is
    // made, so one that exists already is made again.
    static void MakeOpenGL(QWindow& window);
};
