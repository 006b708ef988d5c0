// Input to frame: how soon Vantiro answers each input with a frame, and how soon its full
// frame follows, on a model at rest and just after the release of a drag (while the full
// frame that the release asks for is drawn), taking turns with f3d for the inputs it has
// too (a drag, a wheel turn, a resize), on the same model (StartupModel: the .fsd for
// Vantiro, the same mesh as OBJ for f3d) in windows of the same size. The input is sent
// through XTest; the frames are counted as they reach the window, through X damage.
// grid: points along each side (1415 for about four million triangles, 2830 for sixteen
// million). Needs an X display without a window manager, Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" vantiro-bench-answer [grid] [runs] [input]
// (input: only the inputs whose names hold it, as "wheel" or "F")
// and taskset -c 0,1 around it all for two cores.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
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
// After the release of a drag, the next input comes this much later, while the full frame
// that the release asks for is drawn.
constexpr auto afterRelease = std::chrono::milliseconds(100);

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Input {
    const char* name;
    bool f3dHasIt;
    std::function<void(Display*, Window)> send;
};

void Key(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
}

void Button(Display* display, unsigned button) {
    XTestFakeButtonEvent(display, button, True, 0);
    XTestFakeButtonEvent(display, button, False, 0);
    XFlush(display);
}

// A short left drag from the window's centre, 30 pixels to the right in three steps.
void Drag(Display* display, Window window) {
    int x = 0, y = 0;
    XProgram::Centre(display, window, x, y);
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    for (int step = 1; step <= 3; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XTestFakeMotionEvent(display, screen, x + 10 * step, y, 0);
        XFlush(display);
    }
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

// The window's size while it is measured; the resizes take it to a smaller one and back.
constexpr int windowWidth = 560, windowHeight = 352;

void Resize(Display* display, Window window, int width, int height) {
    XResizeWindow(display, window, width, height);
    XFlush(display);
}

void ToggleSize(Display* display, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const bool full = attributes.width == windowWidth;
    Resize(display, window, full ? windowWidth - 80 : windowWidth, full ? windowHeight - 52 : windowHeight);
}

// Each is sent twice in a run, at rest and after a release, the second undoing the first
// where it switches.
const std::vector<Input> inputs = {
    {"drag", true, Drag},
    {"wheel", true, [](Display* d, Window) { Button(d, 4); }},
    {"resize", true, ToggleSize},
    {"F2", false, [](Display* d, Window) { Key(d, XK_F2); }},
    {"F3", false, [](Display* d, Window) { Key(d, XK_F3); }},
    {"F4", false, [](Display* d, Window) { Key(d, XK_F4); }},
    {"F5", false, [](Display* d, Window) { Key(d, XK_F5); }},
    {"F7", false, [](Display* d, Window) { Key(d, XK_F7); }},
    {"Home", false, [](Display* d, Window) { Key(d, XK_Home); }},
};

// Milliseconds from an input to the first frame after it and to the last.
struct Answer {
    double first = 0.0;
    double last = 0.0;
};

// Sends the input, then waits for its frames until none came for quiet.
Answer Measure(Display* display, Window window, FrameWatch& watch, const Input& input, Clock::duration quiet) {
    // Frames of what came before are not the answer.
    Clock::time_point before;
    watch.Take(before);
    const Clock::time_point sent = Clock::now();
    input.send(display, window);
    Answer answer;
    answer.first = Milliseconds(watch.Next(quiet) - sent);
    answer.last = Milliseconds(watch.Settle(quiet) - sent);
    return answer;
}

// Figures of all runs, by input and by what was measured.
using Figures = std::map<std::string, std::map<std::string, std::vector<double>>>;

// One run of a program: every input it has, at rest and just after a release.
bool Run(Display* display, const std::vector<std::string>& command, const std::string& windowName,
         bool vantiro, const std::string& only, Figures& figures) {
    const pid_t pid = ChildProcess::Spawn(command);
    if (pid < 0)
        return false;
    const Window window = XProgram::WaitForModel(display, windowName, giveUp);
    if (window != None) {
        int x = 0, y = 0;
        XProgram::Centre(display, window, x, y);
        // The keys go to the window under the pointer.
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
        FrameWatch watch(display, window);
        // Time for what the program does after its first frame (Vantiro builds the copy it
        // draws while the model moves).
        std::this_thread::sleep_for(std::chrono::seconds(3));
        watch.Settle(std::chrono::seconds(1));
        const Clock::time_point exposed = Clock::now();
        XClearArea(display, window, 0, 0, 0, 0, True);
        XFlush(display);
        const double full = Milliseconds(watch.Settle(std::chrono::seconds(5)) - exposed);
        // Longer than a full frame of outlines or wireframe, which take longer than planes.
        const auto quiet = std::chrono::milliseconds(static_cast<int>(5 * full) + 300);
        const std::string program = vantiro ? "Vantiro" : "f3d";
        figures["full frame (expose)"][program + " ms"].push_back(full);
        for (const Input& input : inputs) {
            if ((!vantiro && !input.f3dHasIt) || std::string(input.name).find(only) == std::string::npos)
                continue;
            watch.Settle(quiet);
            const Answer rest = Measure(display, window, watch, input, quiet);
            figures[input.name][program + " at rest: first frame ms"].push_back(rest.first);
            figures[input.name][program + " at rest: full frame ms"].push_back(rest.last);
            Drag(display, window);
            std::this_thread::sleep_for(afterRelease);
            const Answer after = Measure(display, window, watch, input, quiet);
            figures[input.name][program + " after a release: first frame ms"].push_back(after.first);
            figures[input.name][program + " after a release: full frame ms"].push_back(after.last);
        }
        Resize(display, window, windowWidth, windowHeight);
        XProgram::Close(display, window);
    } else {
        kill(pid, SIGTERM);
    }
    XProgram::EndProcess(pid);
    return window != None;
}

int MeasureAll(Display* display, const StartupModel& model, int runs, const std::string& only) {
    const std::vector<std::string> vantiro = {VANTIRO_PROGRAM, model.FsdPath()};
    const std::string resolution = std::to_string(windowWidth) + "," + std::to_string(windowHeight);
    const std::vector<std::string> f3d = {"f3d", "--resolution", resolution, model.ObjPath()};
    Figures figures;
    for (int turn = 0; turn < runs; ++turn)
        if (!Run(display, vantiro, "Object ", true, only, figures) ||
            !Run(display, f3d, "F3D", false, only, figures)) {
            std::fprintf(stderr, "run %d failed: is f3d installed?\n", turn + 1);
            return 1;
        }
    for (const auto& [input, measured] : figures) {
        std::printf("%s\n", input.c_str());
        for (const auto& [what, values] : measured)
            RunTimes::Print(("  " + what).c_str(), values, "");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int grid = argc > 1 ? std::atoi(argv[1]) : 1415;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    // Only the inputs whose names hold this.
    const std::string only = argc > 3 ? argv[3] : "";
    Display* display = FrameWatch::OpenDisplay();
    if (display == nullptr || grid < 2 || runs < 1) {
        std::fprintf(stderr, "usage: vantiro-bench-answer [grid] [runs] [input], on an X display with XTest "
                             "and DAMAGE (xvfb-run)\n");
        return 2;
    }
    const BenchFolder folder("vantiro-answer");
    const StartupModel model(folder.path, grid);
    const int result = model.WriteAndEnter() ? MeasureAll(display, model, runs, only) : 1;
    XCloseDisplay(display);
    return result;
}
