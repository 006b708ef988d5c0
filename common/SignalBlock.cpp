#include "SignalBlock.h"

SignalBlock::SignalBlock() {
    const sigset_t termination = Termination();
    sigprocmask(SIG_BLOCK, &termination, &previous);
}

SignalBlock::~SignalBlock() {
    if (!holdOn)
        sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool SignalBlock::Pending() const {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
           sigismember(&pending, SIGHUP) == 1;
}

void SignalBlock::HoldOn() {
    holdOn = true;
}

sigset_t SignalBlock::Termination() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}
