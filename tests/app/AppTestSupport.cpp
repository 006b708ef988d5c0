/*
 * Gives the app tests their model files, a shown viewer and a way to judge what it drew.
 * ModelFolder writes models, coordinate files and images under one folder, and ShownViewer opens
 * the main window and waits for its surface to be exposed. ReadFrame paints and then reads the
 * back buffer through LastFrame; Stats and Centre reduce such an image to counts or to one colour.
 */
#include "AppTestSupport.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLContext>
#include <QTest>
#include <cstdlib>
#include <sstream>

#include "GlSurface.h"

ModelFolder::ModelFolder() = default;

std::string ModelFolder::Path(const std::string& name) const {
    return dir.path().toStdString() + "/" + name;
}

void ModelFolder::Write(const std::string& name, const std::string& text) const {
    // The QFile closes when it goes out of scope, so the text is flushed before a viewer opens the
    // file.
    QFile file(QString::fromStdString(Path(name)));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void ModelFolder::WriteImage(const std::string& name, int width, int height, QRgb colour) const {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    image.save(QString::fromStdString(Path(name)));
}

void ModelFolder::WriteSquare(const std::string& baseName, const std::string& imageName,
                              double x, double y, double z) const {
    std::ostringstream fsd;
    fsd << "1 FSTShape\n1\n0\n4\n";
    for (const auto& [px, py] : {std::pair(-100, -100), {100, -100}, {100, 100}, {-100, 100}})
        fsd << x + px << ' ' << y + py << ' ' << z << '\n';
    // Both triangles start at corner 0 and share the diagonal to corner 2.
    fsd << "2\n0 3 0 1 2\n0 3 0 2 3\n";
    Write(baseName + ".fsd", fsd.str());
    if (!imageName.empty())
        WriteSquareTx(baseName, imageName, 8, 8);
}

// Each line holds three pixel positions, one per corner of a triangle, with y counted down from
// the image's top. For 8 x 8 the first is (0,8) (8,8) (8,0) and the second (0,8) (8,0) (0,0), so
// corners 0 and 2 get the same position in both. Two lines are written whatever count says.
void ModelFolder::WriteSquareTx(const std::string& baseName, const std::string& imageName,
                                int width, int height, int count) const {
    std::ostringstream tx;
    tx << imageName << '\n' << count << '\n';
    tx << "0 " << height << ' ' << width << ' ' << height << ' ' << width << " 0\n";
    tx << "0 " << height << ' ' << width << " 0 0 0\n";
    Write(baseName + ".tx", tx.str());
}

void ModelFolder::MakeFolder(const std::string& name) const {
    QDir().mkpath(QString::fromStdString(Path(name)));
}

ShownViewer::ShownViewer(std::vector<std::string> arguments)
    : closer(std::make_unique<ModalCloser>()),
      dialog(std::make_unique<ViewerDlg>(std::move(arguments))) {
    Dialog::SetMainWindow(dialog.get());
    dialog->CreateModeless();
    dialog->ShowWindow();
    // Exposure arrives as an event, so the wait has to run the event loop.
    WaitUntil([this] { return dialog->Surface()->isExposed(); });
}

ShownViewer::~ShownViewer() {
    // This body runs before the members are destroyed, so the main window is unset while the
    // dialog still exists.
    Dialog::SetMainWindow(nullptr);
}

QImage LastFrame(ViewerDlg& dialog) {
    QWindow* surface = dialog.Surface();
    // OpenGL counts device pixels: a surface 400 wide at ratio 2 gives a frame 800 wide.
    const QSize size = surface->size() * surface->devicePixelRatio();
    QImage frame(size, QImage::Format_RGBA8888);
    QOpenGLContext* context = dialog.view.renderContext;
    if (context == nullptr || !context->makeCurrent(surface))
        return QImage();
    // The back buffer still holds the frame that was swapped out last.
    glReadBuffer(GL_BACK);
    // At four bytes a pixel each row is a multiple of 4 long, which matches QImage's own row
    // alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    context->doneCurrent();
    // OpenGL delivers the bottom row first, so the image is flipped. RGB32 drops the alpha, which
    // leaves only colour to compare.
    return frame.mirrored().convertToFormat(QImage::Format_RGB32);
}

QImage ReadFrame(ViewerDlg& dialog) {
    dialog.OnPaint();
    return LastFrame(dialog);
}

// Takes 126 to 130 in each channel, which leaves room for rounding around 128.
bool IsGrey(QRgb pixel) {
    return std::abs(qRed(pixel) - 128) <= 2 && std::abs(qGreen(pixel) - 128) <= 2 &&
           std::abs(qBlue(pixel) - 128) <= 2;
}

// Counts each pixel in exactly one class, so the counts add up to width times height. The limits
// are strict: (201, 0, 0) is red, (200, 0, 0) is other. A null image gives no counts.
FrameStats Stats(const QImage& frame) {
    FrameStats stats;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (IsGrey(p))
                ++stats.grey;
            else if (r < 48 && g < 48 && b < 48)
                ++stats.dark;
            else if (r > 200 && g < 60 && b < 60)
                ++stats.red;
            else if (g > 200 && r < 60 && b < 60)
                ++stats.green;
            else if (b > 200 && r < 60 && g < 60)
                ++stats.blue;
            else
                ++stats.other;
        }
    return stats;
}

QRgb Centre(const QImage& frame) {
    return frame.pixel(frame.width() / 2, frame.height() / 2);
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the last round of events still counts after the
    // time is up.
    return done();
}

std::string Caption(const QWidget& window) {
    return window.windowTitle().toStdString();
}

std::string ExamplePath(const std::string& name) {
    return std::string(VANTIRO_EXAMPLES) + "/" + name;
}
