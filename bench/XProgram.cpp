/*
 * Watches and ends another program from outside, through the X server and /proc. A window is found
 * by the start of its name, then the pixel at its centre is polled until it has a grey of the
 * model's texture. Peak memory has to be read while the process still runs; after that Close asks
 * the window to go and EndProcess waits for the process. The functions keep no state between
 * calls.
 */
#include "XProgram.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "StartupModel.h"

namespace {

using Clock = std::chrono::steady_clock;

// As levels these are 128 and 51, both inside the 34 to 220 that ShowsModel accepts, so it has to
// rule them out by value.
constexpr unsigned long background = 0x808080;
constexpr unsigned long f3dBackground = 0x333333;
constexpr auto pollInterval = std::chrono::milliseconds(2);

}  // namespace

// Reads the kernel's high-water mark of resident memory, given in kB: "VmHWM: 204800 kB" gives
// 200.0. Returns 0 when the process or the line is gone.
double XProgram::PeakMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Polls for up to 10 seconds, then kills the process and reaps it. If it was reaped before,
// waitpid returns -1 and the loop ends at once.
void XProgram::EndProcess(pid_t pid) {
    const Clock::time_point start = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - start > std::chrono::seconds(10)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

// Xlib's default handler ends the process on an error, and a watched window can vanish between two
// calls. With this one installed, the calls report failure by their results.
int XProgram::IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

std::string XProgram::WindowName(Display* display, Window window) {
    const Atom properties[] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (Atom property : properties) {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) != Success || data == nullptr)
            continue;
        const std::string name(reinterpret_cast<const char*>(data), count);
        XFree(data);
        if (!name.empty())
            return name;
    }
    return {};
}

// Looks only at direct children of the root window; a window manager that puts windows into frames
// would hide the program's own window from this search.
Window XProgram::FindWindow(Display* display, const std::string& prefix) {
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i)
        if (WindowName(display, children[i]).rfind(prefix, 0) == 0)
            found = children[i];
    if (children != nullptr)
        XFree(children);
    return found;
}

bool XProgram::ShowsModel(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    // Drops the bits above the 24 of colour, which would upset the comparisons below.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    const unsigned long level = pixel & 0xff;
    const bool grey = pixel == level * 0x010101;
    // f3d shows the texture up to twice as light.
    return pixel != background && pixel != f3dBackground && grey && level >= StartupModel::darkest &&
           level <= 2 * StartupModel::lightest;
}

Window XProgram::WaitForModel(Display* display, const std::string& prefix, std::chrono::seconds giveUp) {
    const Clock::time_point start = Clock::now();
    Window window = None;
    while (Clock::now() - start < giveUp) {
        if (window == None)
            window = FindWindow(display, prefix);
        if (window != None && ShowsModel(display, window))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return None;
}

void XProgram::Centre(Display* display, Window window, int& x, int& y) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
}

void XProgram::Close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Sends the buffered request now, as the caller may go on to wait for the process without
    // another X call.
    XFlush(display);
}
