#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <unistd.h>

namespace {

// Waits until it is killed; run only by the test below, in a process of its own.
TEST(HangReport, DISABLED_Hangs) {
    for (;;)
        pause();
}

// With a timeout of 21 seconds the report comes after one: the stacks name the test's
// body, and the test goes on waiting.
TEST(HangReport, WritesTheStacksOfAHangBeforeTheTimeout) {
    if (access("/usr/bin/gdb", X_OK) != 0)
        GTEST_SKIP() << "gdb is not installed";
    QProcess hang;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTIRO_TEST_TIMEOUT", "21");
    hang.setProcessEnvironment(environment);
    hang.start("/proc/self/exe", {"--gtest_filter=HangReport.DISABLED_Hangs", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(hang.waitForStarted());
    QByteArray err;
    while (!err.contains("DISABLED_Hangs_Test::TestBody") && !err.contains("ptrace:") &&
           hang.state() == QProcess::Running) {
        hang.waitForReadyRead(100);
        err += hang.readAllStandardError();
    }
    if (err.contains("ptrace:"))
        GTEST_SKIP() << "this machine lets no debugger attach: " << err.toStdString();
    EXPECT_TRUE(err.contains("The test has run for 1 seconds")) << err.toStdString();
    EXPECT_TRUE(err.contains("DISABLED_Hangs_Test::TestBody")) << err.toStdString();
    EXPECT_EQ(hang.state(), QProcess::Running);
    hang.kill();
    hang.waitForFinished();
}

}  // namespace
