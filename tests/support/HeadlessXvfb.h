#pragma once

#include <QProcess>
#include <QString>

#include "ScratchFolder.h"

// An X server of the test's own (Xvfb with one 1280 x 1024 screen of 24 bits), running
// while the object lives, so that tests which use a whole display can run side by side.
// It picks a free display number itself, listens on its local socket only and lets in only
// clients that have its cookie.
class HeadlessXvfb {
public:
    HeadlessXvfb();
    ~HeadlessXvfb();

    // True once clients can connect.
    bool Running() const;
    // The environment that makes this process, and the programs it starts, use it.
    void Export() const;

    // ":N", once it runs.
    QString display;

private:
    ScratchFolder folder;
    QProcess xvfb;
};
