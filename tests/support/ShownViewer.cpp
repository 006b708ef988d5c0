/*
 * Puts the main window on screen for a test, handles its events and reads its pixels back. The
 * constructor makes the dialog the main window before creating and showing it, then handles events
 * until its surface is exposed, since that happens only once events are processed. ReadFrame
 * paints and then leaves the reading to LastFrame, so both give images of the same size, format
 * and orientation.
 */
#include "ShownViewer.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QWindow>

#include "GlSurface.h"

ShownViewer::ShownViewer(std::vector<std::string> files, bool echo)
    : closer(echo),
      dialog(std::make_unique<ViewerDlg>(std::move(files))) {
    Dialog::SetMainWindow(dialog.get());
    dialog->CreateModeless();
    dialog->ShowWindow();
    WaitUntil([this] { return dialog->Surface()->isExposed(); });
}

ShownViewer::~ShownViewer() {
    // The dialog member is destroyed only after this body, so the main window pointer is cleared
    // while it still points at a live dialog.
    Dialog::SetMainWindow(nullptr);
}

QImage LastFrame(ViewerDlg& dialog) {
    QWindow* surface = dialog.Surface();
    // OpenGL counts device pixels: an 800 x 600 surface at a ratio of 2 is read as 1600 x 1200.
    const QSize size = surface->size() * surface->devicePixelRatio();
    QImage frame(size, QImage::Format_RGBA8888);
    QOpenGLContext* context = dialog.view.renderContext;
    if (context == nullptr || !context->makeCurrent(surface))
        return QImage();
    // The back buffer still holds the frame that was swapped out last.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    context->doneCurrent();
    // glReadPixels delivers the bottom row first, hence the flip; RGB32 drops the alpha read from
    // the buffer.
    return frame.mirrored().convertToFormat(QImage::Format_RGB32);
}

QImage ReadFrame(ViewerDlg& dialog) {
    dialog.OnPaint();
    return LastFrame(dialog);
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Once the window is on screen, the title that the window system was given.
std::string Caption(const QWidget& window) {
    const QWindow* shown = window.windowHandle();
    return (shown ? shown->title() : window.windowTitle()).toStdString();
}

std::string ExamplePath(const std::string& name) {
    return std::string(VANTIRO_EXAMPLES) + "/" + name;
}
