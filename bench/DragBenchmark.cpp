// Frames a second while the model is dragged without a stop, Vantiro against f3d on the
// same model (StartupModel: the .fsd for Vantiro, the same mesh as OBJ for f3d), in
// windows of the same size, the runs of the two taking turns. The frames are counted as
// they reach the window, through the X damage extension; the drag is a left-button drag in
// a circle, a pointer step every 10 ms, sent through XTest. For Vantiro also: one full
// frame's time (the frame an expose brings), and the time from the last step of the drag
// to the last frame after it, the full one, which the view draws once the input has
// paused. grid: points along each side (1415 for about four million triangles, 2830 for
// sixteen million). Needs an X display without a window manager, Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" vantiro-bench-drag [seconds] [grid] [runs]
// and taskset -c 0,1 around it all for two cores.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchFolder.h"
#include "ChildProcess.h"
#include "FrameWatch.h"
#include "RunTimes.h"
#include "StartupModel.h"
#include "XProgram.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto giveUp = std::chrono::seconds(300);
constexpr auto step = std::chrono::milliseconds(10);
// The drag's circle, in pixels, and its steps a turn.
constexpr double radius = 60.0;
constexpr int stepsPerTurn = 100;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

struct DragRun {
    double framesPerSecond = -1.0;  // negative when the run failed
    double fullFrameMilliseconds = 0.0;
    double afterPauseMilliseconds = 0.0;
};

// One full frame: the last frame that an expose of the whole window brings.
double FullFrameMilliseconds(Display* display, Window window, FrameWatch& watch) {
    const Clock::time_point start = Clock::now();
    XClearArea(display, window, 0, 0, 0, 0, True);
    XFlush(display);
    return 1000.0 * Seconds(watch.Settle(std::chrono::seconds(3)) - start);
}

// Drags for the given seconds; the frames a second during it.
double Drag(Display* display, Window window, FrameWatch& watch, double seconds) {
    int x = 0, y = 0;
    XProgram::Centre(display, window, x, y);
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, x + static_cast<int>(radius), y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    watch.Settle(std::chrono::milliseconds(500));
    Clock::time_point last;
    const Clock::time_point start = Clock::now();
    int frames = 0;
    for (int i = 1; Seconds(Clock::now() - start) < seconds; ++i) {
        const double angle = 2.0 * M_PI * i / stepsPerTurn;
        XTestFakeMotionEvent(display, screen, x + static_cast<int>(radius * std::cos(angle)),
                             y + static_cast<int>(radius * std::sin(angle)), 0);
        XFlush(display);
        std::this_thread::sleep_until(start + i * step);
        frames += watch.Take(last);
    }
    return frames / Seconds(Clock::now() - start);
}

DragRun Run(Display* display, const std::vector<std::string>& command, const std::string& windowName,
            double seconds, bool timeFullFrame) {
    const pid_t pid = ChildProcess::Spawn(command);
    if (pid < 0)
        return {};
    const Window window = XProgram::WaitForModel(display, windowName, giveUp);
    DragRun run;
    if (window != None) {
        FrameWatch watch(display, window);
        // Time for what the program does after its first frame (Vantiro builds the copy it
        // draws while the model moves).
        std::this_thread::sleep_for(std::chrono::seconds(2));
        watch.Settle(std::chrono::seconds(1));
        if (timeFullFrame)
            run.fullFrameMilliseconds = FullFrameMilliseconds(display, window, watch);
        run.framesPerSecond = Drag(display, window, watch, seconds);
        const Clock::time_point paused = Clock::now();
        run.afterPauseMilliseconds = 1000.0 * Seconds(watch.Settle(std::chrono::seconds(5)) - paused);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        XProgram::Close(display, window);
    } else {
        kill(pid, SIGTERM);
    }
    XProgram::EndProcess(pid);
    return run;
}

int Measure(Display* display, const StartupModel& model, double seconds, int runs) {
    // Vantiro's window, with the size that f3d is given.
    const std::string resolution = "560,352";
    const std::vector<std::string> vantiro = {VANTIRO_PROGRAM, model.FsdPath()};
    const std::vector<std::string> f3d = {"f3d", "--resolution", resolution, model.ObjPath()};
    std::vector<double> vantiroRates, f3dRates, fullFrames, afterPauses;
    for (int turn = 0; turn < runs; ++turn) {
        const DragRun ours = Run(display, vantiro, "Object ", seconds, true);
        const DragRun theirs = Run(display, f3d, "F3D", seconds, false);
        if (ours.framesPerSecond < 0 || theirs.framesPerSecond < 0) {
            std::fprintf(stderr, "run %d failed: is f3d installed?\n", turn + 1);
            return 1;
        }
        vantiroRates.push_back(ours.framesPerSecond);
        f3dRates.push_back(theirs.framesPerSecond);
        fullFrames.push_back(ours.fullFrameMilliseconds);
        afterPauses.push_back(ours.afterPauseMilliseconds);
    }
    RunTimes::Print("Vantiro", vantiroRates, "frames/s dragging");
    RunTimes::Print("f3d", f3dRates, "frames/s dragging");
    RunTimes::Print("Vantiro", fullFrames, "ms a full frame (expose)");
    RunTimes::Print("Vantiro", afterPauses, "ms from the last drag step to the full frame");
    std::printf("Vantiro / f3d frames a second (medians): %.2f\n",
                RunTimes::Median(vantiroRates) / RunTimes::Median(f3dRates));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int grid = argc > 2 ? std::atoi(argv[2]) : 1415;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    Display* display = FrameWatch::OpenDisplay();
    if (display == nullptr || seconds <= 0 || grid < 2 || runs < 1) {
        std::fprintf(stderr, "usage: vantiro-bench-drag [seconds] [grid] [runs], on an X display with XTest "
                             "and DAMAGE (xvfb-run)\n");
        return 2;
    }
    const BenchFolder folder("vantiro-drag");
    const StartupModel model(folder.path, grid);
    const int result = model.WriteAndEnter() ? Measure(display, model, seconds, runs) : 1;
    XCloseDisplay(display);
    return result;
}
