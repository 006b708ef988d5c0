#pragma once

#include <memory>
#include <string>

class Dialog;
class QProgressBar;

// The modeless progress window that a loader shows while it works (template 129):
// a caption that names the stage and one progress bar (control 1000).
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
    int step = 10;
};
