// VORN_ASSERT stops a build that is not the release one, naming the condition and the fix.
#include "engine/core/Assert.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

namespace {

int Checked(int layer) {
    VORN_ASSERT(layer >= 0 && layer < 32, "layers are numbered 0..31");
    return layer;
}

TEST(VornAssertDeathTest, AFailedConditionStopsTheRunWithWhatToFix) {
#if defined(VORN_NO_ASSERTS)
    GTEST_SKIP() << "asserts are off in release builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(Checked(3), 3);
    EXPECT_DEATH(
        Checked(40),
        "Assertion failed: layer >= 0 && layer < 32 .*AssertTest.cpp:[0-9]+.*layers are numbered 0..31");
    // A handle whose target is gone is a programmer's mistake when dereferenced.
    Engine::Handle<Engine::Object> none;
    EXPECT_DEATH((void)none->IsDestroying(), "Handle is none");
#endif
}

} // namespace
