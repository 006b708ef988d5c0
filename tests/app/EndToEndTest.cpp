// The real program, started as a user starts it, under the test's X display: windows are
// found by their titles with xdotool, keys and drags are sent with xdotool, and frames are
// read from screenshots taken with ImageMagick's import.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

QImage Screenshot(const QString& window) {
    Pause(300);  // lets the repaint that the last input asked for reach the screen
    return QImage::fromData(Tool(QStringLiteral("import"), {"-window", window, "png:-"}));
}

// Keys as typed on the keyboard, into the window.
void Type(const QString& window, const QStringList& keys) {
    Xdotool({"windowfocus", "--sync", window});
    for (const QString& key : keys) {
        Xdotool({"key", key});
        Pause(200);
    }
}

// Presses the button at the start, moves in steps to the end and releases it there.
void DragMouse(QPoint from, QPoint to, const QString& button = "1") {
    Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()),
             "mousedown", button});
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = from + (to - from) * i / 10;
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        Pause(30);
    }
    Xdotool({"mouseup", button});
}

struct Pixels {
    int grey = 0, red = 0, green = 0, texture = 0;
};

Pixels Count(const QImage& frame) {
    Pixels pixels;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (std::abs(r - 128) <= 2 && std::abs(g - 128) <= 2 && std::abs(b - 128) <= 2)
                ++pixels.grey;
            else if (r > 200 && g < 60 && b < 60)
                ++pixels.red;
            else if (g > 200 && r < 60 && b < 60)
                ++pixels.green;
            else if (r > 48 || g > 48 || b > 48)
                ++pixels.texture;
        }
    return pixels;
}

// A program that drags the files to the point given, as a file manager does, and ends.
void DragFiles(const QStringList& files, QPoint to) {
    QProcess source;
    source.start(QStringLiteral(VANTIRO_DRAG_SOURCE), files);
    const QString sourceWindow = WaitForWindow("^Vantiro drag source$");
    ASSERT_FALSE(sourceWindow.isEmpty());
    DragMouse(Geometry(sourceWindow).center(), to);
    Pause(500);
    source.kill();
    source.waitForFinished();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The program, started with the arguments and ended when the test is over.
class Vantiro {
public:
    explicit Vantiro(const QStringList& arguments, const QString& scaleFactor = QString()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!scaleFactor.isEmpty())
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VANTIRO_PROGRAM), arguments);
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

struct Row {
    const char* name;
    std::function<void()> run;
};

class EndToEnd : public testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
    }
};

TEST_P(EndToEnd, Runs) {
    GetParam().run();
}

void WithoutArgument() {
    Vantiro vantiro({});
    // The usage box comes first, before the main window is shown.
    QString box;
    QElapsedTimer timer;
    timer.start();
    while (box.isEmpty() && timer.elapsed() < 20000) {
        const QByteArray found = Tool(QStringLiteral("xdotool"),
                                      {"search", "--onlyvisible", "--pid", vantiro.Pid()});
        box = QString::fromLatin1(found).split('\n', Qt::SkipEmptyParts).value(0);
        Pause(50);
    }
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(Windows("^Vantiro$").isEmpty());
    EXPECT_LT(Geometry(box).width(), 400);
    Type(box, {"Return"});
    const QString window = WaitForWindow("^Vantiro$");
    ASSERT_FALSE(window.isEmpty());
    const Pixels frame = Count(Screenshot(window));
    EXPECT_GT(frame.grey, 50000);
    EXPECT_GT(frame.red, 20);
    EXPECT_GT(frame.green, 20);
    EXPECT_LT(frame.texture, 50);
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
    EXPECT_EQ(vantiro.ExitCode(), 0);
}

