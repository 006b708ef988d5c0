// The real program, started as a user starts it, on an X server of the test's own (the
// tests' main() starts one for each test, which the tools below use too): windows are
// found by their titles with xdotool, keys and drags are sent with xdotool, and frames are
// read from screenshots taken with ImageMagick's import.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrameStats.h"
#include "RowName.h"
#include "ScratchFolder.h"

namespace {

const QString examples = QStringLiteral(VANTIRO_EXAMPLES);

QByteArray Tool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(15000))
        tool.kill();
    return tool.readAllStandardOutput();
}

void Xdotool(const QStringList& arguments) {
    Tool(QStringLiteral("xdotool"), arguments);
}

void Pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Visible windows whose title matches the pattern, oldest first.
QStringList Windows(const QString& titlePattern) {
    const QByteArray found = Tool(QStringLiteral("xdotool"),
                                  {"search", "--onlyvisible", "--name", titlePattern});
    return QString::fromLatin1(found).split('\n', Qt::SkipEmptyParts);
}

QString WaitForWindow(const QString& titlePattern, int milliseconds = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        const QStringList found = Windows(titlePattern);
        if (!found.isEmpty())
            return found.front();
        Pause(100);
    }
    return QString();
}

bool WaitForNoWindow(const QString& titlePattern, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!Windows(titlePattern).isEmpty() && timer.elapsed() < milliseconds)
        Pause(100);
    return Windows(titlePattern).isEmpty();
}

QRect Geometry(const QString& window) {
    QRect rect;
    for (const QString& line : QString::fromLatin1(
             Tool(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", window}))
                                   .split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X") rect.moveLeft(value);
        if (pair[0] == "Y") rect.moveTop(value);
        if (pair[0] == "WIDTH") rect.setWidth(value);
        if (pair[0] == "HEIGHT") rect.setHeight(value);
    }
    return rect;
}

QImage Grab(const QString& window) {
    return QImage::fromData(Tool(QStringLiteral("import"), {"-window", window, "png:-"}));
}

// Whether a shot shows the frame that the step waits for, given the row's shots before it.
using Ready = std::function<bool(const std::vector<QImage>& earlier, const QImage& shot)>;

// The window's picture once it is the same twice running and ready holds for it: the
// repaint that the last input asked for has reached the screen.
QImage Screenshot(const QString& window, const std::vector<QImage>& earlier, const Ready& ready) {
    QElapsedTimer timer;
    timer.start();
    QImage shot = Grab(window), last;
    while (!(ready(earlier, shot) && shot == last) && timer.elapsed() < 30000) {
        Pause(100);
        last = std::exchange(shot, Grab(window));
    }
    return shot;
}

// Keys as typed on the keyboard, into the window.
void Type(const QString& window, const QStringList& keys) {
    Xdotool({"windowfocus", "--sync", window});
    for (const QString& key : keys) {
        Xdotool({"key", key});
        Pause(200);
    }
}

// Presses the button at the start, moves in steps to the end and releases it there; pressed
// runs after the press, moved before the release.
void DragMouse(QPoint from, QPoint to, const QString& button = "1",
               const std::function<void()>& pressed = [] {}, const std::function<void()>& moved = [] {}) {
    Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()),
             "mousedown", button});
    pressed();
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = from + (to - from) * i / 10;
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        Pause(30);
    }
    moved();
    Xdotool({"mouseup", button});
}

