#pragma once

#include <string>

#include "Voice.h"

// The voice of a command-line program: every message a line on standard error after the
// program's name, progress as lines there too (ConsoleProgress), and status 1 for an end.
class ConsoleVoice : public Voice {
public:
    // program: the name that starts each line; none when empty.
    explicit ConsoleVoice(std::string program);

    // The text and a line end, unless it ends with one.
    void Tell(const std::string& text) override;
    std::unique_ptr<Progress> ShowProgress() override;
    // Nothing waits: the program has no windows.
    void PumpMessages() override;
    // 1, the status of every failure of a command-line program.
    int FailureStatus() const override;

private:
    const std::string program;
};
