#pragma once

#include <string>

#include "ConsoleVoice.h"
#include "Voice.h"

// The viewer's voice: message boxes, each also told on standard error as one line after
// the program's name, for a start from a terminal or a script; progress windows (ProgDlg).
class WindowVoice : public Voice {
public:
    // program: the name that starts each line on standard error.
    explicit WindowVoice(std::string program);

    // The box keeps the text as it is; its line shows the control characters as '?' and
    // ends where the text's line end was.
    void Tell(const std::string& text) override;
    std::unique_ptr<Progress> ShowProgress() override;
    void PumpMessages() override;
    // 255, as the viewer ends with "Low memory!".
    int FailureStatus() const override;

private:
    ConsoleVoice console;
};
