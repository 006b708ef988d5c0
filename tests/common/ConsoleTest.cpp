// The voice of a command-line program: messages and progress go to standard error as
// lines, after the program's name.
#include <gtest/gtest.h>

#include <thread>

#include "ConsoleVoice.h"
#include "Progress.h"

TEST(Console, MessagesAreWrittenToStandardErrorAsLines) {
    struct Row { const char* program; const char* text; const char* written; };
    const Row rows[] = {
        {"", "File a.fsd is not FST file!", "File a.fsd is not FST file!\n"},
        {"", "Cannot load image b.png\n", "Cannot load image b.png\n"},
        {"vantiro-render", "Cannot load image b.png\n", "vantiro-render: Cannot load image b.png\n"},
        {"vantiro-convert", "File a.fsd is not FST file!", "vantiro-convert: File a.fsd is not FST file!\n"},
        // A file name's line break or escape sequence does not reach the terminal.
        {"vantiro-render", "File a\nb\x1b[2J.fsd is not FST file!", "vantiro-render: File a?b?[2J.fsd is not FST file!\n"},
    };
    for (const Row& row : rows) {
        ConsoleVoice voice(row.program);
        testing::internal::CaptureStderr();
        voice.Tell(row.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.written);
    }
}

// Until a program sets its voice, the messages are lines without a name.
TEST(Console, TheProgramsVoiceIsTheOneSet) {
    Voice& unnamed = Voice::Program();
    testing::internal::CaptureStderr();
    unnamed.Tell("Low memory!");
    ConsoleVoice render("vantiro-render");
    Voice::Set(render);
    Voice::Program().Tell("Low memory!");
    Voice::Set(unnamed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Low memory!\nvantiro-render: Low memory!\n");
}

TEST(Console, ProgressKeepsItsStateAndReportsOnlyALongLoad) {
    ConsoleVoice voice("vantiro-convert");
    const std::unique_ptr<Progress> progress = voice.ShowProgress();
    progress->SetRange(0, 100);
    progress->SetPos(0);
    progress->SetStep(10);
    testing::internal::CaptureStderr();
    progress->SetWindowText("Loading 10 points..");
    for (int i = 0; i < 12; ++i)
        progress->StepIt();
    EXPECT_EQ(progress->GetPos(), 20);  // past the maximum it starts over
    EXPECT_EQ(progress->GetWindowText(), "Loading 10 points..");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    testing::internal::CaptureStderr();
    progress->StepIt();
    progress->StepIt();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vantiro-convert: Loading 10 points.. 30%\n");
}

TEST(ConsoleDeathTest, EndsAtOnceWithStatus1) {
    ConsoleVoice voice("vantiro-render");
    EXPECT_EXIT(voice.EndProcess(), testing::ExitedWithCode(1), "");
}
