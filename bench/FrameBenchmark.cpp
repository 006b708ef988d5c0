// Frame time at 800 x 600 for generated models of 100,000 and 1,000,000 textured
// triangles: the planes pass of FstShape::Draw, one glBegin/glEnd with its own enable,
// bind and disable per triangle, against the same triangles sent in one batch with the
// state set once, measured in the same run. Prints the ratios of the medians. Needs an X
// display (xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <GL/gl.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "FstShape.h"
#include "GlSurface.h"
#include "GlView.h"
#include "ShapeAllocator.h"

namespace {

constexpr int frameWidth = 800;
constexpr int frameHeight = 600;
constexpr int planesFlag = 4;

GlView* view = nullptr;
std::map<std::pair<int, int>, std::unique_ptr<FstShape>> shapes;

// rows x columns cells of two triangles each over a 300 x 200 wavy surface facing the
// camera, with the texture spread over all of it.
std::unique_ptr<FstShape> MakeGrid(int rows, int columns) {
    auto shape = std::make_unique<FstShape>();
    const int across = columns + 1;
    shape->pointCount = (rows + 1) * across;
    shape->points = ShapeAllocator::AllocateArray<double>(3LL * shape->pointCount);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            double* p = shape->points + 3LL * (r * across + c);
            p[0] = -150.0 + 300.0 * c / columns;
            p[1] = -100.0 + 200.0 * r / rows;
            p[2] = 5.0 * ((r + c) % 7) / 7.0;
        }
    shape->planeCount = 2 * rows * columns;
    shape->planes = ShapeAllocator::AllocateArray<Plane*>(shape->planeCount);
    shape->texCoordCount = shape->planeCount;
    shape->texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(shape->texCoordCount);
    int i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int corner = r * across + c;
            const double s0 = double(c) / columns, s1 = double(c + 1) / columns;
            const double t0 = -double(r) / rows, t1 = -double(r + 1) / rows;
            const int halves[2][3] = {{corner, corner + 1, corner + across + 1},
                                      {corner, corner + across + 1, corner + across}};
            const PlaneTexCoords coords[2] = {{s0, t0, s1, t0, s1, t1}, {s0, t0, s1, t1, s0, t1}};
            for (int h = 0; h < 2; ++h, ++i) {
                shape->planes[i] = Plane::Allocate(3);
                std::copy(halves[h], halves[h] + 3, shape->planes[i]->vertices);
                shape->texCoords[i] = coords[h];
            }
        }
    return shape;
}

const FstShape& Shape(const benchmark::State& state) {
    const std::pair<int, int> key(int(state.range(0)), int(state.range(1)));
    std::unique_ptr<FstShape>& shape = shapes[key];
    if (!shape)
        shape = MakeGrid(key.first, key.second);
    return *shape;
}

// The planes pass with the texture state set once and every triangle in one
// glBegin/glEnd, with the same checks on each plane as the per-triangle path.
void DrawBatched(const FstShape& shape, const GlView& target) {
    const double k = target.textureScale;
    const auto count = static_cast<unsigned>(shape.pointCount);
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target.textureName);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < shape.planeCount && i < shape.texCoordCount; ++i) {
        const Plane* plane = shape.planes[i];
        if (plane == nullptr || plane->vertexCount != 3)
            continue;
        const int* v = plane->vertices;
        if (unsigned(v[0]) >= count || unsigned(v[1]) >= count || unsigned(v[2]) >= count)
            continue;
        const PlaneTexCoords& c = shape.texCoords[i];
        const double st[3][2] = {{c.s1, c.t1}, {c.s2, c.t2}, {c.s3, c.t3}};
        for (int j = 0; j < 3; ++j) {
            const double* p = shape.points + 3LL * v[j];
            glTexCoord2d(st[j][0] * k, st[j][1] * k);
            glVertex3d(p[0], p[1], p[2]);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void PerTriangle(benchmark::State& state) {
    const FstShape& shape = Shape(state);
    for (auto _ : state) {
        view->BeginFrame();
        shape.Draw(*view, planesFlag);
        view->EndFrame();
    }
    state.counters["triangles"] = shape.planeCount;
}

void Batched(benchmark::State& state) {
    const FstShape& shape = Shape(state);
    for (auto _ : state) {
        view->BeginFrame();
        DrawBatched(shape, *view);
        view->EndFrame();
    }
    state.counters["triangles"] = shape.planeCount;
}

void Settings(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"rows", "columns"})
        ->Args({200, 250})
        ->Args({500, 1000})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(PerTriangle)->Apply(Settings);
BENCHMARK(Batched)->Apply(Settings);

// Keeps the median frame time of every benchmark, for the ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::map<std::string, double>> medians;
};

bool ShowSurface(GlSurface& surface) {
    surface.resize(frameWidth, frameHeight);
    surface.show();
    QElapsedTimer waited;
    waited.start();
    while (!surface.isExposed() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return surface.isExposed();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    GlSurface surface;
    if (!ShowSurface(surface)) {
        std::fprintf(stderr, "The surface was never shown: is there an X display?\n");
        return 1;
    }
    GlView glView;
    view = &glView;
    glView.Bind(&surface);
    glView.SetClearColor(0.5f, 0.5f, 0.5f);
    const QSize size = surface.size() * surface.devicePixelRatio();
    glView.Resize(size.width(), size.height());
    QTemporaryDir dir;
    QImage texture(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            texture.setPixel(x, y, qRgb(x / 4, y / 4, (x ^ y) & 255));
    const QString texturePath = dir.filePath("texture.png");
    texture.save(texturePath);
    std::pair<int, int> textureSize;
    glView.LoadTexture(glView.textureName, textureSize, texturePath.toStdString());
    glView.SetTextureScale(1.0);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [args, byName] : reporter.medians) {
        const auto perTriangle = byName.find("PerTriangle");
        const auto batched = byName.find("Batched");
        if (perTriangle != byName.end() && batched != byName.end())
            std::printf("%s: median frame %.1f ms per triangle, %.1f ms batched; ratio %.2f\n",
                        args.c_str(), perTriangle->second, batched->second,
                        perTriangle->second / batched->second);
    }
    shapes.clear();
    benchmark::Shutdown();
    return 0;
}
