// Where the start-up time of Vantiro goes, for the model of the start-up benchmark (about
// a million textured triangles, a 1024 x 1024 grey texture). Each run is a new process
// that starts the program as its main() does and watches its events: process start
// (from the spawn to main), Qt set-up (the application and the main window, until the
// first progress window shows), the shape (until that window goes; at start-up the time
// the program still waits for the file read from its start on), the image decode (until
// the texture's progress window shows), the texture upload with its mipmaps (until it
// goes), the texture coordinates (until their window goes), showing the window (until
// the view's surface is exposed) and the first frame (until that repaint is done).
// Page faults are those of the whole process. Prints the median time of every step over
// the runs, and of the page faults in it. grid: points along each side of the model (708
// unless given). Needs an X display (xvfb-run).
//   vantiro-bench-startup-phases [runs] [grid]
#include <QApplication>
#include <QProgressBar>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchFolder.h"
#include "StartupModel.h"
#include "ViewerApp.h"
#include "WindowVoice.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const phases[] = {"process start", "Qt set-up",           "shape",       "image decode",
                              "mipmaps",       "texture coordinates", "show window", "first frame"};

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
};

void Print(const char* name, const Cost& cost) {
    std::printf("%s=%.3f %ld\n", name, cost.milliseconds, cost.faults);
}

// Times the steps one after the other.
class Stopwatch {
public:
    explicit Stopwatch(long long start) : last(start) {}

    // Prints the cost since the previous lap under name.
    void Lap(const char* name) {
        const long long now = Now();
        const long faults = PageFaults();
        const Cost cost{(now - last) / 1e6, faults - lastFaults};
        Print(name, cost);
        last = now;
        lastFaults = faults;
    }

private:
    long long last;
    long lastFaults = 0;
};

// The events that end the steps of the start-up, in order: the nth showing or hiding of a
// progress window, the first exposure of a window, the first repaint after it.
struct Boundary {
    QEvent::Type type;
    int progressWindow;  // 1, 2, 3: the nth progress window of the start-up
    const char* phase;
};

const Boundary boundaries[] = {
    {QEvent::Show, 1, "Qt set-up"},       {QEvent::Hide, 1, "shape"},
    {QEvent::Show, 2, "image decode"},    {QEvent::Hide, 2, "mipmaps"},
    {QEvent::Hide, 3, "texture coordinates"}, {QEvent::Expose, 0, "show window"},
    {QEvent::UpdateRequest, 0, "first frame"},
};

// Laps at the boundaries as the program's own start-up reaches them; ends the process
// once the first frame is drawn.
class PhaseWatch : public QObject {
public:
    explicit PhaseWatch(Stopwatch& watch) : watch(watch) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (reached == std::size(boundaries))
            return false;
        const Boundary& next = boundaries[reached];
        if (event->type() == next.type && Reaches(target, next)) {
            ++reached;
            if (next.type == QEvent::UpdateRequest)
                // Drawn by the window's own handler of this event, once it returns.
                QMetaObject::invokeMethod(this, [this, next] { End(next.phase); }, Qt::QueuedConnection);
            else
                watch.Lap(next.phase);
        }
        return false;
    }

private:
    bool Reaches(QObject* target, const Boundary& next) {
        if (next.progressWindow == 0) {
            auto* window = qobject_cast<QWindow*>(target);
            return window != nullptr && window->isExposed();
        }
        auto* widget = qobject_cast<QWidget*>(target);
        if (widget == nullptr || !widget->isWindow() || widget->findChild<QProgressBar*>() == nullptr)
            return false;
        int& seen = next.type == QEvent::Show ? shown : hidden;
        return ++seen == next.progressWindow;
    }

    [[noreturn]] void End(const char* phase) {
        watch.Lap(phase);
        std::fflush(stdout);
        std::_Exit(0);
    }

    Stopwatch& watch;
    std::size_t reached = 0;
    int shown = 0;
    int hidden = 0;
};

// The program's start-up, as main() runs it, on the model at fsdPath.
int RunChild(long long spawned, const std::string& fsdPath) {
    Stopwatch watch(spawned);
    watch.Lap("process start");
    char program[] = "vantiro";
    char* arguments[] = {program, nullptr};
    int count = 1;
    WindowVoice voice("vantiro");
    Voice::Set(voice);
    ViewerApp app({fsdPath});
    QApplication application(count, arguments);
    PhaseWatch phases(watch);
    app.Run();
    return 1;  // the window closed before its first frame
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
        return RunChild(std::atoll(argv[2]), argv[3]);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const int grid = argc > 2 ? std::atoi(argv[2]) : StartupModel::gridSize;
    if (runs < 1 || grid < 2 || std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "usage: vantiro-bench-startup-phases [runs] [grid], on an X display (xvfb-run)\n");
        return 2;
    }
    const BenchFolder folder("vantiro-phases");
    if (folder.path.empty())
        return 1;
    const StartupModel model(folder.path, grid);
    // The texture is looked for in the current folder first.
    if (!model.Write() || chdir(folder.path.c_str()) != 0)
        return 1;
    return Measure(model, runs);
}
