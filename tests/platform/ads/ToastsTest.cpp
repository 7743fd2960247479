// Toasts: several in a row are shown one after another, each for the short duration, on a page of
// their own that takes no touches.
#include "platform/ads/Toasts.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

bool HasNode(Engine::World& world, const std::string& name) {
    bool found = false;
    world.VisitNodes([&](Engine::Node& n) {
        found = found || (n.Name() == name && !n.IsDestroying());
        return !found;
    });
    return found;
}

TEST(Toasts, ShowOneAfterAnotherForTheShortDurationEach) {
    VornTest::TestLoop t(VORN_ASSETS_DIR, 0.1);
    LocalToasts toasts;
    t.Step(1);
    toasts.Show("first");
    toasts.Show("second");
    EXPECT_EQ(toasts.Current(), "first");
    EXPECT_EQ(toasts.Waiting(), 1u);
    EXPECT_TRUE(HasNode(t.World(), "Toast"));
    t.Step(19); // 1.9 s
    EXPECT_EQ(toasts.Current(), "first");
    t.Step(2);
    EXPECT_EQ(toasts.Current(), "second");
    t.Step(20);
    EXPECT_EQ(toasts.Current(), std::nullopt);
    t.Step(1);
    EXPECT_FALSE(HasNode(t.World(), "Toast"));
    EXPECT_EQ(toasts.Shown(), (std::vector<std::string>{"first", "second"}));
}

} // namespace
