/*
 * Sends each message to standard error and a modal box, and gives loaders a progress window
 * already shown.
 */
#include "WindowVoice.h"

#include <utility>

#include "ProgDlg.h"
#include "WindowServices.h"

WindowVoice::WindowVoice(std::string program) : console(std::move(program)) {}

void WindowVoice::Tell(const std::string& text) {
    // Written first, since the box holds the call until the user dismisses it.
    console.Tell(text);
    WindowServices::MessageBox(text);
}

std::unique_ptr<Progress> WindowVoice::ShowProgress() {
    auto progress = std::make_unique<ProgDlg>();
    // Show does nothing before Create has made the window.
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
