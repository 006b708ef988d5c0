#pragma once

#include <QProcess>
#include <QRgb>
#include <QString>

#include "ScratchFolder.h"

// A headless Wayland compositor of the test's own (weston with its software renderer),
// running while the object lives. Screenshots are read back from it.
class HeadlessWeston {
public:
    // scale: device pixels per logical pixel of its screen.
    explicit HeadlessWeston(int scale = 1);
    ~HeadlessWeston();

    // True once clients can connect.
    bool Running() const;
    // The environment that makes Qt programs show on it.
    void Export() const;
    // The composed screen, taken with weston's screenshooter, as PNG bytes.
    QByteArray Screenshot() const;

    // The colour of its screen where no window is.
    static constexpr QRgb background = 0xff403020;

    const QString socket;

private:
    ScratchFolder runtimeDir;
    QProcess weston;
};
