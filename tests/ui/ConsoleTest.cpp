// A command-line program makes no QApplication: messages and progress go to standard
// error, and no window is made.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "ProgDlg.h"
#include "WindowServices.h"

// The two rows differ in their ending: a line break is added to a text without one, and a text
// that has one does not get a second.
TEST(Console, MessagesAreWrittenToStandardErrorAsLines) {
    struct Row { const char* text; const char* written; };
    const Row rows[] = {
        {"File a.fsd is not FST file!", "File a.fsd is not FST file!\n"},
        {"Cannot load image b.png\n", "Cannot load image b.png\n"},
    };
    // The expected output holds only without windows, so the test stops here if there are any.
    ASSERT_FALSE(WindowServices::HasWindows());
    for (const Row& row : rows) {
        testing::internal::CaptureStderr();
        WindowServices::MessageBox(row.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.written);
    }
}

TEST(Console, MessagesStartWithTheProgramsName) {
    QCoreApplication::setApplicationName(QStringLiteral("vantiro-render"));
    testing::internal::CaptureStderr();
    WindowServices::MessageBox("Cannot load image b.png\n");
    WindowServices::MessageBox("File a.fsd is not FST file!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vantiro-render: Cannot load image b.png\nvantiro-render: File a.fsd is not FST file!\n");
    // The application name is shared by the whole process, so it is cleared again for tests that
    // expect lines without a prefix.
    QCoreApplication::setApplicationName(QString());
}

// Checks position and caption first, then the output in two captures: twelve quick steps write
// nothing, while a step after a pause writes one line.
TEST(Console, ProgressKeepsItsStateWithoutAWindowAndReportsOnlyALongLoad) {
    ProgDlg progress;
    progress.Create();
    progress.Show();
    EXPECT_EQ(progress.window, nullptr);
    progress.SetRange(0, 100);
    progress.SetPos(0);
    progress.SetStep(10);
    testing::internal::CaptureStderr();
    progress.SetWindowText("Loading 10 points..");
    for (int i = 0; i < 12; ++i)
        progress.StepIt();
    // Ten steps of 10 reach 100, the eleventh starts over at 10 and the twelfth gives 20.
    EXPECT_EQ(progress.GetPos(), 20);  // past the maximum it starts over
    EXPECT_EQ(progress.GetWindowText(), "Loading 10 points..");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The pause makes the load a long one without many steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    testing::internal::CaptureStderr();
    progress.StepIt();
    progress.StepIt();
    // The first step goes from 20 to 30 and is reported; the second, to 40, follows at once and
    // adds no line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Loading 10 points.. 30%\n");
}
