// Times FstShape::LoadFsd and FstShape::ReadTexCoords on a generated model of 1,000,000
// points and about 2,000,000 triangles against a baseline measured in the same run: the
// same file read whole and the same tokens converted with std::from_chars. Prints the
// ratios of the medians, and the peak memory of one load beyond what the shape keeps.
//
// Usage: vantiro-bench-readers [benchmark options] [grid]: a grid of grid x grid points
// (1000 unless given).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchFolder.h"
#include "FstShape.h"
#include "ModelGenerator.h"
#include "WindowVoice.h"

namespace {

// main sets the grid size and both paths before the benchmarks run; they are globals because a
// registered benchmark function receives only its State.
int gridSize = 1000;
std::string fsdPath;
std::string txPath;

std::string ReadWhole(const std::string& path) {
    std::string text;
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return text;
    // Seeking to the end gives the size but leaves the position there, which is why the read names
    // its offset 0. A file that cannot be opened gives an empty text.
    text.resize(static_cast<std::size_t>(::lseek(descriptor, 0, SEEK_END)));
    ::pread(descriptor, text.data(), text.size(), 0);
    ::close(descriptor);
    return text;
}

// Tokens of a text held whole, separated by space, LF and CR.
class Tokens {
public:
    // Keeps only pointers into text, which must outlive the tokens and stay unchanged.
    explicit Tokens(const std::string& text) : p(text.data()), end(text.data() + text.size()) {}

    // Skips blank lines and leading spaces, then stops before the LF or CR, which the next call
    // skips. Spaces inside the line stay, so the header comes back as "1 FSTShape".
    std::string Line() {
        SkipSeparators();
        const char* start = p;
        while (p != end && *p != '\n' && *p != '\r')
            ++p;
        return std::string(start, p);
    }
    // Converts the token that Next marked. from_chars leaves value alone when it finds no number,
    // so a bad token, or the empty one at the end of the text, gives 0.
    int Int() {
        int value = 0;
        Next();
        std::from_chars(first, p, value);
        return value;
    }
    double Real() {
        double value = 0.0;
        Next();
        std::from_chars(first, p, value);
        return value;
    }

private:
    static bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\r'; }
    void SkipSeparators() {
        while (p != end && IsSeparator(*p))
            ++p;
    }
    // Leaves first at the token's start and p just past its end: on "12 7" the first call spans
    // "12" and the second "7".
    void Next() {
        SkipSeparators();
        first = p;
        while (p != end && !IsSeparator(*p))
            ++p;
    }

    const char* p;
    const char* end;
    const char* first = nullptr;
};

// Walks the file in its own order: header line, object count, then for each object a number that
// is not kept, the points with three coordinates each, and the planes with attribute, corner count
// and indices.
void BaselineFsd(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = ReadWhole(fsdPath);
        Tokens tokens(text);
        if (tokens.Line() != "1 FSTShape")
            state.SkipWithError("not an FST file");
        const int objects = tokens.Int();
        std::unique_ptr<double[]> points;
        // The reader's layout: records of attribute, count and indices packed in large
        // blocks, and an array of pointers to them.
        std::vector<int> planes;
        // Offsets rather than pointers, since planes may move its memory while it grows; they
        // become pointers only after the last plane is in.
        std::vector<std::size_t> starts;
        std::vector<Plane*> records;
        for (int object = 0; object < objects; ++object) {
            tokens.Int();
            const int pointCount = tokens.Int();
            points.reset(new double[3 * static_cast<std::size_t>(pointCount)]);
            for (int i = 0; i < 3 * pointCount; ++i)
                points[i] = tokens.Real();
            const int planeCount = tokens.Int();
            planes.clear();
            // Five numbers per triangle: attribute, count and three indices. Planes with more
            // corners still fit, as the vector then grows.
            planes.reserve(5 * static_cast<std::size_t>(planeCount));
            starts.clear();
            for (int j = 0; j < planeCount; ++j) {
                starts.push_back(planes.size());
                planes.push_back(tokens.Int());
                const int n = tokens.Int();
                planes.push_back(n);
                for (int k = 0; k < n; ++k)
                    planes.push_back(tokens.Int());
            }
            records.clear();
            for (std::size_t start : starts)
                records.push_back(reinterpret_cast<Plane*>(planes.data() + start));
        }
        // Nothing else uses the results, so this keeps the compiler from dropping the work that is
        // being timed.
        benchmark::DoNotOptimize(points.get());
        benchmark::DoNotOptimize(records.data());
    }
}

