#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>

// The frames that reach one window, told by its damage (the X DAMAGE extension).
class FrameWatch {
public:
    using Clock = std::chrono::steady_clock;

    // The display, when it has the XTest extension, to send input, and DAMAGE, with
    // XProgram::IgnoreError as its error handler; else null.
    static Display* OpenDisplay();

    FrameWatch(Display* display, Window window);
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // The frames that came since the last call; last gets the time of the latest.
    int Take(Clock::time_point& last);
    // Waits until no frame came for quiet; the time of the last one that came, or of the
    // call when none did.
    Clock::time_point Settle(Clock::duration quiet);
    // Waits up to limit for a frame; its time, or the time of the call when none came.
    Clock::time_point Next(Clock::duration limit);

private:
    Display* display;
    Damage damage;
    int eventBase = 0;
};
