#include "ConsoleVoice.h"

#include <cstdio>
#include <utility>

#include "ConsoleProgress.h"

ConsoleVoice::ConsoleVoice(std::string program) : program(std::move(program)) {}

// One line for a terminal: without the line end the text may have, and with every other
// control character (a line break or an escape sequence in a file name) shown as '?'.
void ConsoleVoice::Tell(const std::string& text) {
    std::string line = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    std::fprintf(stderr, "%s%s%s\n", program.c_str(), program.empty() ? "" : ": ", line.c_str());
}

std::unique_ptr<Progress> ConsoleVoice::ShowProgress() {
    return std::make_unique<ConsoleProgress>(*this);
}

void ConsoleVoice::PumpMessages() {}

int ConsoleVoice::FailureStatus() const {
    return 1;
}
