#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "ModalCloser.h"
#include "WindowServices.h"
#include "WindowVoice.h"

// The box keeps the text as it is; its line on standard error, after the program's name,
// shows its control characters as '?' and ends where the text's line end was.
TEST(MessageBox, ShowsTheExactTextWithOneOkButtonAndNoCaptionAndTellsStandardError) {
    const std::string text = "File <b>a&b</b>\n\x1b[2J.fsd is not FST file!\n";
    WindowVoice voice("vantiro");
    ModalCloser closer;
    testing::internal::CaptureStderr();
    voice.Tell(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vantiro: File <b>a&b</b>??[2J.fsd is not FST file!\n");
    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_EQ(closer.boxes[0].text, text);
    EXPECT_EQ(closer.boxes[0].title, "");
    EXPECT_EQ(closer.boxes[0].buttonCount, 1);
}

TEST(MessagePump, HandlesWaitingEventsAndReturnsWithoutWaiting) {
    bool handled = false;
    QMetaObject::invokeMethod(qApp, [&] { handled = true; }, Qt::QueuedConnection);
    WindowServices::PumpMessages();
    EXPECT_TRUE(handled);

    // A pump that waited for events would return only when this timer fires.
    bool waited = false;
    QTimer::singleShot(60000, [&] { waited = true; });
    for (int i = 0; i < 100; ++i)
        WindowServices::PumpMessages();
    EXPECT_FALSE(waited);
}

TEST(EndProcessDeathTest, EndsAtOnceWithStatus255) {
    WindowVoice voice("vantiro");
    EXPECT_EXIT(voice.EndProcess(), testing::ExitedWithCode(255), "");
}
