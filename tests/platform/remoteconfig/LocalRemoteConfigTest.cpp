// The local remote-configuration service: defaults readable at once, completions on a worker
// after their latency, the server file with its fallback, values kept across runs, failures.
#include "platform/remoteconfig/LocalRemoteConfig.h"
#include "engine/core/Log.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Platform;

namespace {

class LocalRemoteConfigTest : public ::testing::Test {
protected:
    LocalRemoteConfig::Options Options() const {
        LocalRemoteConfig::Options o;
        o.serverFile = data.Path() / "remote_config.json";
        o.assetServerFile = assets.Path() / "remote_config.json";
        o.activatedFile = data.Path() / "remote_config_active.json";
        return o;
    }
    std::unique_ptr<LocalRemoteConfig> Make(LocalRemoteConfig::Options o) {
        return std::make_unique<LocalRemoteConfig>(std::move(o), latency, [this] { return now; });
    }
    void Advance(double seconds) {
        now += seconds;
        latency->Pump(now);
    }
    /// Registers the defaults and runs one fetch to its end; returns the fetch's outcome.
    std::pair<TaskResult, bool> RegisterAndFetch(LocalRemoteConfig& rc) {
        rc.SetDefaultsAsync(DEFAULTS, {});
        std::pair<TaskResult, bool> out{{TaskStatus::Cancelled, "not finished"}, false};
        rc.FetchAndActivateAsync([&](const TaskResult& r, bool activated) { out = {r, activated}; });
        Advance(10);
        return out;
    }

    inline static const RemoteConfigBackend::Defaults DEFAULTS{{"interstitial_capping_time", 60.0},
                                                               {"games_for_interstitial", 10LL},
                                                               {"key", std::string("default")}};

    VornTest::TempDir data, assets;
    std::shared_ptr<WorkerLatency> latency = std::make_shared<WorkerLatency>(true);
    double now = 0;
};

TEST_F(LocalRemoteConfigTest, DefaultsAnswerAtOnceAndRegistrationEndsOnAWorkerAfterItsLatency) {
    auto rc = Make(Options());
    std::atomic<bool> done{false};
    std::thread::id completedOn;
    rc->SetDefaultsAsync(DEFAULTS, [&](const TaskResult& r) {
        EXPECT_EQ(r.status, TaskStatus::Completed);
        completedOn = std::this_thread::get_id();
        done = true;
    });
    EXPECT_EQ(rc->GetValue("games_for_interstitial").LongValue(), 10);
    EXPECT_EQ(rc->GetValue("games_for_interstitial").Source(), ValueSource::Default);
    Advance(0.01);
    EXPECT_FALSE(done);
    Advance(0.01);
    ASSERT_TRUE(done);
    EXPECT_NE(completedOn, std::this_thread::get_id());
}

TEST_F(LocalRemoteConfigTest, FetchActivatesTheServerSetAndKeepsItForTheNextRun) {
    data.Write("remote_config.json", R"({"interstitial_capping_time": 45.5, "unused": [1, 2]})");
    {
        auto rc = Make(Options());
        auto [result, activated] = RegisterAndFetch(*rc);
        EXPECT_EQ(result.status, TaskStatus::Completed);
        EXPECT_TRUE(activated);
        EXPECT_DOUBLE_EQ(rc->GetValue("interstitial_capping_time").DoubleValue(), 45.5);
        // A key the server lacks keeps its default.
        EXPECT_EQ(rc->GetValue("games_for_interstitial").LongValue(), 10);
        EXPECT_EQ(rc->GetValue("games_for_interstitial").Source(), ValueSource::Default);
        EXPECT_EQ(rc->GetValue("unused").Source(), ValueSource::Static);
        // The same server set again changes nothing.
        EXPECT_FALSE(RegisterAndFetch(*rc).second);
    }
    std::filesystem::remove(data.Path() / "remote_config.json");
    auto next = Make(Options());
    EXPECT_DOUBLE_EQ(next->GetValue("interstitial_capping_time").DoubleValue(), 45.5);
    EXPECT_EQ(next->GetValue("interstitial_capping_time").Source(), ValueSource::Remote);
    // Only the kept file itself is left behind, no temporary copies.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.Path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(LocalRemoteConfigTest, TheDataFolderServerFileWinsOverTheShippedCopy) {
    assets.Write("remote_config.json", R"({"key": "shipped"})");
    auto rc = Make(Options());
    RegisterAndFetch(*rc);
    EXPECT_EQ(rc->GetValue("key").StringValue(), "shipped");
    data.Write("remote_config.json", R"({"key": "server"})");
    RegisterAndFetch(*rc);
    EXPECT_EQ(rc->GetValue("key").StringValue(), "server");
}

TEST_F(LocalRemoteConfigTest, AFailedFetchActivatesNothing) {
    struct Case {
        const char* name;
        bool inject;
        const char* server; // written to the data folder; null: no server file anywhere
        bool warns;
    };
    const Case cases[] = {
        {"injected failure", true, R"({"key": "server"})", false},
        {"broken server file", false, R"({"key": )", true},
        {"server file not an object", false, R"(["key"])", true},
        {"no server file", false, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(data.Path() / "remote_config.json");
        if (c.server) data.Write("remote_config.json", c.server);
        auto o = Options();
        o.failFetch = c.inject;
        Engine::LogCapture log;
        auto rc = Make(o);
        auto [result, activated] = RegisterAndFetch(*rc);
        EXPECT_EQ(result.status, TaskStatus::Faulted);
        EXPECT_FALSE(result.error.empty());
        EXPECT_FALSE(activated);
        EXPECT_EQ(rc->GetValue("key").StringValue(), "default");
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "remote_config_active.json"));
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning) > 0, c.warns);
    }
}

TEST_F(LocalRemoteConfigTest, AFailedRegistrationStillEndsAndTheDefaultsStillApply) {
    auto o = Options();
    o.failRegister = true;
    auto rc = Make(o);
    std::optional<TaskStatus> status;
    rc->SetDefaultsAsync(DEFAULTS, [&](const TaskResult& r) { status = r.status; });
    Advance(1);
    EXPECT_EQ(status, TaskStatus::Faulted);
    EXPECT_EQ(rc->GetValue("key").StringValue(), "default");
}

TEST_F(LocalRemoteConfigTest, AFetchThatNeverEndsNeverCallsBack) {
    data.Write("remote_config.json", R"({"key": "server"})");
    auto o = Options();
    o.neverFetch = true;
    auto rc = Make(o);
    bool called = false;
    rc->SetDefaultsAsync(DEFAULTS, {});
    rc->FetchAndActivateAsync([&](const TaskResult&, bool) { called = true; });
    Advance(3600);
    EXPECT_FALSE(called);
    EXPECT_EQ(latency->Pending(), 1u);
    EXPECT_EQ(rc->GetValue("key").StringValue(), "default");
    latency->Shutdown();
    EXPECT_FALSE(called);
}

TEST_F(LocalRemoteConfigTest, ABrokenKeptFileIsIgnoredWithAWarning) {
    data.Write("remote_config_active.json", R"({"values": "nope"})");
    Engine::LogCapture log;
    auto rc = Make(Options());
    rc->SetDefaultsAsync(DEFAULTS, {});
    EXPECT_EQ(rc->GetValue("key").StringValue(), "default");
    EXPECT_TRUE(log.Contains("Ignoring the kept remote configuration"));
}

} // namespace
