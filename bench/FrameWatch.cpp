/*
 * Counts and times the damage events of one window. Settle and Next both poll Take about once a
 * millisecond, and Take empties the connection's event queue, dropping events of other types. A
 * frame's time is therefore when its event was read here, not when the server drew it.
 */
#include "FrameWatch.h"

#include <X11/extensions/XTest.h>
#include <thread>

#include "XProgram.h"

Display* FrameWatch::OpenDisplay() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor) &&
        XDamageQueryExtension(display, &event, &error)) {
        XSetErrorHandler(XProgram::IgnoreError);
        return display;
    }
    if (display != nullptr)
        XCloseDisplay(display);
    return nullptr;
}

FrameWatch::FrameWatch(Display* display, Window window) : display(display) {
    int error = 0;
    XDamageQueryExtension(display, &eventBase, &error);
    damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XFlush(display);
}

FrameWatch::~FrameWatch() {
    XDamageDestroy(display, damage);
}

int FrameWatch::Take(Clock::time_point& last) {
    int frames = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify)
            continue;
        // Non-empty reporting sends an event only when the damage goes from empty to non-empty, so
        // without emptying it here no later frame would be reported.
        XDamageSubtract(display, damage, None, None);
        ++frames;
        last = Clock::now();
    }
    return frames;
}

FrameWatch::Clock::time_point FrameWatch::Settle(Clock::duration quiet) {
    Clock::time_point last = Clock::now();
    while (Clock::now() - last < quiet) {
        Take(last);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return last;
}

FrameWatch::Clock::time_point FrameWatch::Next(Clock::duration limit) {
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    // Take runs before the time check, so even a limit of zero looks at the queue once.
    while (Take(last) == 0 && Clock::now() - start < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return last;
}
