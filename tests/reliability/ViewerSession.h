#pragma once

#include <QObject>
#include <QRgb>
#include <memory>
#include <string>
#include <vector>

#include "ShownViewer.h"

// The real main window as the program runs it, shown with the model of its command line:
// drops, keys and mouse moves are delivered to it, and every caption it takes from then on
// is recorded.
class ViewerSession : public QObject, public ShownViewer {
public:
    explicit ViewerSession(const std::string& model, bool echo = false);

    // Delivers the files to the view as one drop and returns once all of them are loaded:
    // true when that took no longer than the time given.
    bool Drop(const std::vector<std::string>& paths, int milliseconds = 30000);
    // Delivers the drop and returns at once; the window loads the files from its queue.
    void SendDrop(const std::vector<std::string>& paths);
    // Handles events until no load runs any more: true when that took no longer than the
    // time given; gives up after twice that time.
    bool WaitForLoads(int milliseconds);
    // Paints a frame and reads its centre pixel.
    QRgb PaintedCentre();
    void PressKey(int key);
    // A mouse move over the view with the buttons held.
    void MoveMouse(Qt::MouseButtons buttons, int x, int y);
    std::string Caption() const;

    std::vector<std::string> captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The cube of the examples, textured.
std::string ExampleCube();
