// Frame time at 800 x 600 for generated models of 100,000 and 1,000,000 textured
// triangles, measured in the same run: FstShape::Draw with the planes bit; the triangles
// sent one by one through GlView::DrawTexturedTriangle, each with its own enable, bind
// and disable; and, as the baseline, all of them in one glBegin/glEnd with the state set
// once and nothing else. Prints the ratios of the medians. Then, for models of 1, 4 and 16
// million triangles, the frame of the simplified copy that the view draws while the model
// moves, sized as the view sizes it from the shortest of three full frames, against the
// frame budget. Needs an X display (xvfb-run).
//
// Usage: vantiro-bench-frame [benchmark options] [divisor]: every model's rows and columns
// divided by divisor (1 unless given), for a quick run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>
#include <GL/gl.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchSurface.h"
#include "DisplayFlags.h"
#include "FrameBudget.h"
#include "FstShape.h"
#include "GlSurface.h"
#include "GlView.h"
#include "ShapeAllocator.h"
#include "ShapeSimplifier.h"
#include "TexturedTriangle.h"
#include "WindowVoice.h"

namespace {

constexpr int frameWidth = 800;
constexpr int frameHeight = 600;

// Set by main to its own GlView before the benchmarks run. Benchmark functions receive only the
// state, so they reach the view through this pointer.
GlView* view = nullptr;
// Models by (rows, columns), built on first use and shared by the three benchmarks and all their
// repetitions, so that they draw the very same data.
std::map<std::pair<int, int>, std::unique_ptr<FstShape>> shapes;

// rows x columns cells of two triangles each over a 300 x 200 wavy surface facing the
// camera, with the texture spread over all of it.
std::unique_ptr<FstShape> MakeGrid(int rows, int columns) {
    // Points are shared between cells: 200 rows of 250 columns give 201 x 251 = 50,451 points for
    // 100,000 triangles.
    auto shape = std::make_unique<FstShape>();
    const int across = columns + 1;
    shape->pointCount = (rows + 1) * across;
    // 3LL makes the product 64 bits wide before it can overflow an int; the index below does the
    // same.
    shape->points = ShapeAllocator::AllocateArray<double>(3LL * shape->pointCount);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            double* p = shape->points + 3LL * (r * across + c);
            p[0] = -150.0 + 300.0 * c / columns;
            p[1] = -100.0 + 200.0 * r / rows;
            // Depth takes seven steps from 0 to 30/7, about 4.3, repeating along the rows and the
            // columns.
            p[2] = 5.0 * ((r + c) % 7) / 7.0;
        }
    shape->planeCount = 2 * rows * columns;
    shape->planes = ShapeAllocator::AllocateArray<Plane*>(shape->planeCount);
    shape->texCoordCount = shape->planeCount;
    shape->texCoords = ShapeAllocator::AllocateArray<PlaneTexCoords>(shape->texCoordCount);
    int i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // First point of the cell; adding across moves one row on. With 250 columns, cell (1,
            // 2) has corner 253 and the others are 254, 505 and 504.
            const int corner = r * across + c;
            const double s0 = double(c) / columns, s1 = double(c + 1) / columns;
            // t is negated, the sign BaselineTx also gives the positions of a .tx file: 0 at the
            // first row, -1 at the last.
            const double t0 = -double(r) / rows, t1 = -double(r + 1) / rows;
            // Both halves share the diagonal from corner to corner + across + 1 and run round in
            // the same direction, so they face the same way.
            const int halves[2][3] = {{corner, corner + 1, corner + across + 1},
                                      {corner, corner + across + 1, corner + across}};
            // Each set lists s and t in the order of the vertices in halves; a change to one table
            // needs the same change in the other.
            const PlaneTexCoords coords[2] = {{s0, t0, s1, t0, s1, t1}, {s0, t0, s1, t1, s0, t1}};
            for (int h = 0; h < 2; ++h, ++i) {
                shape->planes[i] = shape->planePool.Allocate(3);
                std::copy(halves[h], halves[h] + 3, shape->planes[i]->vertices);
                shape->texCoords[i] = coords[h];
            }
        }
    return shape;
}

