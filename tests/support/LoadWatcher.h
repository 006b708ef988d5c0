#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "ModalCloser.h"

// Records every caption a progress window takes, at the moment it is set. Every message
// box is recorded and closed, so that no test is left waiting on one.
class LoadWatcher : public QObject {
public:
    struct Caption {
        std::string text;
        int maximum;   // of the window's bar; -1 while it has none
        int position;
    };

    LoadWatcher();
    ~LoadWatcher() override;

    std::vector<Caption> captions;
    ModalCloser closer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
