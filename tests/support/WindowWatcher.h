#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ModalCloser.h"

// Looks at the windows each time events are handled (a zero-interval timer): records
// every change of caption or bar position of a visible progress window. Every message box
// is recorded and closed, so that no test is left waiting on one.
class WindowWatcher {
public:
    struct Sample {
        std::string caption;
        int position;
        bool operator==(const Sample&) const = default;
    };

    // With echo set, each box's text is also written to stderr (for death tests).
    explicit WindowWatcher(bool echo = false);

    std::vector<Sample> samples;
    ModalCloser closer;
    // Called at each look, for checks of the state seen by other windows meanwhile.
    std::function<void()> onLook;

private:
    void Look();

    QTimer timer;
};
