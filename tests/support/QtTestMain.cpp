#include <QApplication>
#include <gtest/gtest.h>

#include "HangReport.h"
#include "WindowVoice.h"

// Runs the tests inside a QApplication, speaking through windows as the viewer, with the
// stacks written out should one hang. Listing the tests needs no display.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    HangReport::Arm();
    QApplication app(argc, argv);
    WindowVoice voice(QCoreApplication::applicationName().toStdString());
    Voice::Set(voice);
    return RUN_ALL_TESTS();
}
