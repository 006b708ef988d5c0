#include <QElapsedTimer>
#include <QPointer>
#include <QCoreApplication>
#include <QProgressBar>
#include <QWindow>
#include <gtest/gtest.h>

#include "Dialog.h"
#include "ProgDlg.h"

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, int& paints) : paints(paints) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    int& paints;
};

}  // namespace

TEST(ProgDlg, OpensHiddenWithTheTemplateCaptionAndShowsOnRequest) {
    ProgDlg progress;
    progress.Create();
    ASSERT_NE(progress.progressBar, nullptr);
    EXPECT_EQ(progress.progressBar, progress.window->Control(1000));
    EXPECT_FALSE(progress.window->isVisible());
    EXPECT_EQ(progress.GetWindowText(), "Loading FST object");
    EXPECT_FALSE(progress.window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    progress.Show();
    EXPECT_TRUE(progress.window->isVisible());
    progress.SetWindowText("Loading 10 points..");
    EXPECT_EQ(progress.window->windowTitle().toStdString(), "Loading 10 points..");
    // Shown as given, not with "[*]" taken for Qt's modified-marker.
    progress.SetWindowText("Loading a[*]b");
    progress.PumpMessages();
    EXPECT_EQ(progress.window->windowHandle()->title().toStdString(), "Loading a[*]b");
    EXPECT_EQ(progress.GetWindowText(), "Loading a[*]b");
}

TEST(ProgDlg, StepsAndStartsOverPastTheMaximum) {
    struct Row { int minimum, maximum, step, start, steps, expected; };
    const Row rows[] = {
        {0, 100, 1, 0, 1, 1},
        {0, 100, 1, 0, 99, 99},
        {0, 100, 1, 0, 100, 100},
        {0, 100, 1, 0, 101, 1},
        {0, 100, 1, 0, 250, 50},
        {0, 1, 1, 0, 1, 1},
    };
    for (const Row& row : rows) {
        ProgDlg progress;
        progress.Create();
        progress.SetRange(row.minimum, row.maximum);
        progress.SetPos(row.start);
        progress.SetStep(row.step);
        for (int i = 0; i < row.steps; ++i)
            progress.StepIt();
        EXPECT_EQ(progress.GetPos(), row.expected) << row.steps << " steps";
    }
}

TEST(ProgDlg, SitsAtTheTopLeftOfTheMainWindowAndGoesWithItsObject) {
    Dialog owner(102);
    owner.move(200, 150);
    owner.show();
    Dialog::SetMainWindow(&owner);
    QPointer<QWidget> window;
    {
        ProgDlg progress;
        progress.Create();
        progress.Show();
        window = progress.window.get();
        EXPECT_EQ(window->parentWidget(), &owner);
        EXPECT_EQ(window->pos(), owner.mapToGlobal(QPoint(0, 0)));
    }
    EXPECT_TRUE(window.isNull());
    Dialog::SetMainWindow(nullptr);
}

// A load steps hundreds of times a second: the bar takes every position but is painted
// only about 60 times a second, and at least once more after the last step.
TEST(ProgDlg, MergesThePaintsOfStepsThatComeFasterThanTheScreenShowsThem) {
    ProgDlg progress;
    progress.Create();
    progress.Show();
    progress.SetRange(0, 1000);
    progress.SetPos(0);
    progress.SetStep(1);
    int paints = 0;
    PaintCounter counter(progress.progressBar, paints);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 1000; ++i) {
        progress.StepIt();
        progress.PumpMessages();
        EXPECT_EQ(progress.progressBar->value(), i + 1);
    }
    const qint64 elapsed = timer.elapsed();
    EXPECT_LE(paints, 2 + elapsed * 60 / 1000) << elapsed << " ms";
    const int paintsDuringSteps = paints;
    // The last position is painted once its turn comes, however busy the machine is.
    QElapsedTimer wait;
    wait.start();
    while (paints == paintsDuringSteps && wait.elapsed() < 30000)
        QCoreApplication::processEvents();
    EXPECT_GT(paints, paintsDuringSteps);
}

// Each caption given to a window makes events that wait until events are handled: between
// two handlings the window takes one caption and then only about 60 a second, the newest,
// while the object keeps each.
TEST(ProgDlg, MergesCaptionsThatComeFasterThanEventsAreHandled) {
    ProgDlg progress;
    progress.Create();
    progress.Show();
    int changes = 0;
    QObject::connect(progress.window.get(), &QWidget::windowTitleChanged, [&] { ++changes; });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100000; ++i) {
        progress.SetWindowText("Loading " + std::to_string(i) + " points..");
        ASSERT_EQ(progress.GetWindowText(), "Loading " + std::to_string(i) + " points..");
    }
    EXPECT_LE(changes, 2 + timer.elapsed() * 60 / 1000) << timer.elapsed() << " ms";
    progress.PumpMessages();
    EXPECT_EQ(progress.window->windowTitle().toStdString(), "Loading 99999 points..");
}
