#pragma once

#include <QWindow>

// The window the view draws into: an OpenGL surface with RGBA 8-8-8, no alpha, a depth
// buffer, double buffering and the compatibility profile, so that OpenGL 1.1 immediate
// mode works. Its events (expose, resize, mouse, drops) are handled by whoever installs
// an event filter on it.
class GlSurface : public QWindow {
public:
    explicit GlSurface(QWindow* parent = nullptr);
};
