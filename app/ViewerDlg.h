#pragma once

#include <QIcon>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"
#include "DisplayFlags.h"
#include "FrameBudget.h"
#include "FstShape.h"
#include "GlView.h"
#include "ModelRead.h"
#include "SlicedFrame.h"

class QContextMenuEvent;
class QWheelEvent;
class QWindow;

// The main window (template 102). Its whole client area is the OpenGL surface of the view,
// which shows the loaded shape with the axes. It owns the one view and the one shape of
// the program. The surface's events are turned into the On... handlers below, which take
// plain values so that they can be called directly too.
class ViewerDlg : public Dialog {
public:
    // Bits of the key state that OnMouseMove takes.
    static constexpr unsigned MK_LBUTTON = 0x0001;
    static constexpr unsigned MK_RBUTTON = 0x0002;
    static constexpr unsigned MK_SHIFT = 0x0004;
    // Longest path a drop hands on; a longer one is cut to this length.
    static constexpr std::size_t maxDropPath = 1023;
    // The camera distance is divided or multiplied by this per notch of the mouse wheel.
    static constexpr double wheelZoom = 1.25;

    // files: the models loaded at start-up, one after the other as dropped files are.
    // readAhead: a read of the first one's files already under way, which its load takes.
    explicit ViewerDlg(std::vector<std::string> files = {},
                       std::unique_ptr<ModelRead> readAhead = nullptr);

    // Loads the model path names: its .fsd and .tx files and the texture image (ModelLoad),
    // centres the view on the shape and puts the shape's counts into the caption. The files
    // are read on another thread while the load shows their progress and decodes the image.
    void LoadModel(std::string path);

    // Draws a frame: the simplified copy at once while the model moves (FrameBudget), a
    // large shape's full frame in slices from the event loop, with the input handled
    // between them, any other at once. A full frame under way is given up for the copy's
    // frame; for another full frame it is drawn to its end, and the new one after it.
    void OnPaint();
    // The new client size in device pixels.
    void OnSize(int width, int height);
    // keyState: MK_LBUTTON, MK_RBUTTON and MK_SHIFT; x and y in client pixels.
    void OnMouseMove(unsigned keyState, int x, int y);
    // A press of the button in keyState takes the mouse's place, so that the drag after
    // it moves the model by all of its way.
    void OnButtonDown(unsigned keyState, int x, int y);
    // A release of the button in keyState: the way from the last move to where it was
    // released moves the model too.
    void OnButtonUp(unsigned keyState, int x, int y);
    // A key press: key is a Qt key code; repeats and presses with Alt change nothing.
    // Home frames the model: it fills most of the view, turned as at the start.
    void OnKeyDown(int key, bool autoRepeat, bool alt);
    // A turn of the mouse wheel: angleDelta in eighths of a degree (120 a notch); away from
    // the user brings the model nearer. Shift makes it 20 times finer.
    void OnMouseWheel(int angleDelta, bool shift);
    // Loads the files one after the other, in order. Files dropped while a load runs are
    // kept and loaded when it has ended.
    void OnDropFiles(const std::vector<std::string>& paths);
    // Opens the About box modally.
    void OnAbout();

    // The window the view draws into.
    QWindow* Surface() const;
    // True while a model is being loaded.
    bool Loading() const;

    int lastMouseX = -1;
    int lastMouseY = -1;
    int displayFlags = DisplayFlags::planes;
    QIcon icon;
    GlView view;
    FstShape shape;
    // Declared after the shape, whose simplified copy it holds and builds.
    FrameBudget budget{[this] { RequestRepaint(); }};
    // The full frame being drawn in slices, if any.
    SlicedFrame fullFrame;

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the window ends the program, also in the middle of a load: the files still
    // to load are dropped.
    void done(int result) override;
    // None: only the view draws on the window.
    QPaintEngine* paintEngine() const override;

private:
    void LoadPendingFiles();
    // Hands a wheel event of the surface to OnMouseWheel; true, as it is taken.
    bool TakeWheel(const QWheelEvent& event);
    void RequestRepaint();
    // Draws the next slice of the full frame; gives the frame up once the window is hidden.
    void DrawSlice();
    // Gives up the full frame under way, if any.
    void AbandonFullFrame();
    // What a frame draws, for FrameBudget: the display flags and the wireframe switch.
    int Look() const;

    std::unique_ptr<ModelRead> startRead;  // until the first load takes it
    QWindow* surface;
    bool loading = false;
    bool firstFrameShown = false;
    // Runs DrawSlice from the event loop once the input waiting has been handled.
    QTimer sliceTimer;
    // A frame was asked for while the full frame was drawn.
    bool repaintAfterFrame = false;
    // The look of the full frame under way.
    int fullFrameLook = 0;
    std::deque<std::string> pendingFiles;
};
