#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "HangReport.h"
#include "HeadlessXvfb.h"
#include "WindowVoice.h"

// Runs the tests inside a QApplication on an X server of their own, which the programs
// they start use too, with the stacks written out should one hang. Listing the tests
// needs no display.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    HangReport::Arm();
    HeadlessXvfb xvfb;
    if (!xvfb.Running()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    xvfb.Export();
    QApplication app(argc, argv);
    WindowVoice voice(QCoreApplication::applicationName().toStdString());
    Voice::Set(voice);
    return RUN_ALL_TESTS();
}
