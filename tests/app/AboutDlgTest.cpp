#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <string>

#include "AboutDlg.h"
#include "AppTestSupport.h"

namespace {

const char* const keySummary =
    "F2 - turn on/off points\n"
    "F3 - turn on/off lines\n"
    "F4 - turn on/off planes\n"
    "F5 - turn on/off wireframe\n"
    "F7 - change location of \"look at\" point\n"
    "\n"
    "left mouse - move around\n"
    "right mouse - zoom in/out\n"
    "shift - movement 20x slower";

// What the About box shows while it runs, read from its widgets; then it is closed with
// its OK button.
struct Shown {
    std::string title;
    std::vector<std::string> labels;
    std::string buildLine;
    bool icon = false;
    bool modal = false;
    bool fixedSize = false;
    std::string button;
};

// The build line names the time the box's source was compiled: after the source was last
// changed, and before this program was linked. A build with SOURCE_DATE_EPOCH set (the
// value the build was configured with), as reproducible builds set it, names that time
// in UTC instead.
void ExpectTimeOfTheBuild(const std::string& buildLine) {
    const QString line = QString::fromStdString(buildLine);
    const QString time = line.mid(line.indexOf(' ') + 1).simplified();
    const QString format = QStringLiteral("hh:mm:ss, MMM d yyyy");
    const QDateTime built = QDateTime::fromString(time, format);
    ASSERT_TRUE(built.isValid()) << buildLine;
    if (const std::string epoch = VANTIRO_SOURCE_DATE_EPOCH; !epoch.empty()) {
        EXPECT_EQ(time, QDateTime::fromSecsSinceEpoch(std::stoll(epoch), Qt::UTC).toString(format));
        return;
    }
    const QDateTime changed = QFileInfo(QStringLiteral(VANTIRO_ABOUT_SOURCE)).lastModified();
    const QDateTime linked = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    ASSERT_TRUE(changed.isValid());
    // The line has whole seconds.
    EXPECT_GE(built, changed.addSecs(-1)) << buildLine;
    EXPECT_LE(built, linked) << buildLine;
}

Shown RunAbout(QWidget* parent) {
    AboutDlg about(parent);
    Shown shown;
    // Queued before RunModal, which returns only once the box is closed, so the timer fires inside
    // the box's own event loop. The captured locals outlive that loop.
    QTimer::singleShot(0, [&] {
        shown.title = about.windowTitle().toStdString();
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                shown.icon = true;
            else if (label != about.Control(1001))
                shown.labels.push_back(label->text().toStdString());
        }
        // Kept apart from the labels because the test holds it against a pattern, not a fixed
        // text.
        shown.buildLine = static_cast<QLabel*>(about.Control(1001))->text().toStdString();
        shown.modal = QApplication::activeModalWidget() == &about;
        shown.fixedSize = about.minimumSize() == about.maximumSize();
        auto* ok = static_cast<QPushButton*>(about.Control(1));
        shown.button = ok->text().toStdString();
        // Must come last: the click closes the box, after which it is no longer the active modal
        // widget.
        ok->click();
    });
    about.RunModal();
    return shown;
}

TEST(AboutBox, ShowsVersionBuildLineIconAndKeys) {
    ShownViewer viewer;
    const Shown shown = RunAbout(&*viewer);
    EXPECT_EQ(shown.title, "About Vantiro");
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"Vantiro Version " VANTIRO_VERSION, keySummary}));
    EXPECT_TRUE(QRegularExpression("^Build: \\d\\d:\\d\\d:\\d\\d, [A-Z][a-z]{2} [ \\d]\\d \\d{4}$")
                    .match(QString::fromStdString(shown.buildLine))
                    .hasMatch())
        << shown.buildLine;
    ExpectTimeOfTheBuild(shown.buildLine);
    EXPECT_TRUE(shown.icon);
    EXPECT_TRUE(shown.modal);
    EXPECT_TRUE(shown.fixedSize);
    EXPECT_EQ(shown.button, "OK");
}

TEST(AboutBox, OpenedAgainShowsTheTimeOfTheBuildStill) {
    ShownViewer viewer;
    RunAbout(&*viewer);
    ExpectTimeOfTheBuild(RunAbout(&*viewer).buildLine);
}

}  // namespace