// Another program, as a file manager, that drags the files to the point given and serves
// them while the object lives: the window they are dropped on reads them from it.
class DraggedFiles {
public:
    DraggedFiles(const QStringList& files, QPoint to) {
        source.start(QStringLiteral(VANTIRO_DRAG_SOURCE), files);
        const QString window = WaitForWindow("^Vantiro drag source$");
        EXPECT_FALSE(window.isEmpty()) << "no drag source";
        // The drag begins once the source has handled the press, and the window under the
        // mouse takes the drop once it has answered the source, both of which a busy
        // machine delays: a release before either would end the drag without a drop.
        DragMouse(
            Geometry(window).center(), to, "1", [this] { EXPECT_TRUE(Said("dragging")) << "no drag began"; },
            [this] { EXPECT_TRUE(Said("accepted")) << "the window did not take the drop"; });
        EXPECT_TRUE(Said("dropped")) << "the drop did not end";
    }
    ~DraggedFiles() {
        source.kill();
        source.waitForFinished();
    }

private:
    // Whether the source says the word within a generous while.
    bool Said(const QByteArray& word) {
        QElapsedTimer timer;
        timer.start();
        while (!said.contains(word) && timer.elapsed() < 30000) {
            source.waitForReadyRead(100);
            said += source.readAllStandardOutput();
        }
        return said.contains(word);
    }

    QProcess source;
    QByteArray said;
};

// The program, started with the arguments and ended when the test is over.
class Vantiro {
public:
    explicit Vantiro(const QStringList& arguments, const QString& scaleFactor = QString(),
                     const QString& program = QStringLiteral(VANTIRO_PROGRAM)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!scaleFactor.isEmpty())
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForStarted();
    }
    ~Vantiro() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool Ended(int milliseconds = 10000) { return process.waitForFinished(milliseconds); }
    int ExitCode() const { return process.exitCode(); }
    QString Pid() const { return QString::number(process.processId()); }

    QProcess process;
};

// Any visible window of the program, found by its process rather than by its title: the
// usage box, which has none.
const QString usageBox;
const QString emptyWindow = QStringLiteral("^Vantiro$");
const QString cube = QStringLiteral("^Object cube.fsd consists of 12 planes \\(8 points\\)$");
const QString globe = QStringLiteral("^Object globe.fsd consists of 960 planes \\(482 points\\)$");
const QString about = QStringLiteral("^About Vantiro$");

// One thing the user does or waits for, in the window whose title matches the pattern.
struct Action {
    enum Kind { Appears, Disappears, Narrower, Keys, Press, Drag, Click, Drop, Shot } kind;
    QString window;
    QStringList keys = {};     // Keys and Press: typed; Drag: held down meanwhile
    QPoint offset = {};        // Drag: from the window's centre; Click: from its top left
    QString button = QStringLiteral("1");
    QStringList files = {};    // Drop: dragged from another program's window
    QString caption = {};      // Drop: the window's caption once the files are loaded
    int width = 0;             // Narrower
    Ready ready = {};          // Shot: the frame it waits for
};

// The window comes up (a caption the program sets, say), or is gone.
Action Appears(const QString& window) { return {Action::Appears, window}; }
Action Disappears(const QString& window) { return {Action::Disappears, window}; }
// The window is narrower than the width: a box, not a main window.
Action Narrower(const QString& window, int width) {
    return {.kind = Action::Narrower, .window = window, .width = width};
}
// Keys typed into the window, after it is given the focus.
Action Keys(const QString& window, const QStringList& keys) { return {Action::Keys, window, keys}; }
// Keys typed wherever the focus is.
Action Press(const QStringList& keys) { return {Action::Press, QString(), keys}; }
// A drag from the window's centre by the offset with the button, the keys held meanwhile.
Action Drag(const QString& window, QPoint by, const QString& button = "1", const QStringList& held = {}) {
    return {Action::Drag, window, held, by, button};
}
// A click of the left button at that point of the window.
Action Click(const QString& window, QPoint at) {
    return {.kind = Action::Click, .window = window, .offset = at};
}
// The files dragged from another program onto the window, which then has the caption given.
Action Drop(const QString& window, const QStringList& files, const QString& caption) {
    return {.kind = Action::Drop, .window = window, .files = files, .caption = caption};
}
// A screenshot of the window, for the row's picture, once it shows the frame that ready
// tells.
Action Shot(const QString& window, Ready ready) {
    return {.kind = Action::Shot, .window = window, .ready = std::move(ready)};
}

