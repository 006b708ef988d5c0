// What reaches the screen, on the window system the tests run on: X11 (an X server of
// their own) or Wayland (with --wayland, a headless compositor of their own). The frames are
// read back from the X server or the compositor, not from the view's buffers. The input
// is sent in-process, as the compositor has no input devices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "AboutDlg.h"
#include "AppTestSupport.h"
#include "PixelBox.h"
#include "RowName.h"
#include "HangReport.h"
#include "HeadlessWeston.h"
#include "HeadlessXvfb.h"
#include "WindowVoice.h"

namespace {

std::unique_ptr<HeadlessWeston> weston;
std::unique_ptr<HeadlessXvfb> xvfb;

QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(15000);
    return tool.readAllStandardOutput();
}

// The first and last index whose count is at least half the largest, or (0, -1).
std::pair<int, int> Span(const std::vector<int>& counts) {
    const int most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(counts.size()); ++i)
        if (most > 0 && counts[i] * 2 >= most) {
            first = first < 0 ? i : first;
            last = i;
        }
    return {std::max(first, 0), last};
}

// The whole screen, read back from the X server or the compositor.
QImage Screen() {
    return QImage::fromData(weston ? weston->Screenshot()
                                   : Run("import", {"-window", "root", "png:-"}));
}

// Where the view's frame is on the screen: the rows and columns that are mostly the
// background's grey (the window's decorations hold a few grey pixels too).
QRect FrameRect(const QImage& screen) {
    std::vector<int> rows(screen.height()), columns(screen.width());
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (IsGrey(screen.pixel(x, y))) {
                ++rows[y];
                ++columns[x];
            }
    const auto [top, bottom] = Span(rows);
    const auto [left, right] = Span(columns);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage FrameOf(const QImage& screen) {
    const QRect box = FrameRect(screen);
    return box.isEmpty() ? QImage() : screen.copy(box);
}

// The screen once it shows the same picture twice running and ready holds for it: the frame
// the step waits for has reached it whole. A compositor with much to do takes a while.
QImage ScreenWhen(const std::function<bool(const QImage& screen)>& ready) {
    QElapsedTimer timer;
    timer.start();
    QImage screen = Screen(), last;
    while (!(screen == last && ready(screen)) && timer.elapsed() < 30000) {
        QCoreApplication::processEvents();
        last = std::exchange(screen, Screen());
    }
    return screen;
}

// The decorations that Qt draws itself on Wayland are above the frame.
bool Decorated(const QImage& screen) {
    const QRect box = FrameRect(screen);
    return screen.pixel(box.center().x(), box.top() - 10) != HeadlessWeston::background;
}

// The window is on the screen with its frame, and on Wayland with its decorations, which
// come with its second frame.
bool WindowShown(const QImage& screen) {
    return !FrameRect(screen).isEmpty() && (!weston || Decorated(screen));
}

// Drops the file on the view and waits for its load. The window loads a drop from its
// queue: a call queued after the drop runs once the load has started (a load handles
// events) or ended.
void Drop(ViewerDlg& dialog, const std::string& path) {
    auto* data = new QMimeData;
    data->setParent(&dialog);  // the event does not own its data
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.Surface(), &drop);
    QObject queue;
    bool started = false;
    QMetaObject::invokeMethod(&queue, [&] { started = true; }, Qt::QueuedConnection);
    WaitUntil([&] { return started && !dialog.Loading(); }, 60000);
}

void Move(ViewerDlg& dialog, Qt::MouseButtons buttons, int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), dialog.Surface()->mapToGlobal(QPointF(x, y)),
                     Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.Surface(), &move);
}

void Release(ViewerDlg& dialog, Qt::MouseButton button, int x, int y) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y),
                        dialog.Surface()->mapToGlobal(QPointF(x, y)), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.Surface(), &release);
}

