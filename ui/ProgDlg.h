#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Progress.h"

class Dialog;
class QProgressBar;

// The modeless progress window that a loader shows while it works (template 129):
// a caption that names the stage and one progress bar (control 1000).
// The object keeps every range, position, step and caption it is given; the window shows
// them at most about 60 times a second, since painting the bar at each of the hundreds of
// steps of a load costs more than the steps.
class ProgDlg : public Progress {
public:
    ProgDlg();
    ~ProgDlg();  // the window goes with the object
    ProgDlg(const ProgDlg&) = delete;
    ProgDlg& operator=(const ProgDlg&) = delete;

    // Makes the window from template 129, owned by the main window and placed at the
    // top-left corner of its client area; hidden until Show.
    void Create();
    // Shows and activates the window.
    void Show();

    // Handles every waiting event of every window, then returns; never waits.
    void PumpMessages() override;

    std::unique_ptr<Dialog> window;
    QProgressBar* progressBar = nullptr;

protected:
    // Brings the window up to date unless it was shown too recently; what is held back is
    // shown by a timer once that time has passed.
    void Refresh() override;
    void CaptionChanged() override;

private:
    using Clock = std::chrono::steady_clock;

    void ShowCaption();

    bool captionShown = true;
    // A caption was given to the window since events were last handled.
    bool captionGiven = false;
    bool refreshArmed = false;
    Clock::time_point lastShown;
    Clock::time_point lastCaption;
};
