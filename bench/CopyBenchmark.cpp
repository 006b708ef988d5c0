// The simplified copy that the viewer draws while the model moves, on a textured grid and
// a textured bumpy sphere (ScanShapes) of about 4 and 16 million triangles, in a window of
// 560 x 352 as the other benchmarks use: its size as the frame budget chooses it (from the
// shortest of three full frames, then from its own frames while the model turns), the
// time it takes to build, its frame time against the budget, its bytes against the
// shape's, and the share of the pixels that differ by more than 5 % from the full frame at
// the same camera, at four cameras. Needs an X display (xvfb-run); taskset -c 0,1 for
// two cores. Arguments: the millions of triangles to measure (4 16 unless given).
#include <GL/gl.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "BenchSurface.h"
#include "FrameBudget.h"
#include "FstShape.h"
#include "GlSurface.h"
#include "GlView.h"
#include "RunTimes.h"
#include "ScanShapes.h"
#include "ShapeSimplifier.h"

namespace {

constexpr int frameWidth = 560;
constexpr int frameHeight = 352;
constexpr int planesFlag = 4;
// Frames of the copy measured once its size has stopped changing.
constexpr int measuredFrames = 60;
constexpr int mostFrames = 1000;

// One frame of shape, as the viewer draws it; read back when image is given.
double DrawFrame(GlView& view, const FstShape& shape, QImage* image = nullptr) {
    QElapsedTimer clock;
    clock.start();
    view.BeginFrame();
    view.DrawAxes();
    shape.Draw(view, planesFlag);
    if (image != nullptr) {
        *image = QImage(frameWidth, frameHeight, QImage::Format_RGBA8888);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, image->bits());
    }
    view.EndFrame();
    return clock.nsecsElapsed() / 1e6;
}

// The share of the pixels of which a channel differs by more than 5 %.
double DifferingShare(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))}) > 255 / 20;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

void WaitFor(const std::function<bool()>& done) {
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The copy's frames while the model turns a degree a frame, until its size has held for
// measuredFrames; their times then.
std::vector<double> TurnFrames(GlView& view, const FstShape& shape, FrameBudget& budget) {
    std::vector<double> times;
    const FstShape* copy = budget.Simplified();
    for (int frame = 0; frame < mostFrames && static_cast<int>(times.size()) < measuredFrames; ++frame) {
        view.rotateY += 1.0;
        budget.Move();
        const FstShape& drawn = budget.ShapeToDraw(shape, planesFlag);
        const double milliseconds = DrawFrame(view, drawn);
        budget.FrameDrawn(shape, drawn, milliseconds, planesFlag);
        QApplication::processEvents();
        if (&drawn != copy)
            times.clear();
        else
            times.push_back(milliseconds);
        copy = &drawn;
    }
    return times;
}

void Measure(GlView& view, const char* name, const FstShape& shape) {
    view.Frame(shape, double(frameWidth) / frameHeight);
    FrameBudget budget([] {});
    std::vector<double> full;
    QElapsedTimer built;
    for (int frame = 0; frame < 3; ++frame) {
        full.push_back(DrawFrame(view, shape));
        budget.FrameDrawn(shape, shape, full.back(), planesFlag);
        if (frame == 0)
            built.start();
    }
    WaitFor([&] { return budget.Simplified() != nullptr; });
    const double buildSeconds = built.elapsed() / 1e3;
    const std::vector<double> copyFrames = TurnFrames(view, shape, budget);
    const FstShape& copy = *budget.Simplified();
    std::vector<double> shares;
    const std::function<void()> cameras[] = {
        [&] { view.Frame(shape, double(frameWidth) / frameHeight); },
        [&] { view.rotateY += 30.0; },
        [&] { view.rotateX += 40.0; view.distance *= 0.7; },
        [&] { view.rotateX -= 110.0; },
    };
    for (const auto& camera : cameras) {
        camera();
        QImage whole, moving;
        DrawFrame(view, shape, &whole);
        DrawFrame(view, copy, &moving);
        shares.push_back(100.0 * DifferingShare(whole, moving));
    }
    const double copyMedian = RunTimes::Median(copyFrames);
    std::printf("%s, %d triangles: full frame %.1f ms (shortest of 3); copy of %d triangles built in %.1f s, "
                "%.1f %% of the shape's bytes; copy frame median %.1f ms against the budget of %.0f ms "
                "(%.0f frames a second); pixels differing by more than 5 %%: %.2f %% (median of 4 cameras, "
                "most %.2f %%)\n",
                name, shape.GetPlaneCount(), *std::min_element(full.begin(), full.end()), copy.GetPlaneCount(),
                buildSeconds, 100.0 * ShapeSimplifier::ArrayBytes(copy) / ShapeSimplifier::ArrayBytes(shape),
                copyMedian, FrameBudget::budgetMilliseconds, 1000.0 / copyMedian, RunTimes::Median(shares),
                *std::max_element(shares.begin(), shares.end()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<int> millions;
    for (int i = 1; i < argc; ++i)
        millions.push_back(std::atoi(argv[i]));
    if (millions.empty())
        millions = {4, 16};
    QWindow surface;
    GlSurface::MakeOpenGL(surface);
    if (!BenchSurface::Show(surface, frameWidth, frameHeight)) {
        std::fprintf(stderr, "The surface was never shown: is there an X display?\n");
        return 1;
    }
    GlView view;
    view.Bind(&surface);
    view.SetClearColor(0.5f, 0.5f, 0.5f);
    view.Resize(frameWidth, frameHeight);
    QTemporaryDir dir;
    const QString texturePath = dir.filePath("texture.png");
    ScanShapes::Texture(1024).save(texturePath);
    std::pair<int, int> textureSize;
    view.LoadTexture(view.textureName, textureSize, texturePath.toStdString());
    view.SetTextureScale(1.0);
    for (const int m : millions) {
        if (m <= 0)
            continue;
        // A grid of n x n cells and a sphere of n rings have 2 n^2 and 4 n^2 triangles.
        const double n = std::sqrt(m * 1e6);
        Measure(view, "grid", *ScanShapes::Grid(static_cast<int>(n / std::sqrt(2.0))));
        Measure(view, "bumpy sphere", *ScanShapes::BumpySphere(static_cast<int>(n / 2.0)));
    }
    return 0;
}
