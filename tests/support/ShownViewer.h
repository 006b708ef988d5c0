#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "ViewerDlg.h"

// The main window made, initialised and shown as the application runs it, with every
// message box closed and recorded (and its text written to stderr with echo set, for death
// tests).
class ShownViewer {
public:
    explicit ShownViewer(std::vector<std::string> files = {}, bool echo = false);
    ~ShownViewer();

    ViewerDlg& operator*() { return *dialog; }
    ViewerDlg* operator->() { return dialog.get(); }

    ModalCloser closer;
    std::unique_ptr<ViewerDlg> dialog;
};

// Paints one frame and reads it back from the view's buffer, top row first.
QImage ReadFrame(ViewerDlg& dialog);
// The last frame painted, without painting a new one.
QImage LastFrame(ViewerDlg& dialog);
// Handles events until done() holds or the time is up; returns done().
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000);
std::string Caption(const QWidget& window);
// The path of a file of the examples folder.
std::string ExamplePath(const std::string& name);
