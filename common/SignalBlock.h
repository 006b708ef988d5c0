#pragma once

#include <signal.h>

// Holds back the termination signals (those whose default action ends the process, but
// for the signals of a fault, which the debugger and the sanitizers take, and the
// real-time ones) for its lifetime, so that a group of renames is done or undone as one;
// what came meanwhile is delivered after.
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

    // SIGPIPE among them: a reader of standard error that has gone ends the process as
    // any of the others does.
    static constexpr int terminationSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGUSR1, SIGUSR2,
                                                 SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR};
    static sigset_t Termination();

private:
    sigset_t previous;
    bool holdOn = false;
};
