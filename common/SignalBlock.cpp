/*
 * Blocks the termination signals on construction and puts the saved mask back on destruction,
 * unless HoldOn came first.
 */
#include "SignalBlock.h"

SignalBlock::SignalBlock() {
    const sigset_t termination = Termination();
    // Saving the whole mask lets blocks nest: an inner one's end leaves the outer's signals held.
    sigprocmask(SIG_BLOCK, &termination, &previous);
}

SignalBlock::~SignalBlock() {
    if (!holdOn)
        sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool SignalBlock::Pending() const {
    sigset_t pending;
    sigpending(&pending);
    for (const int signal : terminationSignals)
        if (sigismember(&pending, signal) == 1)
            return true;
    return false;
}

void SignalBlock::HoldOn() {
    holdOn = true;
}

sigset_t SignalBlock::Termination() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : terminationSignals)
        sigaddset(&set, signal);
    return set;
}
