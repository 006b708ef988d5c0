#pragma once

#include <chrono>

#include "Progress.h"

class Voice;

// Progress told as lines, "caption percent%", at most two a second, and none for work that
// is over within its first half second.
class ConsoleProgress : public Progress {
public:
    // voice: where the lines are told.
    explicit ConsoleProgress(Voice& voice);

    // Nothing waits: the program has no windows.
    void PumpMessages() override;

protected:
    void Refresh() override;
    void CaptionChanged() override;

private:
    using Clock = std::chrono::steady_clock;

    void Report();

    Voice& voice;
    const Clock::time_point created;
    Clock::time_point lastShown;
};
