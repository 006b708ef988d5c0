#pragma once

#include <QSurfaceFormat>

class QWindow;

// What a window the view draws into is: an OpenGL surface with RGBA 8-8-8, no alpha, a
// depth buffer, double buffering and the compatibility profile, so that OpenGL 1.1
// immediate mode works. Its events (expose, resize, mouse, drops) are handled by whoever
// installs an event filter on it.
class GlSurface {
public:
    static QSurfaceFormat Format();
    // Makes the window such a surface. A window system fixes the kind of a window's surface
    // when the window is made, so one that exists already (a widget's top-level window,
    // made for other drawing) is made again.
    static void MakeOpenGL(QWindow& window);
};
