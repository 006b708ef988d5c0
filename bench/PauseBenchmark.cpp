// From the pause to the full frame: how long after the last input of a move Vantiro's full
// frame reaches the window, against the same full frame drawn at once, unsliced, on the
// same window at the same camera, measured in the same run. The viewer runs in this
// process, started as its main() starts it, on the model of the start-up benchmarks
// (StartupModel); a thread of the benchmark sends the input through XTest and sees the
// frames reach the window through X damage, as the other benchmarks see them from outside.
//
// Each trial moves the model with a wheel notch, or with a drag whose button stays down,
// so that the full frame comes once the input has paused, drawn in slices between which
// the input is handled; the time runs from the last input sent to the last frame to reach
// the window, the full one. Then the user-interface thread draws the same frame at once,
// at that camera: the frame of SlicedFrame drawn in one slice, with nothing between its
// parts (the axes are flushed on their own first, a few lines), timed from the request to
// its damage the same way. The frames at once and the moves alternate, each pair at one
// camera, so that a machine that slows down or speeds up weighs on both sides alike.
// The frame at once is drawn on the window rather than taken as the slices' summed
// drawing time: that sum leaves out what slicing costs between the slices (the event
// loop's turns, the context made current again), which is part of what is asked here. The
// sum is printed too, to tell that cost apart from the slices' own.
//
// Prints, for each model and input, the ratio of each trial and its median, and the times
// of each trial and their medians (vantiro-bench-answer tells how soon the copy answers
// the input meanwhile). grid:
// points along each side, 1415 (about four million triangles) and 2830 (sixteen million)
// unless given. Needs an X display without a window manager, Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" vantiro-bench-pause [trials] [grid...]
// and taskset -c 0,1 around it all for two cores.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "Processors.h"
#include "RunTimes.h"
#include "SlicedFrame.h"
#include "StartupModel.h"
#include "ViewerApp.h"
#include "ViewerDlg.h"
#include "WindowVoice.h"

// Xlib's macros (None, Bool, Status) come after Qt's headers, which use those names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "FrameWatch.h"
#include "XProgram.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto giveUp = std::chrono::seconds(300);

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Runs call on the user-interface thread, with the main window, and waits for it.
void OnViewer(const std::function<void(ViewerDlg&)>& call) {
    QMetaObject::invokeMethod(
        qApp, [&] { call(*static_cast<ViewerDlg*>(Dialog::MainWindow())); }, Qt::BlockingQueuedConnection);
}

// The full frame is on the window and nothing is under way: no slice is due, the last frame
// drew the whole shape and a shape drawn in slices has its copy.
bool AtRest() {
    bool rest = false;
    OnViewer([&](ViewerDlg& viewer) {
        rest = (viewer.budget.Simplified() != nullptr || !FrameBudget::DrawsInSlices(viewer.shape)) &&
               !viewer.fullFrame.Running() && !viewer.budget.LastFrameSimplified();
    });
    return rest;
}

// A move of the model, the trial's number telling its way: even ones forth, odd ones back.
struct Move {
    const char* name;
    std::function<void(Display*, int x, int y, int trial)> send;
    // After the full frame is on the window.
    std::function<void(Display*)> end;
};

// A notch of the wheel.
void Wheel(Display* display, int, int, int trial) {
    const unsigned button = trial % 2 == 0 ? 4 : 5;
    XTestFakeButtonEvent(display, button, True, 0);
    XTestFakeButtonEvent(display, button, False, 0);
    XFlush(display);
}

