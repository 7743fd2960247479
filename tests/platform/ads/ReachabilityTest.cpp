// Network reachability: the setting that fixes the answer.
#include "platform/ads/Reachability.h"
#include "engine/core/Log.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(Reachability, TheNetworkSettingFixesTheAnswerOrLeavesItToTheInterfaces) {
    struct Case {
        const char* setting; // null: no services.json
        std::optional<Reachability> fixed;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {R"({"network": {"reachability": "none"}})", Reachability::NotReachable, false},
        {R"({"network": {"reachability": "carrier"}})", Reachability::ReachableViaCarrierDataNetwork, false},
        {R"({"network": {"reachability": "lan"}})", Reachability::ReachableViaLocalAreaNetwork, false},
        {R"({"network": {"reachability": "auto"}})", std::nullopt, false},
        {R"({"network": {"reachability": "wifi"}})", std::nullopt, true},
        {R"({"network": {"reachability": 1}})", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "none");
        VornTest::TempDir data;
        if (c.setting) data.Write("services.json", c.setting);
        Engine::LogCapture log;
        auto r = MakeLocalReachability(data.Path());
        EXPECT_EQ(r->Current(), c.fixed.value_or(LocalReachability::FromInterfaces()));
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning) > 0, c.warns);
    }
}

} // namespace
