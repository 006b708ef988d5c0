#include "WindowVoice.h"

#include <utility>

#include "ProgDlg.h"
#include "WindowServices.h"

namespace {

// The text as one line for a terminal: without the line end it may have, and with every
// other control character (a line break or an escape sequence in a file name) shown as '?'.
std::string OneLine(const std::string& text) {
    std::string line = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return line;
}

}  // namespace

WindowVoice::WindowVoice(std::string program) : console(std::move(program)) {}

void WindowVoice::Tell(const std::string& text) {
    console.Tell(OneLine(text));
    WindowServices::MessageBox(text);
}

std::unique_ptr<Progress> WindowVoice::ShowProgress() {
    auto progress = std::make_unique<ProgDlg>();
    progress->Create();
    progress->Show();
    return progress;
}

void WindowVoice::PumpMessages() {
    WindowServices::PumpMessages();
}

int WindowVoice::FailureStatus() const {
    return 255;
}