// The lookup inserts an empty pointer for a new size, which is then filled. The returned reference
// stays good until main clears the map.
const FstShape& Shape(const benchmark::State& state) {
    const std::pair<int, int> key(int(state.range(0)), int(state.range(1)));
    std::unique_ptr<FstShape>& shape = shapes[key];
    if (!shape)
        shape = MakeGrid(key.first, key.second);
    return *shape;
}

// The simplified copy of a shape and the full frame it was sized by.
struct Simplified {
    std::unique_ptr<FstShape> shape;
    double fullMilliseconds = 0.0;
};

std::map<std::pair<int, int>, Simplified> simplified;

double FullFrameMilliseconds(const FstShape& shape) {
    double shortest = 0.0;
    for (int frame = 0; frame < 3; ++frame) {
        QElapsedTimer clock;
        clock.start();
        view->BeginFrame();
        shape.Draw(*view, DisplayFlags::planes);
        view->EndFrame();
        const double milliseconds = clock.nsecsElapsed() / 1e6;
        shortest = frame == 0 ? milliseconds : std::min(shortest, milliseconds);
    }
    return shortest;
}

const Simplified& SimplifiedOf(const benchmark::State& state) {
    Simplified& copy = simplified[{int(state.range(0)), int(state.range(1))}];
    if (!copy.shape) {
        const FstShape& shape = Shape(state);
        copy.fullMilliseconds = FullFrameMilliseconds(shape);
        const std::atomic<bool> neverStop = false;
        copy.shape = ShapeSimplifier::Build(
            shape, FrameBudget::SimplifiedPlanes(shape.planeCount, copy.fullMilliseconds), neverStop);
    }
    return copy;
}