void Key(ViewerDlg& dialog, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

// What a row's input saw, for its checks.
std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

// The pixels of the windows' own colour, which the view does not draw.
int WindowColoured(const QImage& image) {
    const QRgb colour = QApplication::palette().color(QPalette::Window).rgb();
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels += image.pixel(x, y) == colour;
    return pixels;
}

// Most of the window's area in its own colour has come on the screen, which held that many
// pixels of the colour before (on Wayland the decorations of the main window have it).
bool OnScreen(const QWidget& window, int colouredBefore) {
    const QSize size = window.size() * window.devicePixelRatio();
    return (WindowColoured(Screen()) - colouredBefore) * 2 > size.width() * size.height();
}

// The frame fills a window of that logical size. It may be a few logical pixels short: on
// Wayland the decorations Qt draws overlap its edges.
bool Fills(const QImage& frame, QSize size, qreal ratio) {
    const int border = static_cast<int>(4 * ratio);
    return std::abs(frame.width() - size.width() * ratio) <= border &&
           std::abs(frame.height() - size.height() * ratio) <= border;
}

void ExpectFills(const QImage& frame, QSize size, qreal ratio) {
    EXPECT_TRUE(Fills(frame, size, ratio))
        << frame.width() << " x " << frame.height() << " for " << size.width() << " x "
        << size.height() << " at " << ratio;
}

// The view's frame once the screen shows it whole, at the window's size and with no window
// over it (a box closed, a progress window gone), and shown(frame) holds.
QImage FrameOnScreen(ShownViewer& viewer, const std::function<bool(const QImage& frame)>& shown =
                                               [](const QImage&) { return true; }) {
    const QWindow* surface = viewer->Surface();
    return FrameOf(ScreenWhen([&](const QImage& screen) {
        const QImage frame = FrameOf(screen);
        return WindowShown(screen) && Fills(frame, surface->size(), surface->devicePixelRatio()) &&
               WindowColoured(frame) * 100 < frame.width() * frame.height() && shown(frame);
    }));
}

struct Row {
    const char* name;
    const char* model;
    std::function<void(ShownViewer&)> input;
    // The frame that the input leads to has reached the screen, given the one before it.
    std::function<bool(const QImage& before, const QImage& after)> shown;
    // The frame on screen before the input and after it.
    std::function<void(const QImage& before, const QImage& after, ShownViewer&)> expect;
};

class Presented : public testing::TestWithParam<Row> {};

TEST_P(Presented, Frame) {
    const Row& row = GetParam();
    ShownViewer viewer({ExamplePath(row.model)});
    const QImage before = FrameOnScreen(viewer);
    ASSERT_FALSE(before.isNull()) << "no frame on the screen";
    row.input(viewer);
    const QImage after =
        FrameOnScreen(viewer, [&](const QImage& frame) { return row.shown(before, frame); });
    ASSERT_FALSE(after.isNull()) << "no frame on the screen";
    row.expect(before, after, viewer);
}

void Nothing(ShownViewer&) {}

// No more than FrameOnScreen asks: a frame at the window's size with no window over it.
bool Any(const QImage&, const QImage&) {
    return true;
}

// A new frame, drawn for the input.
bool Changed(const QImage& before, const QImage& after) {
    return after != before;
}

// The frames of one drag of a shape too large for the frame budget: drawn from its
// simplified copy while it moves, and the last one whole.
std::vector<QImage>& DragFrames() {
    static std::vector<QImage> frames;
    return frames;
}

// Drops a textured scan of about a million triangles on the view and waits for its
// simplified copy.
void DropScan(ShownViewer& viewer) {
    static const ModelFolder folder;
    folder.WriteGrid("scan", 700, "scan.png");
    folder.Write("scan.png", ReadFile(ExamplePath("globe.png")));
    Drop(*viewer, folder.Path("scan.fsd"));
    ASSERT_TRUE(WaitUntil([&] { return viewer->budget.Simplified() != nullptr; }, 60000));
}

// The frame's middle, where the model is.
QImage Middle(const QImage& frame) {
    return frame.copy(QRect(QPoint(), QSize(200, 200)).translated(frame.rect().center() - QPoint(100, 100)));
}

const Row rows[] = {
    {"TexturedWithAxes", "globe.fsd", Nothing, Any,
     [](const QImage&, const QImage& frame, ShownViewer& viewer) {
         ExpectFills(frame, viewer->Surface()->size(), viewer->Surface()->devicePixelRatio());
         const FrameStats stats = Stats(frame);
         EXPECT_GT(stats.other, 20000);
         EXPECT_GT(stats.red, 20);
         EXPECT_GT(stats.green, 20);
     }},
    // Smaller, so that it stays on the screen wherever the compositor put it.
    {"FillsTheWindowAfterAResize", "cube.fsd",
     [](ShownViewer& viewer) {
         viewer->resize(400, 300);
         WaitUntil([&] { return viewer->Surface()->width() == 400; });
     },
     Any,
     [](const QImage&, const QImage& frame, ShownViewer& viewer) {
         ExpectFills(frame, QSize(400, 300), viewer->Surface()->devicePixelRatio());
         EXPECT_GT(Stats(frame).other, 1000);
     }},
    {"DragTurnsTheModel", "cube.fsd",
     [](ShownViewer& viewer) {
         for (int x = 100; x <= 160; x += 10)
             Move(*viewer, Qt::LeftButton, x, 100);
     },
     Changed,
     [](const QImage& before, const QImage& after, ShownViewer&) {
         EXPECT_NE(Middle(after), Middle(before));
     }},
    {"F4HidesThePlanes", "globe.fsd", [](ShownViewer& viewer) { Key(*viewer, Qt::Key_F4); }, Changed,
     [](const QImage&, const QImage& frame, ShownViewer&) {
         EXPECT_LT(Stats(frame).other, 100);
         EXPECT_GT(Stats(frame).red, 20);
     }},
    {"DropLoadsTheModel", "cube.fsd",
     [](ShownViewer& viewer) { Drop(*viewer, ExamplePath("globe.fsd")); }, Changed,
     [](const QImage& before, const QImage& after, ShownViewer& viewer) {
         EXPECT_EQ(Caption(*viewer), "Object globe.fsd consists of 960 planes (482 points)");
         EXPECT_GT(Stats(after).other, Stats(before).other + 10000);
     }},
    {"BoxOfABadFileLeavesTheView", "cube.fsd",
     [](ShownViewer& viewer) {
         static const ModelFolder folder;
         folder.Write("bad.fsd", "not a shape\n");
         Drop(*viewer, folder.Path("bad.fsd"));
         Notes() = {folder.Path("bad.fsd")};
     },
     Any,
     [](const QImage& before, const QImage& after, ShownViewer& viewer) {
         EXPECT_EQ(viewer.closer.Texts(),
                   std::vector<std::string>{"File " + Notes().at(0) + " is not FST file!"});
         EXPECT_NEAR(Stats(after).other, Stats(before).other, Stats(before).other / 20);
         EXPECT_GT(Stats(after).red, 20);
     }},
    // The box is on the screen, in its own colour, over the view, which is drawn again
    // once it is closed.
    {"AboutBoxOverTheView", "cube.fsd",
     [](ShownViewer& viewer) {
         AboutDlg about(&*viewer);
         Notes().clear();
         const int coloured = WindowColoured(Screen());
         QTimer::singleShot(0, [&] {
             const bool shown = WaitUntil([&] { return OnScreen(about, coloured); }, 30000);
             Notes().push_back(shown ? "shown" : "not shown");
             about.accept();
         });
         about.RunModal();
     },
     Any,
     [](const QImage& before, const QImage& after, ShownViewer&) {
         EXPECT_EQ(Notes(), std::vector<std::string>{"shown"});
         EXPECT_NEAR(Stats(after).other, Stats(before).other, Stats(before).other / 20);
     }},
    // A large scan turns from its simplified copy, which keeps its place, its size and its
    // look, and stands still as the full frame, the same as a frame without the budget.
    {"DragOfALargeShapeEndsInTheFullFrame", "cube.fsd",
     [](ShownViewer& viewer) {
         DropScan(viewer);
         Notes().clear();
         DragFrames().clear();
         for (int x = 100; x <= 140; x += 10) {
             Move(*viewer, Qt::LeftButton, x, 100);
             Notes().push_back(viewer->budget.LastFrameSimplified() ? "simplified" : "full");
         }
         DragFrames().push_back(LastFrame(*viewer));
         Release(*viewer, Qt::LeftButton, 140, 100);
         // The full frame that the release asks for.
         WaitUntil([&] { return !viewer->budget.LastFrameSimplified(); }, 30000);
         Notes().push_back(viewer->budget.LastFrameSimplified() ? "simplified" : "full");
         DragFrames().push_back(LastFrame(*viewer));
     },
     Any,
     [](const QImage&, const QImage& after, ShownViewer& viewer) {
         // The first step of a drag only takes the mouse's place.
         EXPECT_EQ(Notes(), (std::vector<std::string>{"full", "simplified", "simplified",
                                                      "simplified", "simplified", "full"}));
         ASSERT_EQ(DragFrames().size(), 2u);
         const auto model = [](QRgb p) { return !IsGrey(p); };
         const QRect moving = PixelBox(DragFrames()[0], model), still = PixelBox(DragFrames()[1], model);
         const int near = DragFrames()[1].width() / 50;
         EXPECT_NEAR(moving.left(), still.left(), near);
         EXPECT_NEAR(moving.right(), still.right(), near);
         EXPECT_NEAR(moving.top(), still.top(), near);
         EXPECT_NEAR(moving.bottom(), still.bottom(), near);
         // The copy looks like the shape: few pixels differ by more than 5 %.
         const QImage& copy = DragFrames()[0];
         int differing = 0;
         for (int y = 0; y < copy.height(); ++y)
             for (int x = 0; x < copy.width(); ++x) {
                 const QRgb a = copy.pixel(x, y), b = DragFrames()[1].pixel(x, y);
                 differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))}) > 255 / 20;
             }
         EXPECT_LE(differing, copy.width() * copy.height() / 100);
         viewer->budget.Drop();
         viewer->OnPaint();
         EXPECT_EQ(FrameOnScreen(viewer), after);
     }},
    // A window hidden while a large shape's full frame is drawn gives the frame up, drawing
    // no more of it, and draws it again once it is shown.
    {"HiddenDuringAFullFrameDrawsItWhenShown", "cube.fsd",
     [](ShownViewer& viewer) {
         DropScan(viewer);
         ASSERT_TRUE(WaitUntil([&] { return !viewer->fullFrame.Running(); }, 60000));
         DragFrames() = {FrameOnScreen(viewer)};
         viewer->OnPaint();
         ASSERT_TRUE(viewer->fullFrame.Running());
         viewer->hide();
         ASSERT_TRUE(WaitUntil([&] { return !viewer->Surface()->isExposed(); }));
         const double drawnWhenHidden = viewer->fullFrame.Milliseconds();
         WaitUntil([&] { return !viewer->fullFrame.Running(); }, 60000);
         Notes() = {viewer->fullFrame.Milliseconds() == drawnWhenHidden ? "no more drawn" : "drawn on"};
         viewer->ShowWindow();
     },
     [](const QImage&, const QImage& after) { return after == DragFrames().at(0); },
     [](const QImage&, const QImage& after, ShownViewer&) {
         EXPECT_EQ(Notes(), std::vector<std::string>{"no more drawn"});
         EXPECT_EQ(after, DragFrames().at(0));
     }},
    // A load long enough to be seen: a progress window is on the screen while it runs.
    {"ProgressWindowDuringALoad", "cube.fsd",
     [](ShownViewer& viewer) {
         static const ModelFolder folder;
         folder.WriteGrid("large", 700);
         Notes().clear();
         const int coloured = WindowColoured(Screen());
         QTimer watch;
         QObject::connect(&watch, &QTimer::timeout, [&] {
             for (QWidget* window : QApplication::topLevelWidgets())
                 if (window->isVisible() &&
                     window->findChild<QProgressBar*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
                     watch.stop();
                     const bool shown = WaitUntil([&] { return OnScreen(*window, coloured); }, 30000);
                     Notes().push_back(shown ? "shown" : "not shown");
                 }
         });
         watch.start(0);
         Drop(*viewer, folder.Path("large.fsd"));
     },
     Any,
     [](const QImage&, const QImage&, ShownViewer& viewer) {
         const std::vector<std::string>& seen = Notes();
         EXPECT_NE(std::find(seen.begin(), seen.end(), "shown"), seen.end());
         EXPECT_EQ(Caption(*viewer), "Object large.fsd consists of 980000 planes (491401 points)");
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, Presented, testing::ValuesIn(rows), RowName());

// The program itself, started as a user starts it, with what needs no input.
struct ProgramRow {
    const char* name;
    const char* scaleFactor;
    std::function<void(const QImage& screen)> expect;
};

class Program : public testing::TestWithParam<ProgramRow> {};

TEST_P(Program, Frame) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", GetParam().scaleFactor);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTIRO_PROGRAM), {QString::fromStdString(ExamplePath("globe.fsd"))});
    ASSERT_TRUE(program.waitForStarted());
    GetParam().expect(ScreenWhen(WindowShown));
    program.kill();
    program.waitForFinished();
}

