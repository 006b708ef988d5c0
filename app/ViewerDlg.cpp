#include "ViewerDlg.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>
#include <utility>

#include "GlSurface.h"
#include "Resources.h"
#include "Voice.h"

namespace {

constexpr int viewerTemplate = 102;
constexpr int appIcon = 128;

// A file URL's path as the bytes it names: percent-decoded as bytes, so that a name that
// is not UTF-8 (QUrl keeps such bytes percent-encoded) still names its file. A host other
// than this one stays in front, as QUrl::toLocalFile puts it.
std::string LocalPath(const QUrl& url) {
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        path.prepend("//" + host.toUtf8());
    return path.toStdString();
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data != nullptr)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(LocalPath(url));
    return paths;
}

// While a message box is up, the window takes no input, as under a modal box, but files
// are still dropped on it: they are loaded after the load that shows the box.
bool BlockedByBox(const QWidget* window, QEvent::Type type) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == window)
        return false;
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// released: the button that a release lets go of, which the event's buttons no longer hold.
unsigned KeyState(const QMouseEvent& event, Qt::MouseButton released = Qt::NoButton) {
    const Qt::MouseButtons buttons = event.buttons() | released;
    unsigned state = 0;
    if (buttons & Qt::LeftButton)
        state |= ViewerDlg::MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= ViewerDlg::MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        state |= ViewerDlg::MK_SHIFT;
    return state;
}

}  // namespace

ViewerDlg::ViewerDlg(std::vector<std::string> files, std::unique_ptr<ModelRead> readAhead)
    : Dialog(viewerTemplate), startRead(std::move(readAhead)), pendingFiles(files.begin(), files.end()) {
    icon = Resources::LoadIcon(appIcon);
    // The view draws on the window's own surface, the same way on every window system, and
    // Qt's widget painting leaves it alone. The window takes the keys itself.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    create();
    surface = windowHandle();
    GlSurface::MakeOpenGL(*surface);
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    QObject::connect(&sliceTimer, &QTimer::timeout, this, [this] { DrawSlice(); });
}

QPaintEngine* ViewerDlg::paintEngine() const {
    return nullptr;
}

bool ViewerDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowIcon(icon);
    // From here on the surface's events, dropped files among them, reach the handlers.
    surface->installEventFilter(this);
    view.Bind(surface);
    const QSize client = rect().size() * surface->devicePixelRatio();
    view.SetClearColor(0.5f, 0.5f, 0.5f);
    view.Resize(client.width(), client.height());
    if (pendingFiles.empty()) {
        Voice::Program().Tell("Usage: Vantiro filename.fsd");
        return false;
    }
    LoadPendingFiles();
    return true;
}

void ViewerDlg::OnPaint() {
    const int look = Look();
    const FstShape& drawn = budget.ShapeToDraw(shape, look);
    const bool full = !loading && &drawn == &shape;
    if (fullFrame.Running()) {
        if (full) {
            repaintAfterFrame = true;
            return;
        }
        AbandonFullFrame();
    }
    if (full && FrameBudget::DrawsInSlices(shape)) {
        fullFrame.Start(view, shape, displayFlags);
        fullFrameLook = look;
        sliceTimer.start();
        return;
    }
    budget.StartFrame();
    view.BeginFrame();
    view.DrawAxes();
    // While a load runs the shape's arrays are being replaced: it is drawn again after.
    if (!loading)
        drawn.Draw(view, displayFlags);
    view.DrawLookAtMarker();
    view.EndFrame();
    if (!loading)
        budget.EndFrame(shape, drawn, look);
}

void ViewerDlg::DrawSlice() {
    // A window hidden since the frame began has nowhere to show it: the frame is given up,
    // and drawn again once the window is exposed, whose expose asks for a frame.
    if (!surface->isExposed()) {
        AbandonFullFrame();
        return;
    }
    if (!fullFrame.Continue()) {
        if (fullFrame.Running())
            sliceTimer.start();
        return;
    }
    budget.FrameDrawn(shape, shape, fullFrame.Milliseconds(), fullFrameLook);
    if (std::exchange(repaintAfterFrame, false))
        RequestRepaint();
}

int ViewerDlg::Look() const {
    return displayFlags | (view.wireframe ? 8 : 0);
}

void ViewerDlg::AbandonFullFrame() {
    fullFrame.Abandon();
    sliceTimer.stop();
    repaintAfterFrame = false;
}

// The buffers of the frame under way change size: it is drawn again at the new size,
// from the copy first.
void ViewerDlg::OnSize(int width, int height) {
    AbandonFullFrame();
    view.Resize(width, height);
    budget.Move();
    RequestRepaint();
}

void ViewerDlg::RequestRepaint() {
    surface->requestUpdate();
}

QWindow* ViewerDlg::Surface() const {
    return surface;
}

bool ViewerDlg::Loading() const {
    return loading;
}

bool ViewerDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface)
        return Dialog::eventFilter(watched, event);
    if (BlockedByBox(this, event->type())) {
        event->ignore();
        return true;
    }
    switch (event->type()) {
    case QEvent::Expose:
        // Drawn with the next update, as the window system paints an invalid window once
        // no other event waits: the exposes and the resize of showing the window then give
        // one frame, drawn once the window is on screen, instead of one each.
        RequestRepaint();
        return false;
    case QEvent::UpdateRequest:
        if (surface->isExposed()) {
            OnPaint();
            // Where Qt draws the window's decorations itself (Wayland), they show from the
            // window's second frame on: there the first frame is followed by one more.
            if (!firstFrameShown && QGuiApplication::platformName().startsWith("wayland"))
                RequestRepaint();
            firstFrameShown = true;
        }
        return false;
    case QEvent::Resize: {
        const QSize size = surface->size() * surface->devicePixelRatio();
        OnSize(size.width(), size.height());
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint at = move->position().toPoint();
        OnMouseMove(KeyState(*move), at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        OnButtonDown(KeyState(*press), at.x(), at.y());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        const QPoint at = release->position().toPoint();
        OnButtonUp(KeyState(*release, release->button()), at.x(), at.y());
        budget.Release();
        return false;
    }
    case QEvent::Wheel:
        return TakeWheel(*static_cast<QWheelEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->setAccepted(!LocalFiles(drag->mimeData()).empty());
        if (drag->isAccepted())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = LocalFiles(drop->mimeData());
        drop->acceptProposedAction();
        // Loaded once the drag has ended, so the program the files came from is not
        // held up by the loads and their messages.
        QMetaObject::invokeMethod(
            this, [this, paths] { OnDropFiles(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}