// Checks each load by its result, which must equal the generated point count: 1,000,000 for a grid
// of 1000.
void ReaderFsd(benchmark::State& state) {
    for (auto _ : state) {
        auto shape = std::make_unique<FstShape>();
        if (shape->LoadFsd(fsdPath) != gridSize * gridSize)
            state.SkipWithError("LoadFsd failed");
        // Freeing the shape is not part of loading, so the clock stands still meanwhile.
        state.PauseTiming();
        shape.reset();
        state.ResumeTiming();
    }
}

// One plane line: six numbers separated by single spaces.
void BaselineTexLine(const char* p, const char* end, double n[6]) {
    for (int k = 0; k < 6; ++k) {
        // A number that cannot be converted counts as 0, because from_chars then leaves its target
        // untouched.
        n[k] = 0.0;
        p = std::from_chars(p, end, n[k]).ptr;
        if (p != end && *p == ' ')
            ++p;
    }
}

void BaselineTx(benchmark::State& state) {
    const int width = 1024;
    const int height = 1024;
    for (auto _ : state) {
        const std::string text = ReadWhole(txPath);
        const char* p = text.data();
        const char* end = p + text.size();
        // Returns the start of the next line and sets lineEnd to its LF, or to the end of the text
        // when there is none. p then moves past the LF but never past end, so calls after the last
        // line give empty lines.
        auto nextLine = [&](const char*& lineEnd) {
            const char* start = p;
            lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            lineEnd = lineEnd ? lineEnd : end;
            p = lineEnd == end ? end : lineEnd + 1;
            return start;
        };
        const char* lineEnd = nullptr;
        const char* nameLine = nextLine(lineEnd);
        const std::string name(nameLine, lineEnd);
        int count = 0;
        const char* countLine = nextLine(lineEnd);
        std::from_chars(countLine, lineEnd, count);
        std::unique_ptr<PlaneTexCoords[]> coords(new PlaneTexCoords[static_cast<std::size_t>(count)]);
        double maximum = 0.0;
        for (int i = 0; i < count; ++i) {
            double n[6];
            const char* line = nextLine(lineEnd);
            BaselineTexLine(line, lineEnd, n);
            // Pixels become fractions of the image, with the vertical one negated: pixel (512,
            // 256) of 1024 x 1024 becomes 0.5 and -0.25.
            coords[i] = {n[0] / width, -(n[1] / height), n[2] / width, -(n[3] / height), n[4] / width, -(n[5] / height)};
            for (double s : {coords[i].s1, coords[i].s2, coords[i].s3})
                if (s > maximum)
                    maximum = s;
        }
        benchmark::DoNotOptimize(coords.get());
        benchmark::DoNotOptimize(maximum);
    }
}

void ReaderTx(benchmark::State& state) {
    FstShape shape;
    // This shape has loaded no model, so its plane count is set by hand to that of the generated
    // one.
    shape.planeCount = ModelGenerator(gridSize).PlaneCount();
    std::string imageName;
    for (auto _ : state)
        if (shape.ReadTexCoords(txPath, 1024, 1024, imageName) != 1)
            state.SkipWithError("ReadTexCoords failed");
}

// One iteration per repetition, so each repetition is a single read and the medians are taken over
// the repetitions.
BENCHMARK(BaselineFsd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReaderFsd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BaselineTx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReaderTx)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps the medians to print their ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // The library passes aggregates as runs of their own, and a median comes only with more than
    // one repetition. The key is the bare function name, without suffixes such as the iteration
    // count, so that main can look it up.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

// VmRSS or VmHWM of /proc/self/status in bytes.
long long StatusBytes(const char* field) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    long long kilobytes = 0;
    char line[256];
    const std::size_t length = std::strlen(field);
    // Requiring the colon right after the name keeps a longer field with the same beginning from
    // matching. The value is in kB; an unreadable file or an absent field gives 0.
    while (file != nullptr && std::fgets(line, sizeof line, file) != nullptr)
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kilobytes = std::atoll(line + length + 1);
    if (file != nullptr)
        std::fclose(file);
    return kilobytes * 1024;
}

