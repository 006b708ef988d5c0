#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// Closes every message box that comes up while it lives with its OK button, keeping what
// the box showed, so that a test sees the real box and is never left waiting on one. It
// looks at every pass of an event loop: the box's own, and each pumping of messages.
class ModalCloser {
public:
    struct Box {
        std::string text;
        std::string title;
        int buttonCount;
        // The captions of the other windows on screen while the box was open.
        std::vector<std::string> windowsOnScreen;
    };

    // With echo set, each box's text is also written to stderr as "message box: <text>",
    // for death tests, whose child tells what it showed only that way.
    explicit ModalCloser(bool echo = false);

    // The boxes' texts, first box first.
    std::vector<std::string> Texts() const;

    std::vector<Box> boxes;
    // Runs while each box is open, before it is closed: a repaint meanwhile, say.
    std::function<void()> whileOpen;

private:
    void CloseOpenBox();

    QTimer timer;
    bool echo;
};
