#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>

#include "Processors.h"
#include "QuietRefusal.h"

namespace {

// The parts on threads of their own refuse quietly, the part of this thread does not; when
// this thread's part throws, every other part has ended before the exception leaves Run.
TEST(Processors, RunJoinsEveryPartAndItsThreadsRefuseQuietly) {
    constexpr int parts = 4;
    std::array<std::atomic<bool>, parts> quiet{};
    std::atomic<int> ended = 0;
    EXPECT_THROW(Processors::Run(parts,
                                 [&](int k) {
                                     quiet[k] = QuietRefusal::IsSet();
                                     if (k == 0)
                                         throw std::runtime_error("this thread's part");
                                     ++ended;
                                 }),
                 std::runtime_error);
    EXPECT_EQ(ended, parts - 1);
    EXPECT_FALSE(quiet[0]);
    for (int k = 1; k < parts; ++k)
        EXPECT_TRUE(quiet[k]) << "part " << k;
    EXPECT_FALSE(QuietRefusal::IsSet());
}

}  // namespace
