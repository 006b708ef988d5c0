#include "ViewerSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QUrl>
#include <GL/gl.h>
#include <cstdio>
#include <functional>

#include "GlSurface.h"

ViewerSession::ViewerSession(const std::string& model, bool echo) : echo(echo) {
    QObject::connect(&closer, &QTimer::timeout, [this] { CloseBox(); });
    closer.start(5);
    dialog = std::make_unique<ViewerDlg>(std::vector<std::string>{"vantiro", model});
    dialog->installEventFilter(this);
    Dialog::SetMainWindow(dialog.get());
    dialog->CreateModeless();
    dialog->ShowWindow();
    QElapsedTimer shown;
    shown.start();
    while (!dialog->Surface()->isExposed() && shown.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

ViewerSession::~ViewerSession() {
    Dialog::SetMainWindow(nullptr);
}

bool ViewerSession::Drop(const std::vector<std::string>& paths, int milliseconds) {
    SendDrop(paths);
    return WaitForLoads(milliseconds);
}

void ViewerSession::SendDrop(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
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
    return done && timer.elapsed() <= milliseconds;
}

QRgb ViewerSession::PaintedCentre() {
    dialog->OnPaint();
    QWindow* surface = dialog->Surface();
    QOpenGLContext* context = dialog->view.renderContext;
    if (context == nullptr || !context->makeCurrent(surface))
        return 0;
    const QSize size = surface->size() * surface->devicePixelRatio();
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);  // still holds the frame that was swapped out
    glReadPixels(size.width() / 2, size.height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    context->doneCurrent();
    return qRgb(rgba[0], rgba[1], rgba[2]);
}

void ViewerSession::PressKey(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &press);
}

void ViewerSession::MoveMouse(Qt::MouseButtons buttons, int x, int y) {
    QWindow* surface = dialog->Surface();
    const QPointF at(x, y);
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
    return false;
}

void ViewerSession::CloseBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
        return;
    messages.push_back(box->text().toStdString());
    if (echo)
        std::fprintf(stderr, "message box: %s\n", messages.back().c_str());
    box->button(QMessageBox::Ok)->click();
}

std::string ExampleCube() {
    return VANTIRO_EXAMPLES "/cube.fsd";
}