void ExampleAndKeys() {
    Vantiro vantiro({examples + "/globe.fsd"});
    const QString window = WaitForWindow("^Object globe.fsd consists of 960 planes \\(482 points\\)$");
    ASSERT_FALSE(window.isEmpty());
    const QImage globe = Screenshot(window);
    EXPECT_GT(Count(globe).texture, 20000);
    Type(window, {"F4"});
    EXPECT_LT(Count(Screenshot(window)).texture, 100);
    Type(window, {"F4", "F5"});
    const Pixels wireframe = Count(Screenshot(window));
    EXPECT_GT(wireframe.grey, Count(globe).grey + 5000);
    Type(window, {"F5"});
    EXPECT_EQ(Count(Screenshot(window)).texture, Count(globe).texture);
    Type(window, {"Return"});
    ASSERT_TRUE(vantiro.Ended());
    EXPECT_EQ(vantiro.ExitCode(), 0);
}

void Drags() {
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    const QRect area = Geometry(window);
    const QPoint centre = area.center();
    const QImage before = Screenshot(window);
    DragMouse(centre, centre + QPoint(60, 0));
    const QImage turned = Screenshot(window);
    EXPECT_NE(turned, before);
    // The same drag with Shift turns the cube a twentieth as far: fewer pixels change.
    auto changed = [](const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    };
    Xdotool({"keydown", "shift"});
    DragMouse(centre, centre + QPoint(60, 0));
    Xdotool({"keyup", "shift"});
    const QImage slow = Screenshot(window);
    EXPECT_GT(changed(slow, turned), 0);
    EXPECT_LT(changed(slow, turned), changed(turned, before));
    // Zoom out with the right button: the cube shrinks.
    DragMouse(centre, centre + QPoint(0, 150), "3");
    const QImage far = Screenshot(window);
    EXPECT_GT(Count(far).grey, Count(slow).grey + 2000);
    // Look-at mode: the right button moves the model up instead.
    Type(window, {"F7"});
    const QImage marked = Screenshot(window);
    DragMouse(centre, centre + QPoint(0, 40), "3");
    EXPECT_NE(Screenshot(window), marked);
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
}

void DropFromAnotherProgram() {
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    QProcess source;
    source.start(QStringLiteral(VANTIRO_DRAG_SOURCE),
                 {examples + "/cube.fsd", examples + "/globe.fsd"});
    const QString sourceWindow = WaitForWindow("^Vantiro drag source$");
    ASSERT_FALSE(sourceWindow.isEmpty());
    const QRect from = Geometry(sourceWindow);
    DragMouse(from.center(), Geometry(window).center());
    EXPECT_FALSE(WaitForWindow("^Object globe.fsd consists of 960 planes \\(482 points\\)$").isEmpty());
    source.kill();
    source.waitForFinished();
    EXPECT_GT(Count(Screenshot(window)).texture, 20000);
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
}

// The cube whose .tx names an image that is not there: its load shows a box that stays.
QString CubeWithoutImage(const QTemporaryDir& folder) {
    QFile tx(examples + "/cube.tx");
    tx.open(QIODevice::ReadOnly);
    QByteArray coordinates = tx.readAll();
    coordinates = "missing.png" + coordinates.mid(coordinates.indexOf('\n'));
    WriteFile(folder.filePath("noimage.tx"), coordinates);
    QFile::copy(examples + "/cube.fsd", folder.filePath("noimage.fsd"));
    return folder.filePath("noimage.fsd");
}