const ProgramRow programRows[] = {
    {"TexturedWithAxes", "1",
     [](const QImage& screen) {
         const QImage frame = FrameOf(screen);
         EXPECT_GT(Stats(frame).other, 20000);
         EXPECT_GT(Stats(frame).red, 20);
         // The decorations that the program draws itself on Wayland (X11 here has no window
         // manager to draw any) are there from the start, above the frame.
         if (weston) {
             EXPECT_TRUE(Decorated(screen));
         }
     }},
    // Twice the pixels: the frame still fills the window, with the globe in its middle.
    {"DoubleScale", "2",
     [](const QImage& screen) {
         const QImage frame = FrameOf(screen);
         ASSERT_GT(frame.width(), 1000);
         const QRgb middle = frame.pixel(frame.width() / 2 - 30, frame.height() / 2 - 30);
         EXPECT_GT(std::max(qBlue(middle), qGreen(middle)), qRed(middle) + 40);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, Program, testing::ValuesIn(programRows), RowName());

}  // namespace

// The tests run on an X server started here; with --wayland on a headless compositor
// started here instead, with --wayland=2 on one whose screen has two device pixels to a
// logical one.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    HangReport::Arm();
    const std::string option = argc > 1 ? argv[1] : "";
    if (option.rfind("--wayland", 0) == 0) {
        weston = std::make_unique<HeadlessWeston>(option == "--wayland=2" ? 2 : 1);
        if (!weston->Running()) {
            fprintf(stderr, "weston did not start\n");
            return 1;
        }
        weston->Export();
    } else {
        xvfb = std::make_unique<HeadlessXvfb>();
        if (!xvfb->Running()) {
            fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        xvfb->Export();
    }
    int result;
    {
        QApplication application(argc, argv);
        WindowVoice voice(QCoreApplication::applicationName().toStdString());
        Voice::Set(voice);
        result = RUN_ALL_TESTS();
    }
    weston.reset();
    xvfb.reset();
    return result;
}