// On Linux, writing 5 to clear_refs sets VmHWM back to the current resident size. Without it the
// peak would still show whatever earlier work had reached.
void ResetPeak() {
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (file != nullptr) {
        std::fputs("5", file);
        std::fclose(file);
    }
}

// Peak resident memory of one read beyond the memory before it and what the shape keeps.
template <class Read>
void MeasurePeak(const char* name, Read read) {
    ResetPeak();
    const long long before = StatusBytes("VmRSS");
    read();
    const long long after = StatusBytes("VmRSS");
    const long long peak = StatusBytes("VmHWM");
    // Peak beyond before + kept comes down to peak - after: with 50 MB before, 150 after and a
    // peak of 160, the shape keeps 100 and the read needed 10 more.
    std::printf("%s: before %.1f MB, kept by the shape %.1f MB, peak %.1f MB, "
                "peak beyond before + kept %.2f MB\n",
                name, before / 1048576.0, (after - before) / 1048576.0, peak / 1048576.0,
                (peak - after) / 1048576.0);
}

void MeasureMemory() {
    {
        FstShape warmUp;  // the first progress window sets up Qt's fonts and buffers
        warmUp.LoadFsd(fsdPath + ".missing");
    }
    // Lives outside the measured calls, so its memory still counts as kept when the second figure
    // is taken. The texture read follows the load on the same shape, which then has its planes.
    auto shape = std::make_unique<FstShape>();
    MeasurePeak("LoadFsd", [&] { shape->LoadFsd(fsdPath); });
    std::string imageName;
    MeasurePeak("ReadTexCoords", [&] { shape->ReadTexCoords(txPath, 1024, 1024, imageName); });
}

}  // namespace

int main(int argc, char** argv) {
    // Lets the benchmark run without a display. It must come before QApplication, which picks its
    // platform when constructed, and the final 0 leaves a value set by the user in place.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    WindowVoice voice(QCoreApplication::applicationName().toStdString());
    Voice::Set(voice);
    // Defaults that the command line can override: medians of 9 repetitions, and the
    // repetitions of the readers and their baselines taking turns, so that both meet the
    // same load of the machine.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the user's own options, because the later of
    // two equal flags wins.
    arguments.insert(arguments.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(arguments.size());
    // Initialize takes out the flags it knows and lowers count, so a count of 2 means that just
    // the grid size is left.
    benchmark::Initialize(&count, arguments.data());
    if (count == 2)
        gridSize = std::atoi(arguments[1]);
    // A grid needs two points a side to have a cell; a word that is not a number becomes 0 in atoi
    // and is turned away here too.
    if (count > 2 || gridSize < 2) {
        std::fprintf(stderr, "usage: vantiro-bench-readers [benchmark options] [grid]\n");
        return 2;
    }

    const BenchFolder folder("vantiro-bench");
    if (folder.path.empty())
        return 1;
    const std::string base = folder.path + "/grid";
    const ModelGenerator generator(gridSize);
    if (!generator.Write(base, "grid.png"))
        return 1;
    fsdPath = base + ".fsd";
    txPath = base + ".tx";
    std::printf("model: %d points, %d triangles, .fsd %.1f MB, .tx %.1f MB\n", generator.PointCount(),
                generator.PlaneCount(), std::filesystem::file_size(fsdPath) / 1048576.0,
                std::filesystem::file_size(txPath) / 1048576.0);

    // Runs before the benchmarks, since memory they free may stay with the allocator and be used
    // again, which would make these figures too small.
    MeasureMemory();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    // A benchmark filter can leave out either side, and a single repetition gives no medians, so
    // the ratio is printed only when both exist. A reader at 300 ms against a baseline of 200 ms
    // prints 1.50.
    if (m.count("ReaderFsd") && m.count("BaselineFsd"))
        std::printf("LoadFsd / baseline (medians): %.2f\n", m["ReaderFsd"] / m["BaselineFsd"]);
    if (m.count("ReaderTx") && m.count("BaselineTx"))
        std::printf("ReadTexCoords / baseline (medians): %.2f\n", m["ReaderTx"] / m["BaselineTx"]);
    benchmark::Shutdown();
    return 0;
}
