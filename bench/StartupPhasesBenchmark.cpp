// Where the start-up time of Vantiro goes, for the model of the start-up benchmark (about
// a million textured triangles, a 1024 x 1024 grey texture). Each run is a new process
// that goes through the steps of the program's start-up with the program's own classes
// and times them: process start (from the spawn to main), Qt set-up (the application, the
// main window, the view's surface and context), the shape file, the texture-coordinate
// file (both passes), the image decode, the texture upload with its mipmaps, showing the
// window, and the first frame. As in the program, the shape file is read ahead from the
// start and the texture coordinates from the start of the load, on threads of their own:
// their steps give the time the main thread still spends on them, waiting included, and
// page faults are those of the whole process. Prints the median time of every step over
// the runs, and of the page faults in it. Needs an X display (xvfb-run).
//   vantiro-bench-startup-phases [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GlSurface.h"
#include "StartupModel.h"
#include "TextureImage.h"
#include "ViewerApp.h"
#include "ViewerDlg.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const phases[] = {"process start", "Qt set-up",  "shape",      "texture coordinates",
                              "image decode",  "mipmaps",    "show window", "first frame"};

long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// What one step took: milliseconds, and the pages of memory it touched first (a page
// fault each, which costs here about as much as reading a page of text).
struct Cost {
    double milliseconds = 0.0;
    long faults = 0;

    Cost operator+(const Cost& other) const { return {milliseconds + other.milliseconds, faults + other.faults}; }
    Cost operator-(const Cost& other) const { return {milliseconds - other.milliseconds, faults - other.faults}; }
};

void Print(const char* name, const Cost& cost) {
    std::printf("%s=%.3f %ld\n", name, cost.milliseconds, cost.faults);
}

// Times the steps one after the other.
class Stopwatch {
public:
    explicit Stopwatch(long long start) : last(start) {}

    // The cost since the previous lap, printed under name.
    Cost Lap(const char* name) {
        const long long now = Now();
        const long faults = PageFaults();
        const Cost cost{(now - last) / 1e6, faults - lastFaults};
        Print(name, cost);
        last = now;
        lastFaults = faults;
        return cost;
    }

private:
    long long last;
    long lastFaults = 0;
};

// The start-up of the program, as the main window's initialisation and LoadModel run it,
// with a lap after each step.
int RunChild(int argc, char** argv, long long spawned, const std::string& fsdPath) {
    Stopwatch watch(spawned);
    watch.Lap("process start");
    char program[] = "vantiro";
    char* arguments[] = {program, const_cast<char*>(fsdPath.c_str()), nullptr};
    ViewerApp app(2, arguments);  // the process set-up of the program, as main() makes it
    QApplication application(argc, argv);
    ViewerDlg window({"vantiro", fsdPath});
    app.HandOver(window);
    Dialog::SetMainWindow(&window);
    window.Surface()->resize(window.rect().size());
    window.view.Bind(window.Surface());
    const QSize client = window.rect().size() * window.Surface()->devicePixelRatio();
    window.view.SetClearColor(0.5f, 0.5f, 0.5f);
    window.view.Resize(client.width(), client.height());
    watch.Lap("Qt set-up");

    const std::string base = fsdPath.substr(0, fsdPath.rfind('.'));
    window.shape.ReadTexCoordsAhead(base + ".tx");  // as LoadModel does
    window.shape.LoadFsd(base + ".fsd");
    watch.Lap("shape");
    std::string imageName;
    window.shape.ReadTexCoords(base + ".tx", -1, -1, imageName);
    const Cost namePass = watch.Lap("name pass");
    TextureImage image;
    image.Load(imageName);
    const Cost decode = watch.Lap("image decode");
    std::pair<int, int> size;
    window.view.LoadTexture(window.view.textureName, size, imageName);
    Print("mipmaps", watch.Lap("decode and upload") - decode);
    window.shape.ReadTexCoords(base + ".tx", size.first, size.second, imageName);
    Print("texture coordinates", namePass + watch.Lap("full pass"));
    window.view.SetTextureScale(window.shape.GetTextureExtent());
    window.view.SetTranslation(-window.shape.GetMean(0), -window.shape.GetMean(1), -window.shape.GetMean(2));

    window.show();
    while (!window.Surface()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    watch.Lap("show window");
    window.OnPaint();
    watch.Lap("first frame");
    std::fflush(stdout);
    std::_Exit(size.first == 1024 ? 0 : 1);
}

// Runs one child and reads its laps.
struct Laps {
    std::map<std::string, std::vector<double>> milliseconds;
    std::map<std::string, std::vector<double>> faults;
};

bool RunOnce(const std::string& fsdPath, Laps& laps) {
    int output[2];
    if (pipe(output) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string spawned = std::to_string(Now());
    std::string self = "/proc/self/exe";
    char child[] = "--child";
    char* argv[] = {self.data(), child, const_cast<char*>(spawned.c_str()), const_cast<char*>(fsdPath.c_str()), nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; started && (got = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(output[0]);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = text.substr(from, end - from);
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        char* after = nullptr;
        laps.milliseconds[name].push_back(std::strtod(line.c_str() + equals + 1, &after));
        laps.faults[name].push_back(std::strtod(after, nullptr));
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Measure(const StartupModel& model, int runs) {
    Laps laps;
    // One run first, for the files and libraries in the page cache.
    if (!RunOnce(model.FsdPath(), laps)) {
        std::fprintf(stderr, "the start-up did not complete\n");
        return 1;
    }
    laps = {};
    for (int run = 0; run < runs; ++run)
        if (!RunOnce(model.FsdPath(), laps)) {
            std::fprintf(stderr, "run %d did not complete\n", run + 1);
            return 1;
        }
    std::vector<double> totals(static_cast<std::size_t>(runs), 0.0);
    std::printf("medians of %d runs:\n", runs);
    for (const char* phase : phases) {
        const std::vector<double>& times = laps.milliseconds[phase];
        for (int run = 0; run < runs; ++run)
            totals[static_cast<std::size_t>(run)] += times[static_cast<std::size_t>(run)];
        std::printf("  %-20s %8.1f ms  %6.0f page faults\n", phase, Median(times), Median(laps.faults[phase]));
    }
    std::printf("  %-20s %8.1f ms (median of the runs' sums)\n", "total", Median(totals));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child")
        return RunChild(argc, argv, std::atoll(argv[2]), argv[3]);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs < 1 || std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "usage: vantiro-bench-startup-phases [runs], on an X display (xvfb-run)\n");
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vantiro-phases-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return 1;
    const StartupModel model(folder);
    int result = 1;
    // The texture is looked for in the current folder first.
    if (model.Write() && chdir(folder.c_str()) == 0)
        result = Measure(model, runs);
    std::filesystem::remove_all(folder);
    return result;
}
