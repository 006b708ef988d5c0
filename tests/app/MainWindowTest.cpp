#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "AppTestSupport.h"
#include "GlSurface.h"
#include "RowName.h"
#include "ViewerApp.h"

namespace {

TEST(MainWindow, WithoutArgumentShowsUsageThenTheEmptyGreyWindowWithAxes) {
    ViewerDlg dialog;
    Dialog::SetMainWindow(&dialog);
    bool windowShownAtBox = false;
    ModalCloser closer;
    closer.whileOpen = [&] { windowShownAtBox |= dialog.isVisible(); };
    dialog.CreateModeless();
    ASSERT_EQ(closer.Texts(), std::vector<std::string>{"Usage: Vantiro filename.fsd"});
    EXPECT_EQ(closer.boxes[0].buttonCount, 1);
    EXPECT_FALSE(windowShownAtBox);

    dialog.ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Surface()));
    EXPECT_EQ(Caption(dialog), "Vantiro");
    EXPECT_EQ(dialog.displayFlags, 4);
    EXPECT_EQ(dialog.lastMouseX, -1);
    EXPECT_EQ(dialog.lastMouseY, -1);
    EXPECT_EQ(dialog.windowIcon().availableSizes(),
              (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
    const FrameStats stats = Stats(ReadFrame(dialog));
    EXPECT_GT(stats.red, 20);
    EXPECT_GT(stats.green, 20);
    EXPECT_EQ(stats.other + stats.dark, 0);
    Dialog::SetMainWindow(nullptr);
}

// The files are loaded one after the other, as dropped files are: the last one stays.
TEST(MainWindow, StartsWithItsFilesLoadedInTurnBeforeItIsShown) {
    ModalCloser closer;
    ViewerDlg dialog({ExamplePath("globe.fsd"), ExamplePath("cube.fsd")});
    Dialog::SetMainWindow(&dialog);
    dialog.CreateModeless();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Caption(dialog), "Object cube.fsd consists of 12 planes (8 points)");
    EXPECT_TRUE(closer.boxes.empty());
    dialog.ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Surface()));
    const QImage frame = ReadFrame(dialog);
    // The front face of the cube is red around its one black pip.
    const QRgb face = frame.pixel(frame.width() / 2 - 40, frame.height() / 2);
    EXPECT_GT(qRed(face), 180);
    EXPECT_LT(qGreen(face), 120);
    EXPECT_GT(Stats(frame).other, frame.width() * frame.height() / 10);
    Dialog::SetMainWindow(nullptr);
}

TEST(MainWindow, GoesOnToTheNextFileAfterOneThatCannotBeOpened) {
    ModalCloser closer;
    ScratchFolder folder;
    ViewerDlg dialog({ExamplePath("cube.fsd"), folder.Path("gone.fsd"), ExamplePath("globe.fsd")});
    Dialog::SetMainWindow(&dialog);
    dialog.CreateModeless();
    EXPECT_EQ(closer.Texts(),
              std::vector<std::string>{"Cannot open file " + folder.Path("gone.fsd") + ": No such file or directory"});
    EXPECT_EQ(Caption(dialog), "Object globe.fsd consists of 960 planes (482 points)");
    Dialog::SetMainWindow(nullptr);
}

TEST(MainWindow, OpensEvenWhenReadingTheFirstModelFails) {
    ModelFolder folder;
    folder.WriteSquare("broken", "");
    folder.MakeFolder("broken.tx");  // reading it fails with a file error
    ShownViewer viewer({folder.Path("broken.fsd")});
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->Loading());
    EXPECT_EQ(viewer->shape.GetPlaneCount(), 2);
    EXPECT_GT(Stats(ReadFrame(*viewer)).red, 20);
}

// Whether the window has been asked for a frame since its last size change.
class RepaintedSinceResize : public QObject {
public:
    explicit RepaintedSinceResize(QWindow& window) { window.installEventFilter(this); }
    bool repainted = false;

protected:
    // Sees the events before the view's own filter, which paints: once the event loop has
    // handled an update request, its frame is drawn.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            repainted = false;
        else if (event->type() == QEvent::UpdateRequest)
            repainted = true;
        return false;
    }
};

TEST(MainWindow, SizeChangesResizeTheViewInDevicePixels) {
    ShownViewer viewer({ExamplePath("globe.fsd")});
    const RepaintedSinceResize watch(*viewer->Surface());
    viewer->resize(700, 500);
    ASSERT_TRUE(WaitUntil([&] { return viewer->Surface()->width() == 700; }));
    // The repaint that the size change asks for comes first: the software renderer takes
    // the new size of the window's buffers at the swap of that frame.
    ASSERT_TRUE(WaitUntil([&] { return watch.repainted; }, 30000));
    const QImage frame = ReadFrame(*viewer);
    const qreal ratio = viewer->Surface()->devicePixelRatio();
    EXPECT_EQ(frame.width(), qRound(700 * ratio));
    // The viewport follows: the far corners are background, not left undrawn.
    EXPECT_TRUE(IsGrey(frame.pixel(frame.width() - 2, frame.height() - 2)));
    EXPECT_TRUE(IsGrey(frame.pixel(1, 1)));
    // The globe stays in the middle of the larger frame.
    EXPECT_FALSE(IsGrey(Centre(frame)));
}

struct CloseCase {
    const char* name;
    std::function<void(QWidget&)> close;
};

class ClosingTheMainWindow : public testing::TestWithParam<CloseCase> {};

TEST_P(ClosingTheMainWindow, EndsTheRun) {
    QTimer closer;
    bool closed = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* window = Dialog::MainWindow();
        if (!closed && window != nullptr && window->isVisible()) {
            closed = true;
            GetParam().close(*window);
        }
    });
    closer.start(50);
    EXPECT_EQ(ViewerApp({ExamplePath("cube.fsd")}).Run(), 0);
    EXPECT_TRUE(closed);
}

void Press(QWidget& window, int key) {
    // sendEvent delivers before it returns, so the event can live on the stack, and the window
    // needs no keyboard focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheMainWindow,
    testing::Values(CloseCase{"Escape", [](QWidget& w) { Press(w, Qt::Key_Escape); }},
                    CloseCase{"Enter", [](QWidget& w) { Press(w, Qt::Key_Return); }},
                    CloseCase{"CloseBox", [](QWidget& w) { w.close(); }}),
    RowName());

}  // namespace
