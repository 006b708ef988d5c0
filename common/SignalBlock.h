#pragma once

#include <signal.h>

// Holds back the termination signals (SIGINT, SIGTERM, SIGHUP) for its lifetime, so that
// a group of renames is done or undone as one; what came meanwhile is delivered after.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

    // Whether a termination signal came while held back.
    bool Pending() const;
    // The signals stay held back after the object, to the end of the process.
    void HoldOn();

    // SIGINT, SIGTERM and SIGHUP.
    static constexpr int terminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static sigset_t Termination();

private:
    sigset_t previous;
    bool holdOn = false;
};