// A left drag from the window's centre of three steps of 10 pixels, 10 ms apart, the
// button left down.
void Drag(Display* display, int x, int y, int trial) {
    const int screen = DefaultScreen(display);
    const int way = trial % 2 == 0 ? 10 : -10;
    XTestFakeMotionEvent(display, screen, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    for (int step = 1; step <= 3; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XTestFakeMotionEvent(display, screen, x + way * step, y, 0);
        XFlush(display);
    }
}

void ReleaseDrag(Display* display) {
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

const std::vector<Move> moves = {
    {"wheel", Wheel, [](Display*) {}},
    {"drag, button held", Drag, ReleaseDrag},
};

// Figures of a model's trials, by input and by what was measured.
using Figures = std::map<std::string, std::map<std::string, std::vector<double>>>;

// The display, the centre of the viewer's window on it and the frames that reach the window.
struct Watched {
    Display* display;
    int x = 0, y = 0;
    FrameWatch& watch;
    Clock::duration quiet;
};

// Milliseconds from the request to the damage of the frame drawn at once.
double AtOnce(Watched& on) {
    Clock::time_point ignored;
    on.watch.Take(ignored);
    const Clock::time_point asked = Clock::now();
    OnViewer([](ViewerDlg& viewer) {
        SlicedFrame whole;
        whole.Start(viewer.view, viewer.shape, viewer.displayFlags);
        whole.Continue(std::numeric_limits<double>::infinity());
    });
    return Milliseconds(on.watch.Next(on.quiet) - asked);
}

// One trial of the move: false when the last frame was not the full one.
bool Trial(Watched& on, const Move& move, int trial, std::map<std::string, std::vector<double>>& figures) {
    Clock::time_point ignored;
    on.watch.Take(ignored);
    move.send(on.display, on.x, on.y, trial);
    const Clock::time_point sent = Clock::now();
    const double sliced = Milliseconds(on.watch.Settle(on.quiet) - sent);
    double drawn = 0.0;
    OnViewer([&](ViewerDlg& viewer) { drawn = viewer.fullFrame.Milliseconds(); });
    const bool whole = AtRest();
    const double once = AtOnce(on);
    move.end(on.display);
    on.watch.Settle(on.quiet);
    figures["last input to the full frame, ms"].push_back(sliced);
    figures["slices' summed drawing, ms"].push_back(drawn);
    figures["the frame at once, ms"].push_back(once);
    figures["ratio: last input to full / at once"].push_back(sliced / once);
    return whole;
}

// Every move, trials times, on the viewer's window once it shows the model and its copy
// is built; then closes the window, which ends the viewer's run.
bool Measure(int trials, Figures& figures) {
    Display* display = FrameWatch::OpenDisplay();
    const Window window = XProgram::WaitForModel(display, "Object ", giveUp);
    bool measured = window != None;
    const Clock::time_point start = Clock::now();
    while (measured && !AtRest() && Clock::now() - start < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (measured) {
        FrameWatch watch(display, window);
        Watched on{display, 0, 0, watch, std::chrono::seconds(5)};
        XProgram::Centre(display, window, on.x, on.y);
        XTestFakeMotionEvent(display, DefaultScreen(display), on.x, on.y, 0);
        watch.Settle(std::chrono::seconds(1));
        // Longer than any pause between the frames of a move: the copy's answer, the pause
        // and the sliced frame of up to twice the frame at once.
        const double once = AtOnce(on);
        on.quiet = std::chrono::milliseconds(static_cast<int>(2 * once) + 300);
        for (const Move& move : moves)
            for (int trial = 0; trial < trials && measured; ++trial)
                measured = Trial(on, move, trial, figures[move.name]);
    }
    XCloseDisplay(display);
    QMetaObject::invokeMethod(qApp, [] {
        if (QWidget* viewer = Dialog::MainWindow())
            viewer->close();
    });
    return measured;
}

// The viewer on the model of grid points a side, measured from another thread.
bool MeasureModel(int grid, int trials) {
    const BenchFolder folder("vantiro-pause");
    const StartupModel model(folder.path, grid);
    if (!model.WriteAndEnter())
        return false;
    Figures figures;
    bool measured = false;
    ViewerApp app({model.FsdPath()});
    std::thread driver([&] { measured = Measure(trials, figures); });
    app.Run();
    driver.join();
    std::printf("grid %d (%lld triangles)\n", grid, 2LL * (grid - 1) * (grid - 1));
    for (const auto& [move, measures] : figures) {
        std::printf(" %s\n", move.c_str());
        for (const auto& [what, values] : measures)
            RunTimes::Print(("  " + what).c_str(), values, "");
    }
    if (!measured)
        std::fprintf(stderr, "grid %d: the model did not come to rest with its full frame\n", grid);
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 7;
    std::vector<int> grids;
    for (int i = 2; i < argc; ++i)
        grids.push_back(std::atoi(argv[i]));
    if (grids.empty())
        grids = {1415, 2830};
    Display* display = FrameWatch::OpenDisplay();
    if (display == nullptr || trials < 1) {
        std::fprintf(stderr,
                     "usage: vantiro-bench-pause [trials] [grid...], on an X display with XTest "
                     "and DAMAGE (xvfb-run)\n");
        return 2;
    }
    XCloseDisplay(display);
    Processors::ShareMallocArenas();
    WindowVoice voice("vantiro");
    Voice::Set(voice);
    int count = 1;
    QApplication application(count, argv);
    QApplication::setApplicationName(QStringLiteral("vantiro"));
    bool measured = true;
    for (int grid : grids)
        measured = grid >= 2 && MeasureModel(grid, trials) && measured;
    return measured ? 0 : 1;
}
