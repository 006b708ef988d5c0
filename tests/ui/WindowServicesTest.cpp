#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "ModalCloser.h"
#include "WindowServices.h"

TEST(MessageBox, ShowsTheExactTextWithOneOkButtonAndNoCaption) {
    const std::string text = "File <b>a&b</b>.fsd is not FST file!\n";
    ModalCloser closer;
    WindowServices::MessageBox(text);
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
    EXPECT_EXIT(WindowServices::EndProcess(), testing::ExitedWithCode(255), "");
}
