#pragma once

#include <QImage>
#include <QObject>
#include <QRgb>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "ViewerDlg.h"

// The real main window as the program runs it: made, initialised with the model of its
// command line, and shown. Every message box that comes up is closed with its OK button
// and its text kept (and written to stderr with echo set, for tests whose process ends),
// and every caption the window takes is recorded.
class ViewerSession : public QObject {
public:
    explicit ViewerSession(const std::string& model, bool echo = false);
    ~ViewerSession() override;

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
    // Paints a frame and reads it whole, bottom row first.
    QImage PaintedFrame();
    void PressKey(int key);
    // A mouse move over the view with the buttons held.
    void MoveMouse(Qt::MouseButtons buttons, int x, int y);
    std::string Caption() const;

    std::unique_ptr<ViewerDlg> dialog;
    std::vector<std::string> messages;
    std::vector<std::string> captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseBox();

    QTimer closer;
    bool echo;
};

// The cube of the examples, textured.
std::string ExampleCube();
