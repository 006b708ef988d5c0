/*
 * Shows a small window, draws a test's frame into it through GlView and reads the pixels back as
 * an image. Frame also stores the viewport and matrices, from which Project works out where a
 * model point landed, so Project needs a Frame call before it and speaks of the latest one. The
 * free functions then judge the image by the largest channel difference, against one colour or a
 * stored picture.
 */
#include "RenderFixture.h"

#include <QDir>
#include <QOpenGLContext>
#include <QTest>
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "GlSurface.h"

const QRgb grey = qRgb(128, 128, 128);

void RenderFixture::SetUp() {
    GlSurface::MakeOpenGL(surface);
    surface.resize(width, height);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    view.Bind(&surface);
    ASSERT_NE(view.renderContext, nullptr);
    // Half of 255 is 127.5, so a cleared pixel can read as 127 or 128; comparisons with grey need
    // a tolerance of at least 1.
    view.SetClearColor(0.5f, 0.5f, 0.5f);
    ResizeToSurface();
}

void RenderFixture::ResizeToSurface() {
    // The window's size is in logical pixels: at a ratio of 2, 64 x 64 becomes 128 x 128.
    const QSize size = surface.size() * surface.devicePixelRatio();
    view.Resize(size.width(), size.height());
}

void RenderFixture::LoadImage(const QImage& image) {
    const std::string path = textureDir.SaveImage("texture.png", image);
    ASSERT_FALSE(path.empty());
    std::pair<int, int> size;
    view.LoadTexture(view.textureName, size, path);
    ASSERT_EQ(size, std::make_pair(image.width(), image.height()));
}

QImage RenderFixture::Frame(const std::function<void()>& draw) {
    view.BeginFrame();
    draw();
    // Read after draw, so that Project uses the state that draw left behind.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const QSize size = surface.size() * surface.devicePixelRatio();
    QImage frame(size, QImage::Format_RGB888);
    // OpenGL pads rows to four bytes by default, which rows of three-byte pixels need not fill; 1
    // turns the padding off.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom and QImage from the top: image row 0 of 64 is OpenGL row
    // 63. Reading by row also leaves QImage's own padding alone.
    for (int row = 0; row < size.height(); ++row)
        glReadPixels(0, size.height() - 1 - row, size.width(), 1, GL_RGB, GL_UNSIGNED_BYTE,
                     frame.scanLine(row));
    view.EndFrame();
    return frame;
}

void RenderFixture::WithContext(const std::function<void()>& body) {
    // A failed assertion leaves only this function: body is not run, and the caller goes on with
    // the failure recorded.
    ASSERT_TRUE(view.renderContext->makeCurrent(&surface));
    body();
    view.renderContext->doneCurrent();
}

QPoint RenderFixture::Project(double x, double y, double z) const {
    double windowX, windowY, windowZ;
    gluProject(x, y, z, modelView, projection, viewport, &windowX, &windowY, &windowZ);
    const int frameHeight = viewport[3];
    // Window y also counts from the bottom: 10.7 in a frame of 64 rows gives row 64 - 1 - 10 = 53.
    return QPoint(int(windowX), frameHeight - 1 - int(windowY));
}

int ColourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Searches a square of 2 * radius + 1 pixels a side. Pixels outside the frame are passed over, so
// a square wholly outside gives false.
bool HasColourNear(const QImage& frame, QPoint at, QRgb colour, int radius, int tolerance) {
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (frame.valid(x, y) && ColourDistance(frame.pixel(x, y), colour) <= tolerance)
                return true;
    return false;
}

int CountOtherThan(const QImage& frame, QRgb colour, int tolerance) {
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            count += ColourDistance(frame.pixel(x, y), colour) > tolerance;
    return count;
}

void ExpectMatchesBaseline(const QImage& frame, const std::string& name) {
    constexpr int tolerance = 10;
    const QString path = QString(VANTIRO_BASELINES "/%1.png").arg(QString::fromStdString(name));
    // Being set is enough: even an empty value or 0 writes the baseline and skips the comparison.
    if (std::getenv("VANTIRO_UPDATE_BASELINES") != nullptr) {
        ASSERT_TRUE(frame.save(path)) << path.toStdString();
        return;
    }
    // A file that cannot be loaded gives a null image, which stays null through the conversion and
    // is caught below.
    const QImage baseline = QImage(path).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(baseline.isNull()) << "no baseline " << path.toStdString()
                                    << "; run with VANTIRO_UPDATE_BASELINES=1 to write it";
    // Must hold before the loop, which reads the baseline at the frame's coordinates.
    ASSERT_EQ(baseline.size(), frame.size()) << name;
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            differing += ColourDistance(frame.pixel(x, y), baseline.pixel(x, y)) > tolerance;
    if (differing > 0)
        frame.save(QDir::current().filePath(QString::fromStdString(name + "-actual.png")));
    EXPECT_EQ(differing, 0) << name << ": pixels off the baseline; the frame is saved as "
                            << name << "-actual.png in the working directory";
}