// Every triangle in one glBegin/glEnd, without looking at the planes.
void DrawOneBatch(const FstShape& shape, const GlView& target) {
    // The texture scale is multiplied in here for every coordinate; main sets it to 1.0, which
    // leaves the coordinates as they are.
    const double k = target.textureScale;
    // White leaves the texture's colours unchanged where GL multiplies the two, as it does by
    // default.
    glColor4d(1.0, 1.0, 1.0, 1.0);
    // Texture state has to be set before glBegin: GL accepts neither glEnable nor glBindTexture
    // between glBegin and glEnd.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target.textureName);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < shape.planeCount; ++i) {
        const int* v = shape.planes[i]->vertices;
        const PlaneTexCoords& c = shape.texCoords[i];
        // glTexCoord sets the current coordinate and glVertex takes it along, so each coordinate
        // must come before its vertex.
        glTexCoord2d(c.s1 * k, c.t1 * k);
        glVertex3dv(shape.points + 3LL * v[0]);
        glTexCoord2d(c.s2 * k, c.t2 * k);
        glVertex3dv(shape.points + 3LL * v[1]);
        glTexCoord2d(c.s3 * k, c.t3 * k);
        glVertex3dv(shape.points + 3LL * v[2]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// One DrawTexturedTriangle per plane.
void DrawPerTriangle(const FstShape& shape, const GlView& target) {
    for (int i = 0; i < shape.planeCount; ++i) {
        const int* v = shape.planes[i]->vertices;
        const double* a = shape.points + 3LL * v[0];
        const double* b = shape.points + 3LL * v[1];
        const double* c = shape.points + 3LL * v[2];
        DrawTexturedTriangle(target, target.textureName, a, b, c, shape.texCoords[i]);
    }
}

template <class DrawPlanes>
void Frames(benchmark::State& state, DrawPlanes draw) {
    // Fetched before the timed loop, so that building a model of a million triangles never counts
    // as frame time.
    const FstShape& shape = Shape(state);
    for (auto _ : state) {
        // BeginFrame and EndFrame are inside the timing for all three ways of drawing, so their
        // cost is part of both sides of every ratio.
        view->BeginFrame();
        draw(shape);
        view->EndFrame();
    }
    state.counters["triangles"] = shape.planeCount;
}

void ShapeDraw(benchmark::State& state) {
    Frames(state, [](const FstShape& shape) { shape.Draw(*view, DisplayFlags::planes); });
}

void PerTriangle(benchmark::State& state) {
    Frames(state, [](const FstShape& shape) { DrawPerTriangle(shape, *view); });
}

void OneBatch(benchmark::State& state) {
    Frames(state, [](const FstShape& shape) { DrawOneBatch(shape, *view); });
}

void SimplifiedDraw(benchmark::State& state) {
    const Simplified& copy = SimplifiedOf(state);
    if (!copy.shape) {
        state.SkipWithError("no simplified copy");
        return;
    }
    for (auto _ : state) {
        view->BeginFrame();
        copy.shape->Draw(*view, DisplayFlags::planes);
        view->EndFrame();
    }
    state.counters["triangles"] = copy.shape->planeCount;
    state.counters["full_ms"] = copy.fullMilliseconds;
}

// Medians of the repetitions in milliseconds of real time, for models of rows x columns
// cells, each divided by divisor.
benchmark::internal::Benchmark* Register(const char* name, void (*run)(benchmark::State&),
                                         const std::vector<std::pair<int, int>>& sizes, int divisor) {
    benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark(name, run);
    benchmark->ArgNames({"rows", "columns"});
    for (const auto& [rows, columns] : sizes)
        benchmark->Args({std::max(rows / divisor, 1), std::max(columns / divisor, 1)});
    return benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->ReportAggregatesOnly(true);
}

void RegisterAll(int divisor) {
    const std::vector<std::pair<int, int>> sizes = {{200, 250}, {500, 1000}};
    Register("ShapeDraw", ShapeDraw, sizes, divisor);
    Register("PerTriangle", PerTriangle, sizes, divisor);
    Register("OneBatch", OneBatch, sizes, divisor);
    // A fixed number of frames: the first repetition of a size makes its copy, and the
    // repetitions that take turns with the others must run as many frames each.
    Register("SimplifiedDraw", SimplifiedDraw, {{707, 707}, {1414, 1414}, {2828, 2828}}, divisor)->Iterations(20);
}

// Keeps the median frame time of every benchmark, for the ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median") {
                medians[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
                if (run.run_name.function_name == "SimplifiedDraw")
                    simplifiedRuns.push_back(run);
            }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::map<std::string, double>> medians;
    std::vector<Run> simplifiedRuns;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WindowVoice voice(QCoreApplication::applicationName().toStdString());
    Voice::Set(voice);
    // Defaults that the command line can override: medians of five repetitions of at least
    // a second each, taking turns, so that all meet the same load of the machine.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char minTime[] = "--benchmark_min_time=1";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, {repetitions, minTime, interleave});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    const int divisor = count == 2 ? std::atoi(arguments[1]) : 1;
    if (count > 2 || divisor < 1) {
        std::fprintf(stderr, "usage: vantiro-bench-frame [benchmark options] [divisor]\n");
        return 2;
    }
    RegisterAll(divisor);
    QWindow surface;
    GlSurface::MakeOpenGL(surface);
    if (!BenchSurface::Show(surface, frameWidth, frameHeight)) {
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
        if (byName.size() < 3)
            continue;
        const double draw = byName.at("ShapeDraw");
        const double perTriangle = byName.at("PerTriangle");
        const double oneBatch = byName.at("OneBatch");
        std::printf("%s: median frame %.1f ms FstShape::Draw, %.1f ms per triangle, %.1f ms one batch; "
                    "Draw / one batch %.2f, per triangle / Draw %.1f\n",
                    args.c_str(), draw, perTriangle, oneBatch, draw / oneBatch, perTriangle / draw);
    }
    for (const auto& run : reporter.simplifiedRuns)
        std::printf("%s: simplified frame %.1f ms (%.0f triangles) against the budget of %.0f ms; "
                    "full frame %.1f ms\n",
                    run.run_name.args.c_str(), run.GetAdjustedRealTime(), run.counters.at("triangles").value,
                    FrameBudget::budgetMilliseconds, run.counters.at("full_ms").value);
    simplified.clear();
    shapes.clear();
    benchmark::Shutdown();
    return 0;
}
