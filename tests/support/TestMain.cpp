#include <gtest/gtest.h>

#include "HangReport.h"

// Runs the tests, with the stacks written out should one hang.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    HangReport::Arm();
    return RUN_ALL_TESTS();
}
