// Start-up time of Vantiro against f3d on the same model of about a million textured
// triangles with a 1024 x 1024 grey texture. f3d reads the mesh as OBJ and writes one
// frame of Vantiro's window size to a file; Vantiro opens the .fsd, and its run ends when
// its first frame with the model is on screen, seen from outside through X: the window
// whose name starts with "Object " shows the texture at its centre instead of the grey
// background. The runs of the two take turns. Prints the medians and their ratio, and
// those of the peak memory (resident set) of each: Vantiro's when its first frame is
// seen, f3d's over its run. grid: points along each side of the model (708 unless given;
// 1415 for about four million triangles). Needs an X display without a window manager:
//   xvfb-run -a -s "-screen 0 1280x1024x24" vantiro-bench-startup [runs] [grid]
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchFolder.h"
#include "ChildProcess.h"
#include "RunTimes.h"
#include "StartupModel.h"
#include "XProgram.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto pollInterval = std::chrono::milliseconds(2);
constexpr auto giveUp = std::chrono::seconds(120);

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Size {
    int width = 0;
    int height = 0;
};

// What one run of a program took.
struct Run {
    double seconds = -1.0;  // negative when it failed
    double peakMegabytes = 0.0;
};

// From the start of Vantiro to its first frame with the model on screen, with the size
// of its window.
Run RunVantiro(Display* display, const std::string& fsdPath, Size& size) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = ChildProcess::Spawn({VANTIRO_PROGRAM, fsdPath});
    if (pid < 0)
        return {};
    Window window = None;
    Run run;
    int status = 0;
    while (Clock::now() - start < giveUp && waitpid(pid, &status, WNOHANG) == 0) {
        if (window == None)
            window = XProgram::FindWindow(display, "Object ");
        if (window != None && XProgram::ShowsModel(display, window)) {
            run = {SecondsSince(start), XProgram::PeakMegabytes(pid)};
            break;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    XWindowAttributes attributes;
    if (window != None && XGetWindowAttributes(display, window, &attributes))
        size = {attributes.width, attributes.height};
    if (window != None)
        XProgram::Close(display, window);
    else
        kill(pid, SIGTERM);
    XProgram::EndProcess(pid);
    return run;
}

// From the start of f3d until it has written its frame and ended.
Run RunF3d(const std::string& objPath, const std::string& outputPath, Size size) {
    const Clock::time_point start = Clock::now();
    const std::string resolution = std::to_string(size.width) + "," + std::to_string(size.height);
    const pid_t pid = ChildProcess::Spawn({"f3d", "--output", outputPath, "--resolution", resolution, objPath});
    Run run;
    if (pid < 0 || !ChildProcess::WaitForExit(pid, run.peakMegabytes) || !std::filesystem::exists(outputPath))
        return {};
    run.seconds = SecondsSince(start);
    return run;
}

int Measure(Display* display, const StartupModel& model, int runs) {
    const std::string outputPath = model.folder + "/f3d.png";
    Size size;
    // One run of each first: the window's size for f3d, and the files and libraries in
    // the page cache for both.
    if (RunVantiro(display, model.FsdPath(), size).seconds < 0 || size.width <= 0) {
        std::fprintf(stderr, "Vantiro did not show the model\n");
        return 1;
    }
    if (RunF3d(model.ObjPath(), outputPath, size).seconds < 0) {
        std::fprintf(stderr, "f3d did not write its frame: is it installed?\n");
        return 1;
    }
    std::printf("window %d x %d, %d runs each, taking turns\n", size.width, size.height, runs);
    std::vector<double> f3d, vantiro, f3dPeak, vantiroPeak;
    for (int turn = 0; turn < runs; ++turn) {
        Size ignored;
        const Run f3dRun = RunF3d(model.ObjPath(), outputPath, size);
        const Run vantiroRun = RunVantiro(display, model.FsdPath(), ignored);
        if (f3dRun.seconds < 0 || vantiroRun.seconds < 0) {
            std::fprintf(stderr, "run %d failed\n", turn + 1);
            return 1;
        }
        f3d.push_back(f3dRun.seconds);
        vantiro.push_back(vantiroRun.seconds);
        f3dPeak.push_back(f3dRun.peakMegabytes);
        vantiroPeak.push_back(vantiroRun.peakMegabytes);
    }
    RunTimes::Print("f3d", f3d);
    RunTimes::Print("Vantiro", vantiro);
    std::printf("Vantiro / f3d (medians): %.3f\n",
                RunTimes::Median(vantiro) / RunTimes::Median(f3d));
    RunTimes::Print("f3d", f3dPeak, "MB peak");
    RunTimes::Print("Vantiro", vantiroPeak, "MB peak at the first frame");
    std::printf("Vantiro / f3d peak memory (medians): %.3f\n",
                RunTimes::Median(vantiroPeak) / RunTimes::Median(f3dPeak));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const int grid = argc > 2 ? std::atoi(argv[2]) : StartupModel::gridSize;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || runs < 1 || grid < 2) {
        std::fprintf(stderr, "usage: vantiro-bench-startup [runs] [grid], on an X display (xvfb-run)\n");
        return 2;
    }
    XSetErrorHandler(XProgram::IgnoreError);
    const BenchFolder folder("vantiro-startup");
    const StartupModel model(folder.path, grid);
    int result = 1;
    if (!folder.path.empty() && model.Write()) {
        std::printf("model: %s, %.1f MB .fsd, %.1f MB .tx, %.1f MB .obj\n", model.FsdPath().c_str(),
                    std::filesystem::file_size(model.FsdPath()) / 1048576.0,
                    std::filesystem::file_size(folder.path + "/grid.tx") / 1048576.0,
                    std::filesystem::file_size(model.ObjPath()) / 1048576.0);
        // The programs look for the texture in the current folder first.
        if (chdir(folder.path.c_str()) == 0)
            result = Measure(display, model, runs);
    }
    XCloseDisplay(display);
    return result;
}
