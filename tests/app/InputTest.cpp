/*
 * Drives the viewer window with the events a user's mouse, keyboard and window system would cause,
 * then checks the camera, the display flags, the window title, the message boxes and the painted
 * pixels. Events are either sent, and so handled before the helper returns, or posted, and so
 * handled only once a wait lets the event loop run. Most tests are tables: a row holds the input
 * and the expected outcome, and one test body plays it on a viewer of its own. Tests on a large
 * model also follow how frames switch between a simplified copy and the whole shape. Those on
 * drops follow files through a load that runs while the event loop goes on.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>

#include "AboutDlg.h"
#include "AppTestSupport.h"
#include "GlSurface.h"
#include "ModelPaths.h"
#include "PixelBox.h"
#include "RowName.h"

namespace {

// Sends one mouse move straight to the surface. The handler has finished on return, so a caller
// can read the view at once.
void Move(ViewerDlg& dialog, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
          int y) {
    QWindow* surface = dialog.Surface();
    const QPointF at(x, y);
    // A move has no button that caused it, hence NoButton; the buttons held during it go in the
    // next argument, which is the one the drag rows vary.
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, buttons,
                     modifiers);
    QCoreApplication::sendEvent(surface, &move);
}

// Sends a key press to the window itself, not to its surface, and no release after it. A repeat of
// a held key is told from a new press by autoRepeat alone.
void Key(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(&window, &press);
}

// The result has no parent, so the caller owns it until PostDrop hands it to the dialog.
QMimeData* Files(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data->setUrls(urls);
    return data;
}

// Runs work from the event loop once the handler that a drop posted before it has started:
// two hops through the queue put it behind that handler.
void AfterTheDrop(QObject* context, std::function<void()> work) {
    // The outer call queues behind the posted drop; when it runs, it queues work behind whatever
    // the drop's handler has posted meanwhile. Work runs after this function has returned, so
    // anything it captures by reference must live until the test's wait is over.
    QMetaObject::invokeMethod(
        context,
        [context, work] { QMetaObject::invokeMethod(context, work, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

// A drop as the window system delivers it: posted, so that it is handled by the event loop.
void PostDrop(ViewerDlg& dialog, QMimeData* data) {
    data->setParent(&dialog);  // the event does not own its data
    // The queue deletes a posted event after delivery, so the event has to come from the heap.
    QCoreApplication::postEvent(dialog.Surface(),
                                new QDropEvent(QPointF(10, 10), Qt::CopyAction, data,
                                               Qt::NoButton, Qt::NoModifier));
}

// One mouse move with the buttons held during it. The rows contain no press or release events: a
// change of buttons between two steps stands for them.
struct Step {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int x, y;
};

// The doubles are differences from the view before the steps, while lastX and lastY are the
// absolute position expected in the viewer afterwards.
struct DragCase {
    const char* name;
    bool lookAt;
    std::vector<Step> steps;
    double rotateX, rotateY, distance, translateX, translateY, translateZ;  // changes
    // A coordinate of -1 means that the viewer holds no position for that axis.
    int lastX, lastY;
};

// These are single enumerators; L | R gives Qt::MouseButtons, and the others convert to the flag
// types where a Step is built.
constexpr auto L = Qt::LeftButton;
constexpr auto R = Qt::RightButton;
constexpr auto none = Qt::NoButton;
constexpr auto plain = Qt::NoModifier;
constexpr auto shift = Qt::ShiftModifier;

class Drags : public testing::TestWithParam<DragCase> {};

// In the LeftTurns row the step to (50, 50) only records the position, and the step to (60, 70)
// adds 20 to rotateX for the 20 pixels down and 10 to rotateY for the 10 to the right.
TEST_P(Drags, MoveTheCameraByTheDifference) {
    const DragCase& row = GetParam();
    ShownViewer viewer({ExamplePath("cube.fsd")});
    // Set on the view directly, so that these rows do not depend on F7 working.
    viewer->view.lookAt = row.lookAt;
    const double rotateX = viewer->view.rotateX, rotateY = viewer->view.rotateY,
                 distance = viewer->view.distance, translateX = viewer->view.translateX,
                 translateY = viewer->view.translateY, translateZ = viewer->view.translateZ;
    for (const Step& step : row.steps)
        Move(*viewer, step.buttons, step.modifiers, step.x, step.y);
    // The differences come from subtracting doubles, so a few units in the last place are allowed;
    // the mouse position below is whole numbers and compared exactly.
    EXPECT_DOUBLE_EQ(viewer->view.rotateX - rotateX, row.rotateX);
    EXPECT_DOUBLE_EQ(viewer->view.rotateY - rotateY, row.rotateY);
    EXPECT_DOUBLE_EQ(viewer->view.distance - distance, row.distance);
    EXPECT_DOUBLE_EQ(viewer->view.translateX - translateX, row.translateX);
    EXPECT_DOUBLE_EQ(viewer->view.translateY - translateY, row.translateY);
    EXPECT_DOUBLE_EQ(viewer->view.translateZ - translateZ, row.translateZ);
    EXPECT_EQ(viewer->lastMouseX, row.lastX);
    EXPECT_EQ(viewer->lastMouseY, row.lastY);
}

// The right button uses y alone: from (50, 50) to (90, 80) the distance grows by 30, the 40 pixels
// in x are ignored and lastX stays -1. A left move after it therefore finds no full position and
// starts over. Shift divides by 20, so 30 pixels give 1.5. In the MiddleButtonResets row, the last
// move would turn the model by 20 and 10 if the middle button had not cleared the position.
const DragCase dragCases[] = {
    {"FirstMoveWithTheButtonOnlyRecords", false, {{none, plain, 5, 5}, {L, plain, 60, 70}},
     0, 0, 0, 0, 0, 0, 60, 70},
    {"LeftTurns", false, {{L, plain, 50, 50}, {L, plain, 60, 70}}, 20, 10, 0, 0, 0, 0, 60, 70},
    {"LeftWithShiftTurns20TimesSlower", false, {{L, shift, 50, 50}, {L, shift, 60, 70}},
     1.0, 0.5, 0, 0, 0, 0, 60, 70},
    {"LeftInLookAtModeMovesXAndZ", true, {{L, plain, 50, 50}, {L, plain, 60, 70}},
     0, 0, 0, 10, 0, 20, 60, 70},
    {"LeftInLookAtModeWithShift", true, {{L, shift, 50, 50}, {L, shift, 60, 70}},
     0, 0, 0, 0.5, 0, 1.0, 60, 70},
    {"RightZooms", false, {{R, plain, 50, 50}, {R, plain, 90, 80}}, 0, 0, 30, 0, 0, 0, -1, 80},
    {"RightWithShiftZooms20TimesSlower", false, {{R, shift, 50, 50}, {R, shift, 50, 80}},
     0, 0, 1.5, 0, 0, 0, -1, 80},
    {"RightInLookAtModeMovesY", true, {{R, plain, 50, 50}, {R, plain, 50, 80}},
     0, 0, 0, 0, -30, 0, -1, 80},
    {"BothButtonsTheLeftWins", false, {{L | R, plain, 50, 50}, {L | R, plain, 60, 70}},
     20, 10, 0, 0, 0, 0, 60, 70},
    {"MiddleButtonResets", false,
     {{L, plain, 50, 50}, {Qt::MiddleButton, plain, 0, 0}, {L, plain, 60, 70}},
     0, 0, 0, 0, 0, 0, 60, 70},
    {"AfterTheRightTheLeftStartsOver", false, {{R, plain, 50, 50}, {L, plain, 60, 70}},
     0, 0, 0, 0, 0, 0, 60, 70},
    {"ReleaseResets", false, {{L, plain, 50, 50}, {none, plain, 55, 55}}, 0, 0, 0, 0, 0, 0, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, Drags, testing::ValuesIn(dragCases),
                         RowName());

// Nothing waits between a move and LastFrame, so the new frame has to be painted while the move is
// being handled.
TEST(Drag, EachStepIsPaintedAtOnce) {
    ShownViewer viewer({ExamplePath("cube.fsd")});
    const QImage before = ReadFrame(*viewer);
    // This move only records where the drag starts; the next one turns the model by 40.
    Move(*viewer, L, plain, 50, 50);
    Move(*viewer, L, plain, 90, 50);
    EXPECT_NE(LastFrame(*viewer), before);
    const QImage turned = LastFrame(*viewer);
    // A change of button starts a new drag, so this move records as well, and the next one changes
    // the distance by 100.
    Move(*viewer, R, plain, 90, 50);
    Move(*viewer, R, plain, 90, 150);
    EXPECT_NE(LastFrame(*viewer), turned);
}

// The last three fields are the state after all the presses, not changes to it.
struct KeyCase {
    const char* name;
    std::vector<std::pair<Qt::KeyboardModifiers, bool>> presses;  // modifiers, auto-repeat
    int key;
    // The viewer starts with 4, as the F6 row shows. F2 brings it to 6, F3 to 5 and F4 to 0; F5
    // and F7 leave it and switch a bool of the view instead.
    int displayFlags;
    bool wireframe;
    bool lookAt;
};

class Keys : public testing::TestWithParam<KeyCase> {};

// The viewer has no model here: the switches have to work without one.
TEST_P(Keys, SwitchOnTheFirstKeyDownOfAPressOnly) {
    const KeyCase& row = GetParam();
    ShownViewer viewer;
    for (const auto& [modifiers, autoRepeat] : row.presses)
        Key(*viewer, row.key, modifiers, autoRepeat);
    EXPECT_EQ(viewer->displayFlags, row.displayFlags);
    EXPECT_EQ(viewer->view.wireframe, row.wireframe);
    EXPECT_EQ(viewer->view.lookAt, row.lookAt);
    EXPECT_TRUE(viewer->isVisible());
}

// F2HeldSwitchesOnce has one real press and three repeats. Were the repeats counted, four switches
// would end at 4 again, so the expected 6 shows that just the first one acted. A repeat with no
// press before it does nothing, and Alt blocks the key while Shift does not.
const KeyCase keyCases[] = {
    {"F2Points", {{plain, false}}, Qt::Key_F2, 6, false, false},
    {"F3Lines", {{plain, false}}, Qt::Key_F3, 5, false, false},
    {"F4Planes", {{plain, false}}, Qt::Key_F4, 0, false, false},
    {"F5Wireframe", {{plain, false}}, Qt::Key_F5, 4, true, false},
    {"F7LookAt", {{plain, false}}, Qt::Key_F7, 4, false, true},
    {"F6Nothing", {{plain, false}}, Qt::Key_F6, 4, false, false},
    {"F2TwiceRestores", {{plain, false}, {plain, false}}, Qt::Key_F2, 4, false, false},
    {"F7TwiceRestores", {{plain, false}, {plain, false}}, Qt::Key_F7, 4, false, false},
    {"F2HeldSwitchesOnce", {{plain, false}, {plain, true}, {plain, true}, {plain, true}},
     Qt::Key_F2, 6, false, false},
    {"F5AutoRepeatAlone", {{plain, true}}, Qt::Key_F5, 4, false, false},
    {"AltF2Nothing", {{Qt::AltModifier, false}}, Qt::Key_F2, 4, false, false},
    {"ShiftF4Switches", {{shift, false}}, Qt::Key_F4, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, Keys, testing::ValuesIn(keyCases),
                         RowName());

// Qt counts the angle in eighths of a degree, 120 for a notch of a common wheel, and a positive
// value turns away from the user. The pixel delta is left null, so the angle is the only measure
// of the movement.
void Wheel(ViewerDlg& dialog, int angleDelta, Qt::KeyboardModifiers modifiers) {
    QWindow* surface = dialog.Surface();
    const QPointF at(20, 20);
    QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(surface, &wheel);
}

struct WheelCase {
    const char* name;
    std::vector<int> angleDeltas;
    Qt::KeyboardModifiers modifiers;
    double factor;  // of the camera distance
};

class Wheels : public testing::TestWithParam<WheelCase> {};

// The distance is expected to be multiplied, not added to, so several events multiply their
// factors, and opposite ones cancel within the tolerance.
TEST_P(Wheels, ZoomByAFixedFactorPerNotchAndRepaint) {
    const WheelCase& row = GetParam();
    ShownViewer viewer({ExamplePath("cube.fsd")});
    const double distance = viewer->view.distance;
    const QImage before = ReadFrame(*viewer);
    for (int delta : row.angleDeltas)
        Wheel(*viewer, delta, row.modifiers);
    EXPECT_NEAR(viewer->view.distance, distance * row.factor, 1e-9);
    // Turning away and back ends at the starting distance, where the last frame may well equal the
    // first, so a changed picture can be demanded only of the other rows.
    if (row.factor != 1.0) {
        EXPECT_TRUE(WaitUntil([&] { return LastFrame(*viewer) != before; }));
    }
}

// What one notch towards the user multiplies the distance by; a notch away divides by it.
const double notch = ViewerDlg::wheelZoom;
// The expected factor is notch to the power of -delta / 120: a delta of 60 gives notch^-0.5, which
// is 1 / sqrt(notch), and 240 in one event gives the same as two events of 120. Shift divides the
// exponent by 20, hence the power 0.05.
const WheelCase wheelCases[] = {
    {"NotchAwayBringsTheModelNearer", {120}, plain, 1 / notch},
    {"NotchTowardsTakesItAway", {-120}, plain, notch},
    {"ThreeNotches", {120, 120, 120}, plain, 1 / (notch * notch * notch)},
    {"TwoNotchesInOneEvent", {240}, plain, 1 / (notch * notch)},
    {"HalfANotchOfAFineWheel", {60}, plain, 1 / std::sqrt(notch)},
    {"ShiftIsTwentyTimesFiner", {120}, shift, 1 / std::pow(notch, 0.05)},
    {"AwayAndBackRestores", {120, -120}, plain, 1.0},
};

// GoogleTest makes the row's name part of the test's name, so names must be unique within a table
// and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, Wheels, testing::ValuesIn(wheelCases),
                         [](const testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

// The texture's orange, apart from the grey background, black lines and the axes.
bool IsOrange(QRgb p) {
    // The image is filled with 0xffff8000, that is red 255, green 128 and blue 0; the bounds leave
    // room around it for shading and smoothing.
    return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 170 && qBlue(p) < 60;
}

// The square lies at (centre, centre) with z 0 and reaches half to each side; before disturbs the
// camera ahead of the Home key.
struct HomeCase {
    const char* name;
    double centre, half;  // of the orange square, on x and y
    std::function<void(ViewerDlg&)> before;
};

class Home : public testing::TestWithParam<HomeCase> {};

// The sizes run from a square 0.01 wide to one 100000 wide, so a fixed camera distance could not
// frame them all; the picture itself is measured, and not the camera's numbers.
TEST_P(Home, FramesTheWholeModelTurnedAsAtTheStart) {
    const HomeCase& row = GetParam();
    // Declared before the viewer, so it outlives it and the files stay in place while the viewer
    // is open.
    ModelFolder folder;
    folder.WriteSquare("square", "square.png", row.centre, row.centre, 0, row.half);
    folder.WriteImage("square.png", 8, 8, 0xffff8000);
    ShownViewer viewer({folder.Path("square.fsd")});
    row.before(*viewer);
    Key(*viewer, Qt::Key_Home);
    // Compared exactly: Home has to set the starting angles, not turn back by what was added.
    EXPECT_EQ(viewer->view.rotateX, 1.0);
    EXPECT_EQ(viewer->view.rotateY, -1.0);
    const QImage frame = ReadFrame(*viewer);
    const QRect box = PixelBox(frame, IsOrange);
    EXPECT_TRUE(FillsAndKeepsOffTheEdges(box, frame.size(), 0.75))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " of "
        << frame.width() << "x" << frame.height();
}

// The first row turns by 30 and 40, then moves ten notches off with a delta of -1200. The last row
// lowers translateY by 390 in look-at mode, so Home has to undo a shift as well as a turn.
const HomeCase homeCases[] = {
    {"TurnedAndZoomedAway", 0, 100, [](ViewerDlg& d) {
         Move(d, L, plain, 10, 10);
         Move(d, L, plain, 50, 40);
         Wheel(d, -1200, plain);
     }},
    {"TinyFarFromTheOrigin", 1000.0, 0.005, [](ViewerDlg&) {}},
    {"Huge", 0, 50000, [](ViewerDlg&) {}},
    {"MovedInLookAtMode", 0, 100, [](ViewerDlg& d) {
         d.view.lookAt = true;
         Move(d, R, plain, 10, 10);
         Move(d, R, plain, 10, 400);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, Home, testing::ValuesIn(homeCases),
                         [](const testing::TestParamInfo<HomeCase>& info) { return info.param.name; });

// The key is pressed twice; measure counts the kind of pixel that the first press must make more
// of.
struct FrameCase {
    const char* name;
    const char* model;  // an example, or "square": a flat textured square through the centre
    int key;
    std::function<int(const QImage&)> measure;
};

int DarkPixels(const QImage& frame) {
    return Stats(frame).dark;
}

int GreyPixels(const QImage& frame) {
    return Stats(frame).grey;
}

// Pixels around the middle that the half-transparent blue marker tints over the orange.
int MarkerPixels(const QImage& frame) {
    // Looks at a window of 24 by 24 pixels, so the frame has to be at least that large for the
    // reads to stay inside it.
    int count = 0;
    for (int y = frame.height() / 2 - 12; y < frame.height() / 2 + 12; ++y)
        for (int x = frame.width() / 2 - 12; x < frame.width() / 2 + 12; ++x) {
            const QRgb p = frame.pixel(x, y);
            // Half of a pure blue over the orange (255, 128, 0), for example, gives about (127,
            // 64, 127), which passes all three bounds; the bare orange fails on both blue and
            // green. The bool adds 0 or 1 to the count.
            count += qBlue(p) > 90 && qRed(p) > 90 && qGreen(p) < 90;
        }
    return count;
}

class KeyFrames : public testing::TestWithParam<FrameCase> {};

// The frame must differ from the first one, differ in the right direction, and be identical to the
// first one again, pixel for pixel, after the second press.
TEST_P(KeyFrames, TheRepaintShowsTheChangeAndASecondPressUndoesIt) {
    const FrameCase& row = GetParam();
    ModelFolder folder;
    folder.WriteSquare("square", "square.png");
    folder.WriteImage("square.png", 8, 8, 0xffff8000);
    // Converted to std::string because == on two char pointers would compare addresses, not text.
    const std::string model = std::string(row.model) == "square" ? folder.Path("square.fsd")
                                                                 : ExamplePath(row.model);
    ShownViewer viewer({model});
    const QImage before = ReadFrame(*viewer);
    Key(*viewer, row.key);
    // Painted by the repaint that the key asks for.
    ASSERT_TRUE(WaitUntil([&] { return LastFrame(*viewer) != before; }));
    // The margin of 20 pixels keeps a few stray ones from counting as the change.
    EXPECT_GT(row.measure(LastFrame(*viewer)), row.measure(before) + 20);
    Key(*viewer, row.key);
    EXPECT_EQ(ReadFrame(*viewer), before);
}

// F4 and F5 uncover the grey background behind the planes, so grey pixels are counted for them,
// while outlines and points add dark ones.
const FrameCase frameCases[] = {
    {"F2DrawsThePoints", "globe.fsd", Qt::Key_F2, DarkPixels},
    {"F3DrawsTheOutlines", "cube.fsd", Qt::Key_F3, DarkPixels},
    {"F4HidesThePlanes", "cube.fsd", Qt::Key_F4, GreyPixels},
    {"F5DrawsTheWireframe", "cube.fsd", Qt::Key_F5, GreyPixels},
    {"F7DrawsTheMarker", "square", Qt::Key_F7, MarkerPixels},
};

INSTANTIATE_TEST_SUITE_P(Rows, KeyFrames, testing::ValuesIn(frameCases),
                         RowName());

// A textured square of about a million triangles, written once: its full frame is well
// over the frame budget.
std::string LargeModel() {
    // Both statics are set up on the first call and shared by all later ones in the process. The
    // folder has to come first, since the initializer of written puts the files into it.
    static const ModelFolder folder;
    static const bool written = [] {
        folder.WriteGrid("scan", 700, "scan.png");
        folder.WriteImage("scan.png", 64, 64, 0xff3060c0);
        return true;
    }();
    return written ? folder.Path("scan.fsd") : "";
}

// An expect of nullptr means that only the choice between copy and whole shape is checked.
struct MotionCase {
    const char* name;
    bool large;
    std::function<void(ViewerDlg&)> move;
    bool simplified;  // the frames while it moves are drawn from the simplified copy
    // Checks the frame drawn while it moves.
    std::function<void(const QImage&)> expect;
};

class Motion : public testing::TestWithParam<MotionCase> {};

// The full frame is back once the input has paused.
TEST_P(Motion, DrawsTheCopyWhileTheModelMovesAndTheShapeOnceItStops) {
    const MotionCase& row = GetParam();
    // The small cube is never expected to be simplified, so its row waits for a drawn frame, not
    // for a copy.
    ShownViewer viewer({row.large ? LargeModel() : ExamplePath("cube.fsd")});
    // Once the first frame is drawn, whose time tells whether the shape is over the budget
    // (and a large one's copy is built after it).
    if (row.large)
        ASSERT_TRUE(WaitUntil([&] { return viewer->budget.Simplified() != nullptr; }, 60000));
    else
        ASSERT_TRUE(WaitUntil([&] { return Stats(LastFrame(*viewer)).other > 1000; }));
    row.move(*viewer);
    // The frame that the move asks for; a wheel's and Home's come from the event loop.
    WaitUntil([&] { return viewer->budget.LastFrameSimplified() == row.simplified; }, 30000);
    // The result of the wait above is ignored on purpose of this check, which reports the failure
    // if the time runs out. For the small model the condition holds already and the wait ends at
    // once.
    EXPECT_EQ(viewer->budget.LastFrameSimplified(), row.simplified);
    if (row.expect)
        row.expect(LastFrame(*viewer));
    // No further input is given, so the viewer has to return to the whole shape by itself.
    EXPECT_TRUE(WaitUntil([&] { return !viewer->budget.LastFrameSimplified(); }, 30000));
}

// Four moves at x 100, 110, 120 and 130: the first only records, the other three turn the model by
// 10 each.
void LeftDrag(ViewerDlg& viewer) {
    for (int x = 100; x <= 130; x += 10)
        Move(viewer, L, plain, x, 100);
}

// The keys, typed while the model moves, and the repaint they ask for, before the pause.
void KeysWhileMoving(ViewerDlg& viewer, const std::vector<int>& keys) {
    // Kept from before the keys, so that the wait below can tell their repaint from the frame
    // already shown.
    const QImage moving = LastFrame(viewer);
    for (int key : keys)
        Key(viewer, key);
    // Running out of time is no failure here; the row's own checks on the frame decide.
    WaitUntil([&] { return LastFrame(viewer) != moving; });
}

// Each move function has to leave the viewer in motion, or with a frame on the way that is
// answered from the copy, because the test checks for that right after it.
const MotionCase motionCases[] = {
    {"LeftDrag", true, LeftDrag, true, nullptr},
    {"RightDrag", true,
     [](ViewerDlg& viewer) {
         for (int y = 100; y <= 130; y += 10)
             Move(viewer, R, plain, 100, y);
     },
     true, nullptr},
    {"DragInLookAtMode", true,
     [](ViewerDlg& viewer) {
         viewer.view.lookAt = true;
         LeftDrag(viewer);
     },
     true, nullptr},
    {"Wheel", true, [](ViewerDlg& viewer) { Wheel(viewer, 120, plain); }, true, nullptr},
    // The input's frame comes after the pause has run out (as a compositor's frame callback
    // or a busy machine can make it): it still answers from the copy.
    {"FrameLaterThanThePause", true,
     [](ViewerDlg& viewer) {
         // Movement is noted on the budget directly, without an event; the wait of three pauses
         // then lets it run out before the frame is painted by hand.
         viewer.budget.Move();
         QTest::qWait(3 * FrameBudget::pauseMilliseconds);
         viewer.OnPaint();
     },
     true, nullptr},
    {"Home", true, [](ViewerDlg& viewer) { Key(viewer, Qt::Key_Home); }, true, nullptr},
    // F-keys act on what is drawn: the copy's outlines and points show while it moves.
    {"LinesAndPointsOfTheCopy", true,
     [](ViewerDlg& viewer) {
         // The drag puts the copy on screen first. F3 and F2 then add outlines and points and F4
         // takes the planes away, so the dark pixels counted by the row come from the copy's lines
         // and points.
         LeftDrag(viewer);
         KeysWhileMoving(viewer, {Qt::Key_F3, Qt::Key_F2, Qt::Key_F4});
     },
     true, [](const QImage& frame) { EXPECT_GT(Stats(frame).dark, 5000); }},
    // A frame without the planes is quick; the planes back are answered from the copy.
    {"PlanesBackOn", true,
     [](ViewerDlg& viewer) {
         Key(viewer, Qt::Key_F4);
         // Both conditions are needed: the frame without planes must be a whole one, and no full
         // frame may still be under way when F4 is pressed again. A failed ASSERT leaves only this
         // lambda, though the test is still marked as failed.
         ASSERT_TRUE(WaitUntil([&] { return !viewer.budget.LastFrameSimplified() && !viewer.fullFrame.Running(); }));
         Key(viewer, Qt::Key_F4);
     },
     true, nullptr},
    {"WireframeOfTheCopy", true,
     [](ViewerDlg& viewer) {
         LeftDrag(viewer);
         KeysWhileMoving(viewer, {Qt::Key_F5});
     },
     true, nullptr},
    {"SmallModelAlwaysWhole", false, LeftDrag, false, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rows, Motion, testing::ValuesIn(motionCases), RowName());

// Posts a mouse event to the surface, for the event loop to hand on.
void PostMouse(ViewerDlg& dialog, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               int x, int y) {
    // Posted events keep their order, so a press, its moves and its release reach the surface as
    // one drag.
    QWindow* surface = dialog.Surface();
    const QPointF at(x, y);
    QCoreApplication::postEvent(surface, new QMouseEvent(type, at, surface->mapToGlobal(at), button,
                                                         buttons, Qt::NoModifier));
}

// A drag with button from (100, 100) through the steps, released at the last one.
void PostDrag(ViewerDlg& dialog, Qt::MouseButton button, const std::vector<QPoint>& steps) {
    PostMouse(dialog, QEvent::MouseButtonPress, button, button, 100, 100);
    // The last step is left to the release, which carries its position with no button held any
    // more; with a single step there is no move at all. The steps must not be empty, since back()
    // is read below.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        PostMouse(dialog, QEvent::MouseMove, Qt::NoButton, button, steps[i].x(), steps[i].y());
    PostMouse(dialog, QEvent::MouseButtonRelease, button, Qt::NoButton, steps.back().x(), steps.back().y());
}

// Notes whether a full frame was under way when each input reached the window.
class InputWatch : public QObject {
public:
    // Mouse and wheel input arrives at the surface and keys at the window, so both are filtered.
    // The watch keeps a reference to the dialog and has to be destroyed before it.
    explicit InputWatch(ViewerDlg& dialog) : dialog(dialog) {
        dialog.Surface()->installEventFilter(this);
        dialog.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Resize:
            // A filter runs ahead of the receiver, so this is the state that the input found, not
            // the one its handler left.
            duringFullFrame.push_back(dialog.fullFrame.Running());
            break;
        default:
            break;
        }
        // False passes the event on; returning true would swallow the input under test.
        return false;
    }
    ViewerDlg& dialog;
    // One entry for each watched event, in the order of arrival.
    std::vector<bool> duringFullFrame;
};

struct WhileDrawnCase {
    const char* name;
    // Posts the input, or asks the window system for it.
    std::function<void(ViewerDlg&)> input;
    // Checks the view against the one before the input.
    std::function<void(ViewerDlg& viewer, double rotateX, double rotateY, double distance)> expect;
};

class WhileAFullFrameIsDrawn : public testing::TestWithParam<WhileDrawnCase> {};

// Input that comes while a large shape's full frame is drawn is handled at once, all of
// it, answered from the copy; the full frame follows.
TEST_P(WhileAFullFrameIsDrawn, TheInputCountsWholeAndTheCopyAnswersIt) {
    const WhileDrawnCase& row = GetParam();
    ShownViewer viewer({LargeModel()});
    // Waits until the copy exists and no full frame is under way, so that the frame started below
    // is the one the input meets.
    ASSERT_TRUE(WaitUntil([&] { return viewer->budget.Simplified() != nullptr && !viewer->fullFrame.Running(); }, 60000));
    const double rotateX = viewer->view.rotateX, rotateY = viewer->view.rotateY,
                 distance = viewer->view.distance;
    // Painting a large shape only starts its full frame: it is still running after the call, as
    // the next line requires.
    viewer->OnPaint();
    ASSERT_TRUE(viewer->fullFrame.Running());
    InputWatch watch(*viewer);
    row.input(*viewer);
    // Remembers that a frame from the copy was seen. Without it the wait could end on the full
    // frame started above, with the input never answered from the copy.
    bool fromTheCopy = false;
    EXPECT_TRUE(WaitUntil([&] {
        fromTheCopy |= viewer->budget.LastFrameSimplified();
        return fromTheCopy && !viewer->budget.LastFrameSimplified() && !viewer->fullFrame.Running();
    }, 60000));
    // Has to stop the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(watch.duringFullFrame.empty());
    // Only the first input is sure to meet the running full frame; by the later ones it may have
    // been given up or finished.
    EXPECT_TRUE(watch.duringFullFrame.front());
    row.expect(*viewer, rotateX, rotateY, distance);
}

const WhileDrawnCase whileDrawnCases[] = {
    {"LeftDrag",
     [](ViewerDlg& viewer) { PostDrag(viewer, Qt::LeftButton, {{110, 100}, {130, 110}, {140, 120}}); },
     [](ViewerDlg& viewer, double rotateX, double rotateY, double) {
         // From the press at (100, 100) to the release at (140, 120) is 40 across and 20 down. The
         // last move was at (130, 110), so the release's own position has to count too.
         EXPECT_DOUBLE_EQ(viewer.view.rotateY - rotateY, 40);
         EXPECT_DOUBLE_EQ(viewer.view.rotateX - rotateX, 20);
     }},
    {"ShortLeftDrag", [](ViewerDlg& viewer) { PostDrag(viewer, Qt::LeftButton, {{105, 103}}); },
     [](ViewerDlg& viewer, double rotateX, double rotateY, double) {
         // There is no move event in this drag: the 5 and 3 pixels come from the release alone.
         EXPECT_DOUBLE_EQ(viewer.view.rotateY - rotateY, 5);
         EXPECT_DOUBLE_EQ(viewer.view.rotateX - rotateX, 3);
     }},
    {"RightDrag", [](ViewerDlg& viewer) { PostDrag(viewer, Qt::RightButton, {{100, 120}, {100, 130}}); },
     [](ViewerDlg& viewer, double, double, double distance) {
         EXPECT_DOUBLE_EQ(viewer.view.distance - distance, 30);
     }},
    {"Wheel",
     [](ViewerDlg& viewer) {
         // The loop's counter hides the zoom factor of the same name; the check below stands
         // outside the loop and uses the factor.
         for (int notch = 0; notch < 2; ++notch) {
             QWindow* surface = viewer.Surface();
             QCoreApplication::postEvent(surface, new QWheelEvent(QPointF(20, 20), surface->mapToGlobal(QPointF(20, 20)),
                                                                  QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                                  Qt::NoScrollPhase, false));
         }
     },
     [](ViewerDlg& viewer, double, double, double distance) {
         EXPECT_NEAR(viewer.view.distance, distance / (notch * notch), 1e-9);
     }},
    {"F2",
     [](ViewerDlg& viewer) {
         QCoreApplication::postEvent(&viewer, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
     },
     [](ViewerDlg& viewer, double, double, double) { EXPECT_EQ(viewer.displayFlags, 6); }},
    {"Resize", [](ViewerDlg& viewer) { viewer.resize(400, 300); },
     [](ViewerDlg& viewer, double, double, double) {
         // Frames are measured in device pixels: at a ratio of 2, the window of 400 by 300 gives a
         // picture of 800 by 600.
         const QSize size = QSize(400, 300) * viewer.Surface()->devicePixelRatio();
         EXPECT_EQ(LastFrame(viewer).size(), size);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, WhileAFullFrameIsDrawn, testing::ValuesIn(whileDrawnCases), RowName());

// Watches for the menu and the About box: picks the menu's item and closes the box.
struct AboutWatch {
    // The timer keeps firing inside the event loops that an open menu or modal box runs, so it can
    // answer them while the call that opened them has not returned yet.
    AboutWatch() {
        QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
        timer.start(10);
    }
    void Look() {
        // The popup is looked for first. Picking its item opens the box, which a later tick finds
        // and closes.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                menuItems.push_back(action->text().toStdString());
            // value(0) gives a null action for an empty menu, where indexing would be out of
            // range.
            menu->setActiveAction(menu->actions().value(0));
            // Return triggers the active item, as a user at the keyboard would do.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &enter);
        } else if (auto* about = dynamic_cast<AboutDlg*>(QApplication::activeModalWidget())) {
            aboutTitles.push_back(about->windowTitle().toStdString());
            about->reject();
        }
    }
    QTimer timer;
    std::vector<std::string> menuItems;
    std::vector<std::string> aboutTitles;
};

struct AboutCase {
    const char* name;
    std::function<void(ViewerDlg&)> ask;
    std::vector<std::string> menuItems;
    int aboutBoxes;
};

class OpeningAbout : public testing::TestWithParam<AboutCase> {};

// The menu's items are compared as well as the boxes, so a menu that opens for F1 or for the right
// button fails the row even if the box count is right.
TEST_P(OpeningAbout, FromF1AndTheKeyboardMenuOnly) {
    const AboutCase& row = GetParam();
    ShownViewer viewer;
    AboutWatch watch;
    row.ask(*viewer);
    // Leaves time for several of the watch's 10 ms ticks, so that a menu or box that opens late is
    // noticed too.
    QTest::qWait(50);
    EXPECT_EQ(watch.menuItems, row.menuItems);
    // Builds the title repeated aboutBoxes times; 0 gives an empty list.
    EXPECT_EQ(watch.aboutTitles, std::vector<std::string>(row.aboutBoxes, "About Vantiro"));
    EXPECT_TRUE(viewer->isVisible());
}

void ContextMenu(ViewerDlg& dialog, QContextMenuEvent::Reason reason) {
    QContextMenuEvent event(reason, QPoint(20, 20), dialog.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(&dialog, &event);
}

// F1 goes straight to the box, so its rows expect no menu items; the menu rows expect one item and
// the box it leads to.
const AboutCase aboutCases[] = {
    {"F1", [](ViewerDlg& d) { Key(d, Qt::Key_F1); }, {}, 1},
    {"F1Twice", [](ViewerDlg& d) { Key(d, Qt::Key_F1); Key(d, Qt::Key_F1); }, {}, 2},
    {"MenuKey", [](ViewerDlg& d) { ContextMenu(d, QContextMenuEvent::Keyboard); },
     {"&About Vantiro..."}, 1},
    {"ShiftF10", [](ViewerDlg& d) { Key(d, Qt::Key_F10, Qt::ShiftModifier); },
     {"&About Vantiro..."}, 1},
    {"RightButtonOpensNoMenu", [](ViewerDlg& d) { ContextMenu(d, QContextMenuEvent::Mouse); },
     {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpeningAbout, testing::ValuesIn(aboutCases),
                         RowName());

class Drops : public testing::Test {
protected:
    // Connected after the viewer has been built, so titles set during its start are not in the
    // list.
    Drops() {
        QObject::connect(&*viewer, &QWidget::windowTitleChanged,
                         [this](const QString& title) { captions.push_back(title.toStdString()); });
    }
    std::string Object(const std::string& name, int planes, int points) {
        return "Object " + name + " consists of " + std::to_string(planes) + " planes (" +
               std::to_string(points) + " points)";
    }
    // A caption is set for each file that loads, so their count shows how far a row of drops has
    // come. Not loading is not enough alone, since it is also true before the posted drop has been
    // handled.
    bool Settled() { return !viewer->Loading() && captions.size() >= expected; }

    ModelFolder folder;
    ShownViewer viewer;
    std::vector<std::string> captions;
    // Set by each test before it waits. Setting it after PostDrop is in time, because the drop is
    // not handled until the event loop runs.
    std::size_t expected = 0;
};

TEST_F(Drops, AcceptOnlyLocalFiles) {
    struct Row { QList<QUrl> urls; bool accepted; };
    const Row rows[] = {
        {{QUrl::fromLocalFile("/some/where.fsd")}, true},
        {{QUrl("https://example.org/a.fsd")}, false},
        {{}, false},
    };
    for (const Row& row : rows) {
        // May live on the stack here, as the event is sent and handled before the loop goes round.
        QMimeData data;
        data.setUrls(row.urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer->Surface(), &enter);
        EXPECT_EQ(enter.isAccepted(), row.accepted);
    }
}

TEST_F(Drops, SeveralFilesLoadInDropOrderAndTheLastOneShows) {
    folder.WriteSquare("square", "");
    const QImage empty = ReadFrame(*viewer);
    PostDrop(*viewer, Files({ExamplePath("cube.fsd"), folder.Path("square.fsd"),
                             ExamplePath("globe.fsd")}));
    expected = 3;
    ASSERT_TRUE(WaitUntil([this] { return Settled(); }));
    // The order of the captions shows the order of the loads, and their number that no file was
    // skipped or loaded twice.
    EXPECT_EQ(captions, (std::vector<std::string>{Object("cube.fsd", 12, 8),
                                                  Object("square.fsd", 2, 4),
                                                  Object("globe.fsd", 960, 482)}));
    EXPECT_TRUE(viewer.closer.boxes.size() == 1);  // the usage box of the start
    // Repainted without further input: the globe is there.
    EXPECT_TRUE(WaitUntil([&] { return Stats(LastFrame(*viewer)).other > 1000; }));
}

TEST_F(Drops, AFileThatFailsLeavesTheNextOneToLoad) {
    folder.Write("text.fsd", "not a shape\n");
    folder.WriteSquare("broken", "");
    // a regular file whose reads fail with a file error
    std::filesystem::create_symlink("/proc/self/mem", folder.Path("broken.tx"));
    // Drops the box shown at the start, so that the comparison below sees only boxes from the
    // files.
    viewer.closer.boxes.clear();
    PostDrop(*viewer, Files({folder.Path("text.fsd"), folder.Path("broken.fsd"),
                             ExamplePath("cube.fsd")}));
    // Three files are dropped, but broken.fsd sets no caption. The text file does, with 0 planes
    // and 0 points, besides its message box.
    expected = 2;
    ASSERT_TRUE(WaitUntil([this] {
        return Settled() && Caption(*viewer).find("cube") != std::string::npos;
    }));
    EXPECT_EQ(viewer.closer.Texts(),
              std::vector<std::string>{"File " + folder.Path("text.fsd") + " is not FST file!"});
    EXPECT_EQ(captions, (std::vector<std::string>{Object("text.fsd", 0, 0),
                                                  Object("cube.fsd", 12, 8)}));
}

TEST_F(Drops, ADropDuringALoadWaitsForItAndNothingIsLost) {
    folder.WriteSquare("square", "");
    PostDrop(*viewer, Files({ExamplePath("globe.fsd")}));
    bool droppedDuringLoad = false;
    // The references captured here stay valid because the test waits for all three captions before
    // it returns.
    AfterTheDrop(&*viewer, [&] {
        droppedDuringLoad = viewer->Loading();
        PostDrop(*viewer, Files({ExamplePath("cube.fsd"), folder.Path("square.fsd")}));
    });
    expected = 3;
    ASSERT_TRUE(WaitUntil([this] { return Settled(); }));
    // Without this check the test could pass when the first load had ended before the second drop,
    // with nothing having had to wait.
    EXPECT_TRUE(droppedDuringLoad);
    EXPECT_EQ(captions, (std::vector<std::string>{Object("globe.fsd", 960, 482),
                                                  Object("cube.fsd", 12, 8),
                                                  Object("square.fsd", 2, 4)}));
    // The square, dropped last, is the shape that stays: 2 planes against the cube's 12.
    EXPECT_EQ(viewer->shape.GetPlaneCount(), 2);
}

TEST_F(Drops, DuringALoadTheShapeIsNotDrawnButInputStillCounts) {
    // With a model already shown, an empty frame during the next load means that the old shape is
    // not drawn either.
    viewer->LoadModel(ExamplePath("cube.fsd"));
    ASSERT_GT(Stats(ReadFrame(*viewer)).other, 1000);
    // Collects the values inside the load for checking after it, when the viewer's own have moved
    // on.
    struct Seen { bool loading = false; FrameStats frame; int flags = 0; double rotateY = 0; };
    Seen seen;
    const double rotateY = viewer->view.rotateY;
    PostDrop(*viewer, Files({ExamplePath("globe.fsd")}));
    AfterTheDrop(&*viewer, [&] {
        Key(*viewer, Qt::Key_F2);
        Move(*viewer, L, plain, 10, 10);
        // The first move records, and this one turns by 30 while the load is running.
        Move(*viewer, L, plain, 40, 10);
        seen = {viewer->Loading(), Stats(ReadFrame(*viewer)), viewer->displayFlags,
                viewer->view.rotateY};
    });
    expected = 2;  // the cube's caption, then the globe's
    ASSERT_TRUE(WaitUntil([this] { return Settled(); }));
    ASSERT_TRUE(seen.loading);
    EXPECT_EQ(seen.frame.other, 0);
    // Red and green are still there, so a frame was really painted and it is just the shape that
    // is left out.
    EXPECT_GT(seen.frame.red + seen.frame.green, 20);
    EXPECT_EQ(seen.flags, 6);
    EXPECT_DOUBLE_EQ(seen.rotateY, rotateY + 30);
    EXPECT_EQ(viewer->displayFlags, 6);
    EXPECT_GT(Stats(ReadFrame(*viewer)).other, 1000);
}

TEST_F(Drops, HomeDuringALoadLeavesTheCamera) {
    // A value that Home would replace by -1, so a camera left alone can be told from one set
    // again.
    viewer->view.rotateY = 30;
    PostDrop(*viewer, Files({ExamplePath("globe.fsd")}));
    bool loading = false;
    AfterTheDrop(&*viewer, [&] {
        loading = viewer->Loading();
        Key(*viewer, Qt::Key_Home);
    });
    expected = 1;
    ASSERT_TRUE(WaitUntil([this] { return Settled(); }));
    ASSERT_TRUE(loading);
    EXPECT_EQ(viewer->view.rotateY, 30);
    EXPECT_EQ(viewer->view.scale, 1.0);
}

TEST_F(Drops, ALongPathIsCut) {
    const std::string path = folder.Path(std::string(1100, 'a') + ".fsd");
    viewer.closer.boxes.clear();
    // Called directly and not through a posted event, so the message is there on return.
    viewer->OnDropFiles({path});
    // The cut takes off the extension along with the end of the name, and the message is expected
    // to show the shortened name with .fsd added again.
    const std::string cut = path.substr(0, ViewerDlg::maxDropPath);
    ASSERT_EQ(viewer.closer.Texts().size(), 1u);
    // rfind from position 0 is a test for a prefix; the reason after the colon comes from the
    // system and is left open.
    EXPECT_EQ(viewer.closer.Texts()[0].rfind("Cannot open file " + ModelPaths::BaseName(cut) + ".fsd: ", 0), 0u)
        << viewer.closer.Texts()[0];
}

// A file manager's URL percent-encodes a name's bytes; those that are not UTF-8 stay
// percent-encoded in a QUrl. The dropped file is found by the name's bytes all the same.
struct DropName {
    const char* name;
    // The raw bytes of the name on disk, which need not be UTF-8, while caption is the UTF-8 text
    // expected in the title.
    std::string fileName;
    std::string caption;
};

class DropNames : public testing::TestWithParam<DropName> {};

TEST_P(DropNames, LoadTheFileTheUrlNames) {
    const DropName& row = GetParam();
    ModelFolder folder;
    folder.WriteSquare("plain", "");
    const std::string path = folder.Path(row.fileName);
    // The square is written under a plain name and renamed, so the odd name goes only through the
    // file system and the drop.
    std::filesystem::rename(folder.Path("plain.fsd"), path);
    ShownViewer viewer;
    auto* data = new QMimeData;
    // Every byte outside the unreserved characters is encoded except the slash, which has to keep
    // separating folders. The name "a b" travels as "a%20b".
    data->setUrls({QUrl::fromEncoded("file://" +
                                     QByteArray::fromStdString(path).toPercentEncoding("/"))});
    PostDrop(*viewer, data);
    ASSERT_TRUE(WaitUntil([&] { return viewer->shape.GetPlaneCount() == 2 && !viewer->Loading(); }));
    EXPECT_EQ(Caption(*viewer), row.caption);
}

// The byte E9 alone is not UTF-8, so the title shows U+FFFD in its place although the file is
// found. A percent sign travels as %25 and must be decoded exactly once. Qt takes "[*]" in a
// window title as the place of the modified marker, so the viewer has to escape it for the name to
// show whole.
const DropName dropNames[] = {
    {"Latin1", "caf\xe9.fsd", "Object caf\uFFFD.fsd consists of 2 planes (4 points)"},
    {"Utf8", "caf\xc3\xa9.fsd", "Object caf\xc3\xa9.fsd consists of 2 planes (4 points)"},
    {"CharactersThatUrlsEncode", "a b?#%;.fsd", "Object a b?#%;.fsd consists of 2 planes (4 points)"},
    {"ModifiedMarker", "a[*]b.fsd", "Object a[*]b.fsd consists of 2 planes (4 points)"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DropNames, testing::ValuesIn(dropNames),
                         [](const testing::TestParamInfo<DropName>& info) { return info.param.name; });

}  // namespace
