#pragma once

class QWindow;

// The OpenGL surface that the in-process benchmarks draw on.
class BenchSurface {
public:
    // Shows the surface at that size and waits a while for it to be exposed; false when it
    // never is (no display).
    static bool Show(QWindow& surface, int width, int height);
};
