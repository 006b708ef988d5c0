/*
 * Drives a shown viewer window with synthetic Qt events and records the captions it takes. Drops,
 * keys and mouse moves are sent straight to their receiver, but the loads that a drop asks for run
 * later from the event queue. A test therefore has to keep that queue turning, through
 * WaitForLoads or Drop, before it looks at the results; the event filter fills the captions
 * meanwhile.
 */
#include "ViewerSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>
#include <functional>

#include "FrameStats.h"
#include "GlSurface.h"

ViewerSession::ViewerSession(const std::string& model, bool echo)
    : ShownViewer({model}, echo) {
    dialog->installEventFilter(this);
}

bool ViewerSession::Drop(const std::vector<std::string>& paths, int milliseconds) {
    SendDrop(paths);
    return WaitForLoads(milliseconds);
}

void ViewerSession::SendDrop(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    // With the dialog as its parent the data outlives this call and is freed with the dialog at
    // the latest.
    data->setParent(dialog.get());  // a drop event does not own its data
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data->setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->Surface(), &drop);
}

// The window loads a drop from its event queue: a check posted after it runs once that
// load has started, and is posted again for as long as loads run.
bool ViewerSession::WaitForLoads(int milliseconds) {
    bool done = false;
    std::function<void()> check = [&] {
        if (dialog->Loading())
            QMetaObject::invokeMethod(this, check, Qt::QueuedConnection);
        else
            done = true;
    };
    QMetaObject::invokeMethod(this, check, Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 2 * milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // With a limit of 30000, loads that end after 40 s are still waited for but give false; at 60
    // s the wait stops.
    return done && timer.elapsed() <= milliseconds;
}

QRgb ViewerSession::PaintedCentre() {
    return Centre(ReadFrame(*dialog));
}

void ViewerSession::PressKey(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &press);
}

void ViewerSession::MoveMouse(Qt::MouseButtons buttons, int x, int y) {
    QWindow* surface = dialog->Surface();
    const QPointF at(x, y);
    // A move is caused by no button, so the button is NoButton and the held ones go into the
    // buttons argument.
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &move);
}

std::string ViewerSession::Caption() const {
    return dialog->windowTitle().toStdString();
}

bool ViewerSession::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dialog.get() && event->type() == QEvent::WindowTitleChange)
        captions.push_back(Caption());
    // False lets the title change go on to the dialog, so that recording takes nothing away from
    // it.
    return false;
}

std::string ExampleCube() {
    return ExamplePath("cube.fsd");
}
