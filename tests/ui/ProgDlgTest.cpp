#include <QPointer>
#include <QProgressBar>
#include <QWindow>
#include <gtest/gtest.h>

#include "Dialog.h"
#include "ProgDlg.h"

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
