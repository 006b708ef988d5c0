#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// Records every caption a progress window takes, at the moment it is set, and closes
// every message box that comes up, keeping its text and the captions of the windows
// that were on screen with it. No test is left waiting on a box.
class LoadWatcher : public QObject {
public:
    struct Caption {
        std::string text;
        int maximum;   // of the window's bar; -1 while it has none
        int position;
    };
    struct Box {
        std::string text;
        std::vector<std::string> windowsOnScreen;
    };

    LoadWatcher();
    ~LoadWatcher() override;

    std::vector<Caption> captions;
    std::vector<Box> boxes;
    // Runs while each box is open, before it is closed: a repaint meanwhile, say.
    std::function<void()> whileBoxOpen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseBox();

    QTimer timer;
};
