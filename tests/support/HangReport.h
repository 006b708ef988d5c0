#pragma once

// When a test has run for all but the last 20 seconds of its CTest timeout (given in
// VANTIRO_TEST_TIMEOUT, in seconds), writes to stderr the stacks of every thread of the
// test and of the processes it started, with gdb, so that a test that hangs on another
// machine shows where it waits before CTest ends it. Without the variable, or without
// gdb, it does nothing.
class HangReport {
public:
    static void Arm();
};
