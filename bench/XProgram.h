#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// The programs that the benchmarks start and watch through X: processes and their
// top-level windows.
class XProgram {
public:
    // Waits a while for the process to end, then kills it.
    static void EndProcess(pid_t pid);
    // The peak resident set of a running process so far, in MB; 0 when it cannot be read.
    static double PeakMegabytes(pid_t pid);
    // Windows that are gone between two requests give errors that do not matter here.
    static int IgnoreError(Display*, XErrorEvent*);
    static std::string WindowName(Display* display, Window window);
    // The top-level window whose name starts with prefix, or None.
    static Window FindWindow(Display* display, const std::string& prefix);
    // Whether the window is on screen with a grey of the model's texture at its centre (as
    // Vantiro shows it, or f3d lighter): not either's background, nor what the window
    // shows before its first frame.
    static bool ShowsModel(Display* display, Window window);
    // The window's centre on the screen.
    static void Centre(Display* display, Window window, int& x, int& y);
    // Waits up to giveUp for the top-level window whose name starts with prefix to show
    // the model (ShowsModel); the window, or None.
    static Window WaitForModel(Display* display, const std::string& prefix, std::chrono::seconds giveUp);
    // Asks the window to close, as a window manager does.
    static void Close(Display* display, Window window);
};
