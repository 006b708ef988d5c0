#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameStats.h"
#include "ModalCloser.h"
#include "ScratchFolder.h"
#include "ViewerDlg.h"

// A folder of model files made for one test.
class ModelFolder : public ScratchFolder {
public:
    // A 200 x 200 square of two triangles facing the camera, centred on (x, y, z).
    void WriteSquare(const std::string& baseName, const std::string& imageName,
                     double x = 0, double y = 0, double z = 0) const;
    // The square's .tx file for an image of width x height pixels, with count planes.
    void WriteSquareTx(const std::string& baseName, const std::string& imageName,
                       int width, int height, int count = 2) const;
};

// The main window made, initialised and shown as the application runs it, with every
// message box closed and recorded.
class ShownViewer {
public:
    explicit ShownViewer(std::vector<std::string> arguments = {"vantiro"});
    ~ShownViewer();

    ViewerDlg& operator*() { return *dialog; }
    ViewerDlg* operator->() { return dialog.get(); }

    std::unique_ptr<ModalCloser> closer;
    std::unique_ptr<ViewerDlg> dialog;
};

// Paints one frame and reads it back from the view's buffer, top row first.
QImage ReadFrame(ViewerDlg& dialog);
// The last frame painted, without painting a new one.
QImage LastFrame(ViewerDlg& dialog);
QRgb Centre(const QImage& frame);
// Handles events until done() holds or the time is up; returns done().
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000);
std::string Caption(const QWidget& window);
std::string ExamplePath(const std::string& name);
