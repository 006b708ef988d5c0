#include <QApplication>
#include <gtest/gtest.h>

#include "WindowVoice.h"

// Runs the tests inside a QApplication, speaking through windows as the viewer. Listing the tests needs no display.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    WindowVoice voice(QCoreApplication::applicationName().toStdString());
    Voice::Set(voice);
    return RUN_ALL_TESTS();
}
