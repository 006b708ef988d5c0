/*
 * Turns each change of position or caption into a line for the voice, unless the time check in
 * Report drops it.
 */
#include "ConsoleProgress.h"

#include <string>

#include "Voice.h"

namespace {
constexpr auto interval = std::chrono::milliseconds(500);
}  // namespace

ConsoleProgress::ConsoleProgress(Voice& voice) : voice(voice), created(Clock::now()) {}

void ConsoleProgress::PumpMessages() {}

void ConsoleProgress::Refresh() {
    Report();
}

void ConsoleProgress::CaptionChanged() {
    Report();
}

void ConsoleProgress::Report() {
    const Clock::time_point now = Clock::now();
    if (now - created < interval || now - lastShown < interval || caption.empty())
        return;
    lastShown = now;
    const int span = maximum - minimum;
    // Multiplied before the integer division, which would otherwise give 0 until the end: 30
    // between 20 and 60 gives 1000 / 40 = 25.
    const int percent = span > 0 ? 100 * (position - minimum) / span : 0;
    voice.Tell(caption + " " + std::to_string(percent) + "%");
}
