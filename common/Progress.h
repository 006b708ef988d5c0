#pragma once

#include <string>

// The progress of one piece of work as a progress bar takes it: a range, a position in it,
// a step, and a caption that names the stage. How it is shown (a window, lines on
// standard error) is the derived class's; the program's Voice makes the one it shows.
class Progress {
public:
    virtual ~Progress() = default;

    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    void SetStep(int step);
    // Advances by the step; past the maximum the bar starts over from the minimum.
    void StepIt();
    void SetWindowText(const std::string& text);
    // Shows what was held back and handles every waiting event; never waits.
    virtual void PumpMessages() = 0;

    int GetPos() const;
    std::string GetWindowText() const;

protected:
    // The range or the position changed.
    virtual void Refresh() = 0;
    // The caption changed.
    virtual void CaptionChanged() = 0;

    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int step = 10;
    std::string caption;
};
