// Analytics: the queue before the service is confirmed, the flush after, errors raised by the
// service, and the design events sent at logging time.
#include "game/services/Analytics.h"
#include "game/core/GameManager.h"
#include "tests/game/services/ServicesTestLoop.h"

using namespace Vorn;
using Received = Platform::LocalAnalyticsBackend::Received;

namespace {

/// Forwards to the local backend but raises an error for one event name.
class FailingOn : public Platform::AnalyticsBackend {
public:
    FailingOn(std::unique_ptr<Platform::AnalyticsBackend> inner, std::string name)
        : inner_(std::move(inner)), name_(std::move(name)) {}
    void CheckAndFixDependenciesAsync(std::function<void(Platform::DependencyStatus)> c) override {
        inner_->CheckAndFixDependenciesAsync(std::move(c));
    }
    void SetAnalyticsCollectionEnabled(bool e) override { inner_->SetAnalyticsCollectionEnabled(e); }
    bool AnalyticsCollectionEnabled() const override { return inner_->AnalyticsCollectionEnabled(); }
    void LogEvent(const std::string& name) override {
        Check(name);
        inner_->LogEvent(name);
    }
    void LogEvent(const std::string& name, const std::vector<Platform::AnalyticsParameter>& p) override {
        Check(name);
        inner_->LogEvent(name, p);
    }
    void SetUserId(const std::string& id) override { inner_->SetUserId(id); }

private:
    void Check(const std::string& name) const {
        if (name == name_) throw std::runtime_error("quota exceeded for " + name);
    }
    std::unique_ptr<Platform::AnalyticsBackend> inner_;
    std::string name_;
};

VornTest::ServicesSetup SlowCheck() {
    VornTest::ServicesSetup s;
    s.analytics.checkDelay = std::chrono::milliseconds(500);
    return s;
}

std::vector<std::string> Names(const std::vector<Received>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.name);
    return out;
}

std::vector<std::string> DesignIds(const std::filesystem::path& file) {
    std::vector<std::string> ids;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        ids.push_back(nlohmann::json::parse(line)["eventId"]);
    return ids;
}

TEST(Analytics, QueuedEventsReachTheServiceOnceInOrderAfterReadiness) {
    VornTest::ServicesTestLoop run(SlowCheck());
    run.Boot();
    Analytics* a = Analytics::Instance();
    a->LogEvent("level_1_start");
    a->LogEvent("ad_rw_clicked", "place", "Shop");
    a->LogEvent("two_params", "first", "1", "second", "2");
    EXPECT_EQ(a->QueuedEvents(), 3u);
    EXPECT_EQ(run.t.designEvents->EventCount(), 3); // at once, whatever the readiness
    EXPECT_TRUE(run.t.analyticsBackend->Events().empty());

    ASSERT_TRUE(run.StepUntil([] { return GameManager::FirebaseOK(); }));
    run.Step();
    a->LogEvent("level_1_complete");
    run.Step(5);

    const auto events = run.t.analyticsBackend->Events();
    ASSERT_EQ(Names(events),
              (std::vector<std::string>{"level_1_start", "ad_rw_clicked", "two_params", "level_1_complete"}));
    // Name-only events go through the name-only operation, from the queue as well.
    EXPECT_TRUE(events[0].nameOnly);
    EXPECT_TRUE(events[3].nameOnly);
    EXPECT_FALSE(events[1].nameOnly);
    ASSERT_EQ(events[2].parameters.size(), 2u);
    EXPECT_EQ(events[2].parameters[0].name, "first");
    EXPECT_EQ(events[2].parameters[1].name, "second");
    EXPECT_EQ(std::get<std::string>(events[1].parameters[0].value), "Shop");
    EXPECT_EQ(DesignIds(run.Data() / "design_events.jsonl"),
              (std::vector<std::string>{"level_1_start", "ad_rw_clicked", "two_params", "level_1_complete"}));
    EXPECT_EQ(Analytics::SentEvents(), 4);
}

TEST(Analytics, AnEventLoggedAfterReadinessGoesAheadOfTheQueueNotYetFlushed) {
    VornTest::ServicesTestLoop run(SlowCheck());
    run.Boot();
    Analytics* a = Analytics::Instance();
    a->LogEvent("queued");
    a->SetEnabled(false); // hold the flush
    ASSERT_TRUE(run.StepUntil([] { return GameManager::FirebaseOK(); }));
    a->LogEvent("direct");
    a->SetEnabled(true);
    run.Step();
    EXPECT_EQ(Names(run.t.analyticsBackend->Events()), (std::vector<std::string>{"direct", "queued"}));
}

TEST(Analytics, AnErrorForOneEventDropsItAndTheRestAreSent) {
    Engine::LogCapture log;
    VornTest::ServicesTestLoop run(SlowCheck());
    auto& services = Platform::Services::Get();
    services.analytics = std::make_unique<FailingOn>(std::move(services.analytics), "e2");
    run.Boot();
    Analytics* a = Analytics::Instance();
    for (const char* name : {"e1", "e2", "e3"})
        a->LogEvent(name);
    ASSERT_TRUE(run.StepUntil([] { return GameManager::FirebaseOK(); }));
    run.Step();
    EXPECT_EQ(Names(run.t.analyticsBackend->Events()), (std::vector<std::string>{"e1", "e3"}));
    EXPECT_EQ(a->QueuedEvents(), 0u);

    a->LogEvent("e2"); // straight to the service: dropped again, not queued
    run.Step(2);
    EXPECT_EQ(a->QueuedEvents(), 0u);
    EXPECT_EQ(log.CountContaining("Firebase analytics exception: quota exceeded for e2"), 2);
    EXPECT_EQ(run.t.designEvents->EventCount(), 4);
    EXPECT_EQ(Analytics::SentEvents(), 2);
}

TEST(Analytics, TheLocalServiceHoldsOnlyTheMostRecentEventsInMemory) {
    // A long session must not pile up every event in memory: the file keeps them all.
    Platform::LocalAnalyticsBackend backend({}, nullptr);
    backend.SetAnalyticsCollectionEnabled(true);
    constexpr int EXTRA = 10;
    const int total = static_cast<int>(Platform::LocalAnalyticsBackend::KEPT_EVENTS) + EXTRA;
    for (int i = 0; i < total; ++i)
        backend.LogEvent("e" + std::to_string(i));
    EXPECT_EQ(backend.EventCount(), total);
    const auto kept = backend.Events();
    ASSERT_EQ(kept.size(), Platform::LocalAnalyticsBackend::KEPT_EVENTS);
    EXPECT_EQ(kept.front().name, "e" + std::to_string(EXTRA));
    EXPECT_EQ(kept.back().name, "e" + std::to_string(total - 1));
    EXPECT_EQ(backend.EventNames().size(), kept.size());
}

} // namespace
