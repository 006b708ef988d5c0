#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "ViewerDlg.h"

// A folder of model files made for one test.
class ModelFolder {
public:
    ModelFolder();

    std::string Path(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;
    void WriteImage(const std::string& name, int width, int height, QRgb colour) const;
    // A square of two triangles facing the camera, centred on (x, y, z), 2 * half across.
    void WriteSquare(const std::string& baseName, const std::string& imageName,
                     double x = 0, double y = 0, double z = 0, double half = 100) const;
    // The square's .tx file for an image of width x height pixels, with count planes.
    void WriteSquareTx(const std::string& baseName, const std::string& imageName,
                       int width, int height, int count = 2) const;
    void MakeFolder(const std::string& name) const;

private:
    QTemporaryDir dir;
};

// Counts of a frame's pixels by kind.
struct FrameStats {
    int grey = 0;      // the background
    int dark = 0;      // black lines and points
    int red = 0, green = 0, blue = 0;  // the axes
    int other = 0;     // texture
};

// The main window made, initialised and shown as the application runs it, with every
// message box closed and recorded.
class ShownViewer {
public:
    explicit ShownViewer(std::vector<std::string> arguments = {"vantiro"});
    ~ShownViewer();

    ViewerDlg& operator*() { return *dialog; }
    ViewerDlg* operator->() { return dialog.get(); }
    std::vector<std::string>& Messages() { return closer->texts; }

    std::unique_ptr<ModalCloser> closer;
    std::unique_ptr<ViewerDlg> dialog;
};

// Paints one frame and reads it back from the view's buffer, top row first.
QImage ReadFrame(ViewerDlg& dialog);
// The last frame painted, without painting a new one.
QImage LastFrame(ViewerDlg& dialog);
FrameStats Stats(const QImage& frame);
QRgb Centre(const QImage& frame);
bool IsGrey(QRgb pixel);
// Handles events until done() holds or the time is up; returns done().
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000);
// The caption as the window shows it.
std::string Caption(const QWidget& window);
std::string ExamplePath(const std::string& name);
