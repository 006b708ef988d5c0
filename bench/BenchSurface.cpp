/*
 * Pumps Qt's events until the shown window is exposed or time runs out.
 */
#include "BenchSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

bool BenchSurface::Show(QWindow& surface, int width, int height) {
    surface.resize(width, height);
    surface.show();
    QElapsedTimer waited;
    waited.start();
    // Exposure arrives as an event, so a plain sleep would miss it.
    while (!surface.isExposed() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return surface.isExposed();
}
