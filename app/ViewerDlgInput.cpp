#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "AboutDlg.h"
#include "FileError.h"
#include "GlSurface.h"
#include "Resources.h"
#include "ViewerDlg.h"

namespace {
constexpr int aboutString = 101;
}  // namespace

void ViewerDlg::OnMouseMove(unsigned keyState, int x, int y) {
    const double f = (keyState & MK_SHIFT) ? 20.0 : 1.0;
    if (keyState & MK_LBUTTON) {
        if (lastMouseX == -1) {
            lastMouseX = x;
            lastMouseY = y;
            return;
        }
        const double dx = static_cast<double>(x - lastMouseX);
        const double dy = static_cast<double>(y - lastMouseY);
        const double k = 1.0 / f;
        if (view.lookAt) {
            view.translateZ += dy * k;
            view.translateX += dx * k;
        } else {
            view.rotateX += dy * k;
            view.rotateY += dx * k;
        }
        budget.Move();
        OnPaint();
        lastMouseX = x;
        lastMouseY = y;
    } else if (keyState & MK_RBUTTON) {
        if (lastMouseY == -1) {
            lastMouseY = y;
            return;
        }
        const double dy = static_cast<double>(y - lastMouseY);
        if (view.lookAt)
            view.translateY = view.translateY - dy / f;
        else
            view.distance = view.distance + dy / f;
        budget.Move();
        OnPaint();
        lastMouseY = y;
    } else {
        lastMouseX = -1;
        lastMouseY = -1;
    }
}

void ViewerDlg::OnButtonDown(unsigned keyState, int x, int y) {
    if (keyState & MK_LBUTTON) {
        lastMouseX = x;
        lastMouseY = y;
    } else if (keyState & MK_RBUTTON) {
        lastMouseY = y;
    }
}

void ViewerDlg::OnButtonUp(unsigned keyState, int x, int y) {
    const bool moved = (keyState & MK_LBUTTON) ? lastMouseX != -1 && (x != lastMouseX || y != lastMouseY)
                       : (keyState & MK_RBUTTON) && lastMouseY != -1 && y != lastMouseY;
    if (moved)
        OnMouseMove(keyState, x, y);
}

void ViewerDlg::OnMouseWheel(int angleDelta, bool shift) {
    const double notches = angleDelta / 120.0 / (shift ? 20.0 : 1.0);
    view.distance /= std::pow(wheelZoom, notches);
    budget.Move();
    RequestRepaint();
}

bool ViewerDlg::TakeWheel(const QWheelEvent& event) {
    OnMouseWheel(event.angleDelta().y(), event.modifiers() & Qt::ShiftModifier);
    return true;
}

void ViewerDlg::OnKeyDown(int key, bool autoRepeat, bool alt) {
    if (autoRepeat || alt)
        return;
    switch (key) {
    case Qt::Key_F2:
        displayFlags ^= DisplayFlags::points;
        break;
    case Qt::Key_F3:
        displayFlags ^= DisplayFlags::lines;
        break;
    case Qt::Key_F4:
        displayFlags ^= DisplayFlags::planes;
        break;
    case Qt::Key_F5:
        view.ToggleWireframe();
        break;
    case Qt::Key_F7:
        view.lookAt = !view.lookAt;
        break;
    case Qt::Key_Home:
        // While a load runs the shape is being replaced: nothing to frame yet.
        if (loading)
            return;
        view.Frame(shape, static_cast<double>(surface->width()) / std::max(surface->height(), 1));
        break;
    default:
        return;
    }
    // Answered from the copy first, as a move is.
    budget.Move();
    RequestRepaint();
}

void ViewerDlg::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F1 && !alt && !event->isAutoRepeat()) {
        OnAbout();
        return;
    }
    // The Menu key brings a context menu event of its own; Shift+F10 asks for the same.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, 0),
                               mapToGlobal(QPoint(0, 0)));
        contextMenuEvent(&menu);
        return;
    }
    OnKeyDown(event->key(), event->isAutoRepeat(), alt);
    Dialog::keyPressEvent(event);
}

// Asked for from the keyboard, the menu holds the one item that opens the About box.
// A right-button press is the zoom drag and never opens it.
void ViewerDlg::contextMenuEvent(QContextMenuEvent* event) {
    const std::string text = Resources::LoadString(aboutString);
    if (event->reason() != QContextMenuEvent::Keyboard || text.empty())
        return;
    QMenu menu(this);
    QAction* about = menu.addAction(QString::fromStdString(text));
    menu.setActiveAction(about);
    if (menu.exec(mapToGlobal(QPoint(0, 0))) == about)
        OnAbout();
}

void ViewerDlg::OnAbout() {
    AboutDlg about(this);
    about.RunModal();
}

void ViewerDlg::OnDropFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        pendingFiles.push_back(path.substr(0, maxDropPath));
    // A load that runs already takes these files when it has ended: loads never nest.
    if (!loading)
        LoadPendingFiles();
}

void ViewerDlg::done(int result) {
    pendingFiles.clear();
    Dialog::done(result);
    // A load runs nested in the window's event handling and would go on, with its progress
    // windows, over no main window: the program ends here instead. Nothing is left to save.
    if (loading) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// A file error of one file ends its load only; the next file is still loaded.
void ViewerDlg::LoadPendingFiles() {
    while (!pendingFiles.empty()) {
        const std::string path = pendingFiles.front();
        pendingFiles.pop_front();
        try {
            LoadModel(path);
        } catch (const FileError&) {
        }
    }
    RequestRepaint();
}