// A file dropped while a load's message box is up is loaded once the box is closed.
void DropDuringAMessageBox() {
    QTemporaryDir folder;
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    // Next to the window's corner, away from the box centred on it.
    const QPoint corner = Geometry(window).topLeft() + QPoint(20, 20);
    DragFiles({CubeWithoutImage(folder)}, corner);
    QString box;
    for (int i = 0; i < 100 && box.isEmpty(); ++i, Pause(100))
        for (const QString& found : QString::fromLatin1(Tool(
                 QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", vantiro.Pid()}))
                                        .split('\n', Qt::SkipEmptyParts))
            if (found != window && Geometry(found).width() < 400)
                box = found;
    ASSERT_FALSE(box.isEmpty());
    DragFiles({examples + "/globe.fsd"}, corner);
    // The rest of the window's input waits for the box, as under any modal box.
    Type(window, {"Escape"});
    Type(box, {"Return"});
    EXPECT_FALSE(WaitForWindow("^Object globe.fsd consists of 960 planes \\(482 points\\)$").isEmpty());
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
}

// Escape during a drop of many large models closes the window and ends the program: the
// rest of the queue is not loaded.
void EscapeDuringADropQueue() {
    QTemporaryDir folder;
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
    // About a second and a half each: the queue takes as long as a user would wait.
    QStringList models{folder.filePath("large0.fsd")};
    WriteFile(models.back(), fsd);
    for (int i = 1; i < 12; ++i) {
        models << folder.filePath(QStringLiteral("large%1.fsd").arg(i));
        std::filesystem::create_hard_link(models.front().toStdString(), models.back().toStdString());
    }
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    DragFiles(models, Geometry(window).center());
    ASSERT_FALSE(WaitForWindow("^Object large0.fsd").isEmpty());
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended(3000)) << "still loading the queue";
    EXPECT_EQ(vantiro.ExitCode(), 0);
}

void AboutBox() {
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    const QImage before = Screenshot(window);
    Type(window, {"Menu", "Return"});
    const QString about = WaitForWindow("^About Vantiro$");
    ASSERT_FALSE(about.isEmpty());
    // Modal: F4 does not reach the main window while the box is up.
    Type(window, {"F4"});
    Type(about, {"Escape"});
    EXPECT_TRUE(WaitForNoWindow("^About Vantiro$"));
    EXPECT_EQ(Screenshot(window), before);
    Type(window, {"F1"});
    const QString again = WaitForWindow("^About Vantiro$");
    ASSERT_FALSE(again.isEmpty());
    Type(again, {"Return"});
    EXPECT_TRUE(WaitForNoWindow("^About Vantiro$"));
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
    EXPECT_EQ(vantiro.ExitCode(), 0);
}

void KeysAfterAClickOnTheView() {
    Vantiro vantiro({examples + "/cube.fsd"});
    const QString window = WaitForWindow("^Object cube.fsd");
    ASSERT_FALSE(window.isEmpty());
    Xdotool({"windowfocus", "--sync", window});
    const QPoint inside = Geometry(window).topLeft() + QPoint(40, 40);
    Xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"});
    Pause(200);
    // Typed wherever the focus is now: the view must not have taken it.
    Xdotool({"key", "F4"});
    EXPECT_LT(Count(Screenshot(window)).texture, 100);
    Xdotool({"key", "Escape"});
    ASSERT_TRUE(vantiro.Ended());
}

// On a screen with twice the pixels the frame still fills the whole window.
void DoubleScale() {
    Vantiro vantiro({examples + "/globe.fsd"}, QStringLiteral("2"));
    const QString window = WaitForWindow("^Object globe.fsd");
    ASSERT_FALSE(window.isEmpty());
    const QImage frame = Screenshot(window);
    ASSERT_GT(frame.width(), 1000);
    for (const QPoint corner : {QPoint(3, 3), QPoint(frame.width() - 3, frame.height() - 3)})
        EXPECT_EQ(frame.pixel(corner), qRgb(128, 128, 128));
    // The globe sits in the middle of the window, not in a corner of it.
    const QRgb middle = frame.pixel(frame.width() / 2 - 30, frame.height() / 2 - 30);
    EXPECT_GT(std::max(qBlue(middle), qGreen(middle)), qRed(middle) + 40);
    Type(window, {"Escape"});
    ASSERT_TRUE(vantiro.Ended());
}

INSTANTIATE_TEST_SUITE_P(Rows, EndToEnd,
                         testing::Values(Row{"WithoutArgument", WithoutArgument},
                                         Row{"ExampleAndKeys", ExampleAndKeys},
                                         Row{"Drags", Drags},
                                         Row{"DropFromAnotherProgram", DropFromAnotherProgram},
                                         Row{"AboutBox", AboutBox},
                                         Row{"DropDuringAMessageBox", DropDuringAMessageBox},
                                         Row{"EscapeDuringADropQueue", EscapeDuringADropQueue},
                                         Row{"KeysAfterAClickOnTheView", KeysAfterAClickOnTheView},
                                         Row{"DoubleScale", DoubleScale}),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
