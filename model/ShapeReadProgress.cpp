/*
 * Passes progress from a reading thread to waiting ones under one mutex. The reader's calls
 * overwrite the state, so a slow viewer skips steps, and Latest returns a copy that stays valid
 * after the lock is gone. Stopping is cooperative: the reader leaves only when it calls
 * PumpMessages or looks at the flag.
 */
#include "ShapeReadProgress.h"

void ShapeReadProgress::SetPos(int value) {
    std::lock_guard lock(mutex);
    state.position = value;
    ++state.changes;
}

// As the window's bar does it: step 1 over the range 0 .. 100, starting over past 100.
void ShapeReadProgress::StepIt() {
    std::lock_guard lock(mutex);
    state.position = state.position >= 100 ? 1 : state.position + 1;
    ++state.changes;
}

void ShapeReadProgress::SetWindowText(const std::string& text) {
    std::lock_guard lock(mutex);
    state.caption = text;
    ++state.changes;
}

void ShapeReadProgress::PumpMessages() {
    if (stopping)
        throw Stopped{};
}

void ShapeReadProgress::PlanesKnown(int count) {
    std::lock_guard lock(mutex);
    planes = count;
    changed.notify_all();
}

void ShapeReadProgress::Finish(int count) {
    std::lock_guard lock(mutex);
    planes = count;
    state.finished = true;
    ++state.changes;
    changed.notify_all();
}

void ShapeReadProgress::Stop() {
    // The flag is atomic, but without the lock a waiter between its test and its sleep would miss
    // the notification.
    std::lock_guard lock(mutex);
    stopping = true;
    changed.notify_all();
}

const std::atomic<bool>& ShapeReadProgress::StopFlag() const {
    return stopping;
}

ShapeReadProgress::State ShapeReadProgress::Latest(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, wait, [this] { return state.finished; });
    return state;
}

bool ShapeReadProgress::WaitForPlanes(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping || state.finished || planes == count; });
    // A matching count from PlanesKnown suffices before the read ends, but a stop overrides it.
    return !stopping && planes == count;
}
