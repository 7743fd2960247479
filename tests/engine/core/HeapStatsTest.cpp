// The allocator's figures follow what the program holds: a block allocated shows in the live heap
// and in what the allocator has taken, and leaves the live heap when it is freed.
#include "engine/core/HeapStats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(HeapStats, TheLiveHeapFollowsABlockInAndOut) {
    const Engine::HeapStats before = Engine::ReadHeapStats();
    if (std::string(before.allocator) == "none") GTEST_SKIP() << "no allocator figures on this platform";
    EXPECT_GT(before.liveBytes, 0u);
    EXPECT_GE(before.heapBytes, before.liveBytes);

    constexpr std::uint64_t SIZE = 32u << 20;
    auto block = std::make_unique<char[]>(SIZE);
    std::memset(block.get(), 1, SIZE); // touched, so no allocator can leave it out
    const Engine::HeapStats held = Engine::ReadHeapStats();
    EXPECT_GE(held.liveBytes, before.liveBytes + SIZE);
    EXPECT_GE(held.heapBytes, before.heapBytes + SIZE / 2);

    block.reset();
    const Engine::HeapStats after = Engine::ReadHeapStats();
    EXPECT_LT(after.liveBytes, held.liveBytes - SIZE / 2);
}

} // namespace
