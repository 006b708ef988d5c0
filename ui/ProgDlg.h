#pragma once

#include <chrono>
#include <memory>
#include <string>

class Dialog;
class QProgressBar;

// The modeless progress window that a loader shows while it works (template 129):
// a caption that names the stage and one progress bar (control 1000).
// The object keeps every range, position, step and caption it is given; the window shows
// them at most about 60 times a second, since painting the bar at each of the hundreds of
// steps of a load costs more than the steps. In a program without windows (no
// QApplication), the stage and position of a long load are written to standard error.
// The header is free of Qt so that the readers compile without it.
class ProgDlg {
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

    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    void SetStep(int step);
    // Advances by the step; past the maximum the bar starts over from the minimum.
    void StepIt();
    void SetWindowText(const std::string& text);
    // Handles every waiting event of every window, then returns; never waits.
    void PumpMessages();

    int GetPos() const;
    std::string GetWindowText() const;

    std::unique_ptr<Dialog> window;
    QProgressBar* progressBar = nullptr;

private:
    using Clock = std::chrono::steady_clock;

    // Brings the window (or the console) up to date unless it was shown too recently;
    // what is held back is shown by a timer once that time has passed.
    void Refresh();
    void ShowCaption();
    void ReportOnConsole();

    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int step = 10;
    std::string caption;
    bool captionShown = true;
    // A caption was given to the window since events were last handled.
    bool captionGiven = false;
    bool refreshArmed = false;
    Clock::time_point created;
    Clock::time_point lastShown;
    Clock::time_point lastCaption;
};
