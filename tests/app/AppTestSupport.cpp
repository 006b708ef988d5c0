#include "AppTestSupport.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QTest>
#include <sstream>

#include "GlSurface.h"

void ModelFolder::WriteSquare(const std::string& baseName, const std::string& imageName,
                              double x, double y, double z) const {
    std::ostringstream fsd;
    fsd << "1 FSTShape\n1\n0\n4\n";
    for (const auto& [px, py] : {std::pair(-100, -100), {100, -100}, {100, 100}, {-100, 100}})
        fsd << x + px << ' ' << y + py << ' ' << z << '\n';
    fsd << "2\n0 3 0 1 2\n0 3 0 2 3\n";
    Write(baseName + ".fsd", fsd.str());
    if (!imageName.empty())
        WriteSquareTx(baseName, imageName, 8, 8);
}

void ModelFolder::WriteSquareTx(const std::string& baseName, const std::string& imageName,
                                int width, int height, int count) const {
    std::ostringstream tx;
    tx << imageName << '\n' << count << '\n';
    tx << "0 " << height << ' ' << width << ' ' << height << ' ' << width << " 0\n";
    tx << "0 " << height << ' ' << width << " 0 0 0\n";
    Write(baseName + ".tx", tx.str());
}

ShownViewer::ShownViewer(std::vector<std::string> arguments)
    : closer(std::make_unique<ModalCloser>()),
      dialog(std::make_unique<ViewerDlg>(std::move(arguments))) {
    Dialog::SetMainWindow(dialog.get());
    dialog->CreateModeless();
    dialog->ShowWindow();
    WaitUntil([this] { return dialog->Surface()->isExposed(); });
}

ShownViewer::~ShownViewer() {
    Dialog::SetMainWindow(nullptr);
}

QImage LastFrame(ViewerDlg& dialog) {
    GlSurface* surface = dialog.Surface();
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
    return frame.mirrored().convertToFormat(QImage::Format_RGB32);
}

QImage ReadFrame(ViewerDlg& dialog) {
    dialog.OnPaint();
    return LastFrame(dialog);
}

QRgb Centre(const QImage& frame) {
    return frame.pixel(frame.width() / 2, frame.height() / 2);
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

std::string Caption(const QWidget& window) {
    return window.windowTitle().toStdString();
}

std::string ExamplePath(const std::string& name) {
    return std::string(VANTIRO_EXAMPLES) + "/" + name;
}
