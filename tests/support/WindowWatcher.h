#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ModalCloser.h"

// Watches the windows while it lives, two ways: each time events are handled (a
// zero-interval timer) it records every change of caption or bar position of a visible
// progress window; and it records every caption a window takes at the moment it is set,
// so that stages which handle no events show too. Every message box is recorded and
// closed, so that no test is left waiting on one.
class WindowWatcher : public QObject {
public:
    // A progress window as seen at one look.
    struct Sample {
        std::string caption;
        int position;
        bool operator==(const Sample&) const = default;
    };
    // A caption as it was set.
    struct Caption {
        std::string text;
        int maximum;   // of the window's bar; -1 while it has none
        int position;
    };

    // With echo set, each box's text is also written to stderr (for death tests).
    explicit WindowWatcher(bool echo = false);
    ~WindowWatcher() override;

    std::vector<Sample> samples;
    std::vector<Caption> captions;
    ModalCloser closer;
    // Called at each look, for checks of the state seen by other windows meanwhile.
    std::function<void()> onLook;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Look();

    QTimer timer;
};
