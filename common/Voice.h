#pragma once

#include <memory>
#include <string>

class Progress;

// How the program speaks to its user: the messages of the load and the readers, and the
// progress of long work. Each program's main() makes its own and sets it before a model
// is read: windows and boxes for the viewer (WindowVoice), lines on standard error after
// the program's name for the command-line programs (ConsoleVoice).
class Voice {
public:
    virtual ~Voice() = default;

    // The text as given; returns once the user has had it (a box is dismissed).
    virtual void Tell(const std::string& text) = 0;
    // The progress of one piece of work, shown until the object goes.
    virtual std::unique_ptr<Progress> ShowProgress() = 0;
    // Handles what waits for the program (window events); never waits.
    virtual void PumpMessages() = 0;
    // Ends the process at once, nothing after it running, with the status of FailureStatus.
    [[noreturn]] void EndProcess();
    // The program's status for a failure that ends it at once.
    virtual int FailureStatus() const = 0;

    // The voice the program set; until one is set, lines on standard error without a name.
    static Voice& Program();
    static void Set(Voice& voice);

private:
    static Voice* set;
};