struct Row {
    const char* name;
    QStringList arguments;  // the examples' file names
    QString scaleFactor;    // empty for none
    std::vector<Action> actions;
    // Checks the screenshots, first first.
    std::function<void(const std::vector<QImage>& shots)> picture;
    int exitCode;           // once the actions are done
    // Text that standard error holds at the end; empty for no check.
    QString standardError = QString();
    // The example's model, copied under this base name (bytes, not always UTF-8) into a
    // scratch folder and opened from there through a shell, since QProcess passes only text.
    std::string copiedAs = std::string();
};

// Pixels that differ between two frames of the same size.
int Changed(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

class EndToEnd : public testing::TestWithParam<Row> {
protected:
    // The first visible window of the pattern; usageBox: of the program's process.
    QString Find(const QString& pattern, int milliseconds = 20000) {
        if (!pattern.isEmpty())
            return WaitForWindow(pattern, milliseconds);
        QElapsedTimer timer;
        timer.start();
        QString found;
        while (found.isEmpty() && timer.elapsed() < milliseconds) {
            found = QString::fromLatin1(Tool(QStringLiteral("xdotool"),
                                             {"search", "--onlyvisible", "--pid", vantiro->Pid()}))
                        .split('\n', Qt::SkipEmptyParts).value(0);
            Pause(50);
        }
        return found;
    }

    void Perform(const Action& action) {
        if (action.kind == Action::Disappears) {
            EXPECT_TRUE(WaitForNoWindow(action.window)) << action.window.toStdString();
            return;
        }
        if (action.kind == Action::Press) {
            for (const QString& key : action.keys) {
                Xdotool({"key", key});
                Pause(200);
            }
            return;
        }
        const QString window = Find(action.window);
        ASSERT_FALSE(window.isEmpty()) << "no window " << action.window.toStdString();
        switch (action.kind) {
        case Action::Narrower: EXPECT_LT(Geometry(window).width(), action.width); break;
        case Action::Keys: Type(window, action.keys); break;
        case Action::Drag: DragHolding(Geometry(window).center(), action); break;
        case Action::Click: ClickAt(Geometry(window).topLeft() + action.offset); break;
        case Action::Drop: DropFiles(window, action); break;
        case Action::Shot: shots.push_back(Screenshot(window, shots, action.ready)); break;
        default: break;  // Appears: found above
        }
    }

    static void DragHolding(QPoint centre, const Action& action) {
        for (const QString& key : action.keys)
            Xdotool({"keydown", key});
        DragMouse(centre, centre + action.offset, action.button);
        for (const QString& key : action.keys)
            Xdotool({"keyup", key});
    }

    static void ClickAt(QPoint at) {
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        // Time for the click to move the focus, should the view take it. No check waits on
        // it: a key typed before the program has handled the click still reaches the window.
        Pause(200);
    }

    // The other program serves the files until the window has the caption.
    static void DropFiles(const QString& window, const Action& action) {
        const DraggedFiles files(action.files, Geometry(window).center());
        EXPECT_FALSE(WaitForWindow(action.caption).isEmpty()) << action.caption.toStdString();
    }

    std::unique_ptr<Vantiro> vantiro;
    std::vector<QImage> shots;
};

TEST_P(EndToEnd, Runs) {
    const Row& row = GetParam();
    QStringList arguments;
    for (const QString& name : row.arguments)
        arguments.push_back(examples + "/" + name);
    ScratchFolder folder;
    if (row.copiedAs.empty()) {
        vantiro = std::make_unique<Vantiro>(arguments, row.scaleFactor);
    } else {
        const std::string example = examples.toStdString() + "/" + row.arguments.at(0).toStdString();
        const std::string base = example.substr(0, example.rfind('.'));
        for (const char* extension : {".fsd", ".tx"})
            std::filesystem::copy(base + extension, folder.Path(row.copiedAs + extension));
        std::filesystem::copy(base + ".png", folder.Path(""));
        // The shell reads the name's bytes from a file, so they reach the program as they are.
        folder.Write("name", folder.Path(row.copiedAs + ".fsd"));
        vantiro = std::make_unique<Vantiro>(
            QStringList{"-c", "exec \"$0\" \"$(cat \"$1\")\"", VANTIRO_PROGRAM,
                        QString::fromStdString(folder.Path("name"))},
            row.scaleFactor, QStringLiteral("/bin/sh"));
    }
    for (const Action& action : row.actions) {
        Perform(action);
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(vantiro->Ended());
    EXPECT_EQ(vantiro->ExitCode(), row.exitCode);
    if (!row.standardError.isEmpty()) {
        EXPECT_TRUE(vantiro->process.readAllStandardError().contains(row.standardError.toUtf8()));
    }
    row.picture(shots);
}

// The blue and green of the globe.
bool IsGlobe(QRgb pixel) {
    return std::max(qBlue(pixel), qGreen(pixel)) > qRed(pixel) + 40;
}

// The view has drawn into the window: its background covers most of it.
bool Drawn(const std::vector<QImage>&, const QImage& shot) {
    return Stats(shot).grey * 2 > shot.width() * shot.height();
}

// The frame the last input asked for: unlike the one shot before it.
bool Altered(const std::vector<QImage>& earlier, const QImage& shot) {
    return shot != earlier.back();
}

// Unlike every frame shot before: the last of the frames that keys typed together ask for.
bool Unseen(const std::vector<QImage>& earlier, const QImage& shot) {
    return std::find(earlier.begin(), earlier.end(), shot) == earlier.end();
}

// The frame shot before, drawn again: the view under a box that is gone.
bool Unchanged(const std::vector<QImage>& earlier, const QImage& shot) {
    return shot == earlier.back();
}

bool GlobeDrawn(const std::vector<QImage>&, const QImage& shot) {
    return IsGlobe(shot.pixel(shot.width() / 2 - 30, shot.height() / 2 - 30));
}

INSTANTIATE_TEST_SUITE_P(Rows, EndToEnd, testing::Values(
    // The usage box comes first, before the main window is shown.
    Row{"WithoutArgument", {}, {},
        {Appears(usageBox), Disappears(emptyWindow), Narrower(usageBox, 400), Keys(usageBox, {"Return"}),
         Shot(emptyWindow, Drawn), Keys(emptyWindow, {"Escape"})},
        [](const std::vector<QImage>& shots) {
            const FrameStats frame = Stats(shots.at(0));
            EXPECT_GT(frame.grey, 50000);
            EXPECT_GT(frame.red, 20);
            EXPECT_GT(frame.green, 20);
            EXPECT_LT(frame.other, 50);
        },
        0,
        // Standard error says how to start the program, as the box did.
        QStringLiteral("Usage: vantiro [FILE.fsd]")},
    // F4 hides the planes, F5 draws the wireframe; each key undoes itself.
    Row{"ExampleAndKeys", {"globe.fsd"}, {},
        {Shot(globe, Drawn), Keys(globe, {"F4"}), Shot(globe, Altered), Keys(globe, {"F4", "F5"}),
         Shot(globe, Unseen), Keys(globe, {"F5"}), Shot(globe, Altered), Keys(globe, {"Return"})},
        [](const std::vector<QImage>& shots) {
            EXPECT_GT(Stats(shots.at(0)).other, 20000);
            EXPECT_LT(Stats(shots.at(1)).other, 100);
            EXPECT_GT(Stats(shots.at(2)).grey, Stats(shots.at(0)).grey + 5000);
            EXPECT_EQ(Stats(shots.at(3)).other, Stats(shots.at(0)).other);
        },
        0},
    // A drag turns the cube; with Shift a twentieth as far, so fewer pixels change. The right
    // button zooms out; in look-at mode (F7) it moves the model instead. The marker of that
    // mode is inside the cube here, out of sight.
    Row{"Drags", {"cube.fsd"}, {},
        {Shot(cube, Drawn), Drag(cube, {60, 0}), Shot(cube, Altered),
         Drag(cube, {60, 0}, "1", {"shift"}), Shot(cube, Altered), Drag(cube, {0, 150}, "3"),
         Shot(cube, Altered), Keys(cube, {"F7"}), Shot(cube, Drawn), Drag(cube, {0, 40}, "3"),
         Shot(cube, Altered), Keys(cube, {"Escape"})},
        [](const std::vector<QImage>& shots) {
            EXPECT_NE(shots.at(1), shots.at(0));
            EXPECT_GT(Changed(shots.at(2), shots.at(1)), 0);
            EXPECT_LT(Changed(shots.at(2), shots.at(1)), Changed(shots.at(1), shots.at(0)));
            EXPECT_GT(Stats(shots.at(3)).grey, Stats(shots.at(2)).grey + 2000);
            EXPECT_NE(shots.at(5), shots.at(4));
        },
        0},
    Row{"DropFromAnotherProgram", {"cube.fsd"}, {},
        {Drop(cube, {examples + "/cube.fsd", examples + "/globe.fsd"}, globe), Shot(globe, GlobeDrawn),
         Keys(globe, {"Escape"})},
        [](const std::vector<QImage>& shots) { EXPECT_GT(Stats(shots.at(0)).other, 20000); },
        0},
    // Files named on the command line are loaded one after the other, as a drop's are: the
    // last one stays.
    Row{"SeveralFiles", {"cube.fsd", "globe.fsd"}, {},
        {Shot(globe, Drawn), Keys(globe, {"Escape"})},
        [](const std::vector<QImage>& shots) {
            const QImage& frame = shots.at(0);
            EXPECT_GT(Stats(frame).other, 20000);
            EXPECT_TRUE(IsGlobe(frame.pixel(frame.width() / 2 - 30, frame.height() / 2 - 30)));
        },
        0},
    // Opened from the menu and with F1; modal: F4 does not reach the main window meanwhile.
    Row{"AboutBox", {"cube.fsd"}, {},
        {Shot(cube, Drawn), Keys(cube, {"Menu", "Return"}), Appears(about), Keys(cube, {"F4"}),
         Keys(about, {"Escape"}), Disappears(about), Shot(cube, Unchanged), Keys(cube, {"F1"}), Appears(about),
         Keys(about, {"Return"}), Disappears(about), Keys(cube, {"Escape"})},
        [](const std::vector<QImage>& shots) { EXPECT_EQ(shots.at(1), shots.at(0)); },
        0},
    // Typed wherever the focus is after the click: the view must not have taken it.
    Row{"KeysAfterAClickOnTheView", {"cube.fsd"}, {},
        {Keys(cube, {}), Shot(cube, Drawn), Click(cube, {40, 40}), Press({"F4"}), Shot(cube, Altered),
         Press({"Escape"})},
        [](const std::vector<QImage>& shots) { EXPECT_LT(Stats(shots.at(1)).other, 100); },
        0},
    // On a screen with twice the pixels the frame still fills the whole window, with the globe
    // in its middle, not in a corner.
    Row{"DoubleScale", {"globe.fsd"}, QStringLiteral("2"),
        {Shot(globe, Drawn), Keys(globe, {"Escape"})},
        [](const std::vector<QImage>& shots) {
            const QImage& frame = shots.at(0);
            ASSERT_GT(frame.width(), 1000);
            for (const QPoint corner : {QPoint(3, 3), QPoint(frame.width() - 3, frame.height() - 3)})
                EXPECT_EQ(frame.pixel(corner), qRgb(128, 128, 128));
            EXPECT_TRUE(IsGlobe(frame.pixel(frame.width() / 2 - 30, frame.height() / 2 - 30)));
        },
        0},
    // A model whose files are named in Latin-1 loads: its path keeps its bytes.
    Row{"NameThatIsNotUtf8", {"cube.fsd"}, {},
        {Shot(QStringLiteral("^Object caf.+\\.fsd consists of 12 planes \\(8 points\\)$"), Drawn),
         Press({"Escape"})},
        [](const std::vector<QImage>& shots) { EXPECT_GT(Stats(shots.at(0)).other, 10000); },
        0, QString(), "caf\xe9"}),
    RowName());

// Drops queued behind a load, with the real program and a real drag from another program.
class DropQueue : public testing::Test {};

// The cube whose .tx names an image that is not there: its load shows a box that stays.
QString CubeWithoutImage(const ScratchFolder& folder) {
    const std::string coordinates = ReadFile(examples.toStdString() + "/cube.tx");
    folder.Write("noimage.tx", "missing.png" + coordinates.substr(coordinates.find('\n')));
    folder.Write("noimage.fsd", ReadFile(examples.toStdString() + "/cube.fsd"));
    return QString::fromStdString(folder.Path("noimage.fsd"));
}

// Whether a window of the program is a message box: untitled, the window system names it
// after the program, where the progress window that comes before it has a caption.
bool IsBox(const QString& window) {
    return Tool(QStringLiteral("xdotool"), {"getwindowname", window}).trimmed() == "vantiro";
}

// A file dropped while a load's message box is up is loaded once the box is closed.
TEST_F(DropQueue, ADropDuringAMessageBoxIsLoadedAfterIt) {
    ScratchFolder folder;
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    // Next to the window's corner, away from the box centred on it.
    const QPoint corner = Geometry(window).topLeft() + QPoint(20, 20);
    QString box;
    {
        const DraggedFiles files({CubeWithoutImage(folder)}, corner);
        for (int i = 0; i < 100 && box.isEmpty(); ++i, Pause(100))
            for (const QString& found : QString::fromLatin1(Tool(
                     QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", vantiro.Pid()}))
                                            .split('\n', Qt::SkipEmptyParts))
                if (found != window && Geometry(found).width() < 400 && IsBox(found))
                    box = found;
    }
    ASSERT_FALSE(box.isEmpty());
    const DraggedFiles files({examples + "/globe.fsd"}, corner);
    // The rest of the window's input waits for the box, as under any modal box.
    Type(window, {"Escape"});
    Type(box, {"Return"});
    EXPECT_FALSE(WaitForWindow("^Object globe.fsd consists of 960 planes \\(482 points\\)$").isEmpty());
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
}

// Escape during a drop of many large models closes the window and ends the program: the
// rest of the queue is not loaded.
TEST_F(DropQueue, EscapeDuringTheQueueEndsTheProgram) {
    ScratchFolder folder;
    QByteArray fsd = "1 FSTShape\n1\n0\n";
    const int n = 800;
    fsd += QByteArray::number((n + 1) * (n + 1)) + "\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            fsd += QByteArray::number(x) + " " + QByteArray::number(y) + " 0\n";
    fsd += QByteArray::number(n * n) + "\n";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            fsd += "0 3 " + QByteArray::number(a) + " " + QByteArray::number(a + 1) + " " +
                   QByteArray::number(a + n + 2) + "\n";
        }
    // A tenth of a second or so each: the queue of 120 takes as long as a user would wait.
    QStringList models{QString::fromStdString(folder.Write("large0.fsd", fsd.toStdString()))};
    for (int i = 1; i < 120; ++i) {
        models << QString::fromStdString(folder.Path("large" + std::to_string(i) + ".fsd"));
        std::filesystem::create_hard_link(models.front().toStdString(), models.back().toStdString());
    }
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    const DraggedFiles files(models, Geometry(window).center());
    ASSERT_FALSE(WaitForWindow("^Object large[0-9]+\\.fsd").isEmpty());
    // Each load's progress window takes the focus when it is shown, and a key typed then
    // goes to it, as it would for a user, who presses Escape again until the program ends:
    // before the queue's last model is loaded.
    const QString last = QStringLiteral("^Object large%1\\.fsd").arg(models.size() - 1);
    bool ended = false;
    while (!ended && Windows(last).isEmpty()) {
        Type(window, {"Escape"});
        ended = vantiro.Ended(300);
    }
    ASSERT_TRUE(ended) << "the whole queue was loaded";
    EXPECT_EQ(vantiro.ExitCode(), 0);
}

}  // namespace
