#include "ConsoleVoice.h"

#include <cstdio>
#include <utility>

#include "ConsoleProgress.h"

ConsoleVoice::ConsoleVoice(std::string program) : program(std::move(program)) {}

void ConsoleVoice::Tell(const std::string& text) {
    const bool ended = !text.empty() && text.back() == '\n';
    std::fprintf(stderr, "%s%s%s%s", program.c_str(), program.empty() ? "" : ": ", text.c_str(),
                 ended ? "" : "\n");
}

std::unique_ptr<Progress> ConsoleVoice::ShowProgress() {
    return std::make_unique<ConsoleProgress>(*this);
}

void ConsoleVoice::PumpMessages() {}

int ConsoleVoice::FailureStatus() const {
    return 1;
}
