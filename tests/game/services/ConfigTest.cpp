// Remote configuration in a booted run: the values read at Init, again when the defaults are
// registered and again when the fetch has finished; the ad SDK started once; stalled and failed
// requests.
#include "game/services/Config.h"
#include "game/services/Ads.h"
#include "tests/game/services/ServicesTestLoop.h"

using namespace Vorn;
using State = Config::State;

namespace {

// Takes the remote configuration through its states and checks which values apply, how often they
// are read and how often the ad SDK starts. The tests call Init themselves instead of loading the
// boot screen, then step frames until a state is reached or a fixed time is over. Server values
// come from a file in the run's data folder, written before Init. The state is read from the
// global instance, so a run has to be alive.
bool Reached(State s) {
    return Config::Instance()->CurrentState() == s;
}

TEST(Config, ASecondInitDoesNothingWhateverTheState) {
    for (State at : {State::Initializing, State::Initialized, State::Fetched}) {
        SCOPED_TRACE(ToString(at));
        // Created before the run, so that it also catches the message of the first Init.
        Engine::LogCapture log;
        VornTest::ServicesTestLoop run;
        Config* config = Config::Instance();
        config->Init();
        ASSERT_TRUE(run.StepUntil([&] { return Reached(at); }));
        const int loads = config->Loads();
        config->Init();
        // No frame runs between the second Init and these checks, so a change could only come from
        // that call.
        EXPECT_EQ(config->CurrentState(), at);
        EXPECT_EQ(config->Loads(), loads);
        run.StepUntil([] { return Reached(State::Fetched); });
        run.Step(2);
        // A second Init that started over would push the reads past 3 and the fetch requests past
        // 1.
        EXPECT_EQ(config->Loads(), 3);
        EXPECT_EQ(run.remote->FetchRequests(), 1);
        EXPECT_EQ(log.CountContaining("Config initialised"), 1);
    }
}

TEST(Config, ServerValuesApplyAtTheReadAfterTheFetchAndMissingKeysKeepTheirDefaults) {
    VornTest::ServicesTestLoop run;
    // 2^32 + 5 games: the 64-bit value keeps its low 32 bits.
    std::ofstream(run.Data() / "remote_config.json")
        << R"({"interstitial_capping_time": 45.5, "games_for_interstitial": 4294967301,
              "interstitial_as_rewarded_video": "true", "ironsource_id_android": "server-key"})";
    Config* config = Config::Instance();
    config->Init();
    // Init has already read the values, but the server's 45.5 has not been fetched, so the default
    // of 60 applies.
    EXPECT_FLOAT_EQ(config->InterstitialCappingTime(), 60);
    ASSERT_TRUE(run.StepUntil([] { return Reached(State::Fetched); }));
    run.Step();
    EXPECT_FLOAT_EQ(config->InterstitialCappingTime(), 45.5f);
    EXPECT_EQ(config->GamesForInterstitial(), 5);
    // The server sends the text "true" rather than a JSON boolean, and it still reads as true.
    EXPECT_TRUE(config->InterstitialAsRewadedVideo());
    EXPECT_EQ(config->IronSourceId(), "server-key");
    // Keys the server does not have: the registered defaults.
    EXPECT_FLOAT_EQ(config->InterstitialRewardedVideoCappingTime(), 60);
    EXPECT_FLOAT_EQ(config->FirstInterstitialCappingTime(), 30);
    EXPECT_EQ(config->GamesForRating(), 10);
    EXPECT_FALSE(config->NewLevelDesign());
    EXPECT_EQ(config->RewardMultiplier(), 5);
}

TEST(Config, TheAdSdkIsStartedOnceWithTheKeyOfTheFirstRead) {
    VornTest::ServicesTestLoop run;
    std::ofstream(run.Data() / "remote_config.json") << R"({"ironsource_id_android": "server-key"})";
    Config::Instance()->Init();
    ASSERT_TRUE(run.StepUntil([] { return Reached(State::Fetched); }));
    // Two more frames, so that a second start caused by a later read would be counted.
    run.Step(2);
    EXPECT_EQ(Config::Instance()->Loads(), 3);
    EXPECT_EQ(run.sdk->InitCalls(), 1);
    // The server's key arrives only with the read after the fetch, when the SDK is already
    // running, so it keeps the default key.
    EXPECT_EQ(run.sdk->AppKey(), AdSettings::DEFAULT_IRONSOURCE_ID);
    EXPECT_EQ(Ads::Instance()->CurrentState(), Ads::State::Initialized);
}

TEST(Config, StalledOrFailedRequestsLeaveTheStateAndTheValuesWhereTheyEnd) {
    struct Case {
        const char* name;
        bool neverRegister, neverFetch, failRegister, failFetch;
        State state;
        int loads;
        float capping; // the server says 45.5
    };
    // A request that never ends stops the sequence: 1 read without registration, 2 without the
    // fetch. One that fails lets it go on to Fetched and 3 reads; a failed registration still gets
    // the server's 45.5, a failed fetch stays at 60.
    const Case cases[] = {
        {"registration never ends", true, false, false, false, State::Initializing, 1, 60},
        {"fetch never ends", false, true, false, false, State::Initialized, 2, 60},
        {"registration fails", false, false, true, false, State::Fetched, 3, 45.5f},
        {"fetch fails", false, false, false, true, State::Fetched, 3, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VornTest::ServicesSetup setup;
        setup.remote.neverRegister = c.neverRegister;
        setup.remote.neverFetch = c.neverFetch;
        setup.remote.failRegister = c.failRegister;
        setup.remote.failFetch = c.failFetch;
        VornTest::ServicesTestLoop run(setup);
        std::ofstream(run.Data() / "remote_config.json") << R"({"interstitial_capping_time": 45.5})";
        Config::Instance()->Init();
        run.Step(120); // 2 s, far beyond the simulated latencies
        EXPECT_EQ(Config::Instance()->CurrentState(), c.state);
        EXPECT_EQ(Config::Instance()->Loads(), c.loads);
        EXPECT_FLOAT_EQ(Config::Instance()->InterstitialCappingTime(), c.capping);
        // The SDK starts with the first read, so it runs even when the registration never ends.
        EXPECT_EQ(run.sdk->InitCalls(), 1);
    }
}

} // namespace
