// Feedback at play's key moments: the whoosh of captured pieces (rate-limited, its voices capped,
// silent with sound off), the sell machine's coins and ring, and the bomb's blast (the camera
// shaken about its place, the vehicle thrown clear, the explosion outliving the shrinking funnel).
#include "TornadoWorld.h"

#include "engine/audio/AudioClip.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Register.h"
#include "game/gameplay/BombBlast.h"
#include "game/gameplay/SoundRateLimit.h"
#include "game/gameplay/SuctionWhoosh.h"
#include "game/persistence/Preference.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/GroundFraming.h"
#include "game/presentation/SoundManager.h"

#include <gtest/gtest.h>

namespace tornado_test {
namespace {

using Vorn::SoundManager;

int Whooshes() {
    int n = 0;
    for (const char* key : Vorn::SuctionWhoosh::KEYS)
        n += SoundManager::Instance()->PlayCount(key);
    return n;
}

/// Sound effects on or off, with the loaders of the game's clips and materials.
void SoundOn(TornadoWorld& w, bool on) {
    Engine::RegisterRenderAssetLoaders(*w.loop.Systems().assets);
    Engine::RegisterAudioAssetLoaders(*w.loop.Systems().assets);
    Vorn::Preference::Instance()->SetSfxOn(on);
}

TEST(SoundRateLimit, StartsApartAndCapsTheVoicesSounding) {
    struct Case {
        const char* what;
        double interval;
        int voices;
        std::vector<std::pair<double, double>> started; ///< (time, length) of the voices before
        double now;
        bool allowed;
    };
    const Case cases[] = {
        {"the first start", 0.1, 2, {}, 0.0, true},
        {"too soon after the last", 0.1, 2, {{1.0, 0.5}}, 1.05, false},
        {"just at the interval", 0.1, 2, {{1.0, 0.5}}, 1.1, true},
        {"the cap reached", 0.1, 2, {{1.0, 0.5}, {1.2, 0.5}}, 1.4, false},
        {"a voice has ended", 0.1, 2, {{1.0, 0.5}, {1.2, 0.5}}, 1.5, true},
        {"one voice at most", 0.0, 1, {{0.0, 0.3}}, 0.29, false},
        {"no interval, voices free", 0.0, 3, {{0.0, 0.3}, {0.0, 0.3}}, 0.0, true},
    };
    for (const Case& c : cases) {
        Vorn::SoundRateLimit limit(c.interval, c.voices);
        for (const auto& [at, length] : c.started)
            limit.Started(at, length);
        EXPECT_EQ(limit.MayStart(c.now), c.allowed) << c.what;
    }
}

TEST(SuctionWhoosh, AFloodOfCapturesWhooshesOnceAndAStreamStaysWithinTheLimits) {
    TornadoWorld w;
    SoundOn(w, true);
    Vorn::Tornado* t = w.Start();
    // A wall breaking: forty pieces captured in the same step.
    for (int i = 0; i < 40; ++i)
        t->SuckFragment(w.Piece({0.5f, 0, 0}));
    EXPECT_EQ(Whooshes(), 1);

    // Then a steady stream, a capture every step for two seconds: whooshes keep coming, at most
    // one per interval, never more than the cap sounding together, and not on one pitch.
    int most = 0;
    for (int step = 0; step < 100; ++step) {
        t->SuckFragment(w.Piece({0.5f, 0, 0}));
        w.loop.Step();
    }
    const int total = Whooshes();
    EXPECT_GE(total, 5);
    EXPECT_LE(total, 1 + static_cast<int>(2.02 / Vorn::SuctionWhoosh::MIN_INTERVAL) + 1);
    int pitches = 0;
    for (const char* key : Vorn::SuctionWhoosh::KEYS) {
        pitches += SoundManager::Instance()->PlayCount(key) > 0;
        most = std::max(most, SoundManager::Instance()->PlayCount(key));
    }
    EXPECT_GE(pitches, 3);
    EXPECT_LT(most, total);
}

TEST(SuctionWhoosh, VoicesNeverExceedTheCap) {
    TornadoWorld w;
    SoundOn(w, true);
    Vorn::SuctionWhoosh whoosh;
    // Captures every hundredth of a second: the clips last longer than the interval, so without
    // the cap the voices would pile up.
    for (int i = 0; i < 300; ++i) {
        const double now = 0.01 * i;
        whoosh.Captured(now);
        EXPECT_LE(whoosh.Limit().Voices(now), Vorn::SuctionWhoosh::MAX_VOICES) << "at " << now;
    }
}

TEST(SuctionWhoosh, SilentWithSoundOffAndLoadsNoClip) {
    TornadoWorld w;
    SoundOn(w, false);
    Vorn::Tornado* t = w.Start();
    for (int i = 0; i < 20; ++i) {
        t->SuckFragment(w.Piece({0.5f, 0, 0}));
        w.loop.Step(5);
    }
    EXPECT_EQ(Whooshes(), 0);
    EXPECT_TRUE(SoundManager::Instance()->dict.empty());
}

TEST(SellFeedback, EveryBillSpraysCoinsAndTheRingIsRateLimited) {
    TornadoWorld w;
    SoundOn(w, true);
    w.Start();
    w.Load(20); // four bills at five objects each
    w.MoveTornado(w.sellZone->Position());
    int coins = 0;
    for (int step = 0; step < 30; ++step) {
        w.loop.Step();
        if (const Engine::ParticleSystem* burst = w.sell->Feedback().Burst())
            coins = std::max(coins, burst->ParticleCount());
    }
    ASSERT_NE(w.sell->Feedback().Burst(), nullptr) << "the default coin spray is made";
    EXPECT_GE(coins, 2 * Vorn::SellFeedback::COINS_PER_BILL) << "bills a step apart overlap their coins";
    // Four bills within about 0.4 s: the ring sounds for the first and is held back for most of the rest.
    const int rings = SoundManager::Instance()->PlayCount(Vorn::SellFeedback::SOUND);
    EXPECT_GE(rings, 1);
    EXPECT_LE(rings, 2);
    w.loop.Step(60);
    EXPECT_EQ(w.sell->Feedback().Burst()->ParticleCount(), 0) << "the coins fall and go";
}

TEST(CameraShake, ASecondShakeStartsFromTheRestingPlaceAndEndsThere) {
    TornadoWorld w;
    Node* cam = w.Child(w.LevelNode(), "Camera", {0, 13, -13});
    Vorn::CameraShake& shake = Vorn::CameraShake::Of(*cam);
    EXPECT_EQ(&Vorn::CameraShake::Of(*cam), &shake) << "one per node";
    shake.Shake(1, 0.5f);
    w.loop.Step(7);
    EXPECT_GT(shake.Offset(), 0.05f);
    EXPECT_LE(shake.Offset(), 0.5f + 1e-4f);
    shake.Shake(1, 0.5f); // a second blast while the first still shakes
    w.loop.Step(60);
    EXPECT_FALSE(shake.Shaking());
    EXPECT_NEAR(Vec3::Distance(cam->LocalPosition(), {0, 13, -13}), 0, 1e-5f);
}

TEST(BombBlast, TheLandingIsHeldInsideTheBoard) {
    const Vorn::VehicleThrow spec{.distance = 3, .height = 3, .seconds = 1, .margin = 1};
    const Vorn::GroundRect board{-5, 5, -4, 6, 0};
    const Vorn::GroundRect narrow{-0.5f, 0.5f, -10, 10, 0};
    struct Case {
        const char* what;
        Vec3 from;
        float angle;
        const Vorn::GroundRect* board;
        Vec3 landing;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {"well inside", {0, 0.4f, 0}, 0, &board, {3, 0.4f, 0}},
        {"past the right edge", {3, 0.4f, 0}, 0, &board, {4, 0.4f, 0}},
        {"past the near edge", {0, 0.4f, -2}, -pi / 2, &board, {0, 0.4f, -3}},
        {"no board", {3, 0.4f, 0}, 0, nullptr, {6, 0.4f, 0}},
        {"an axis narrower than the margins", {0, 0, 0}, 0, &narrow, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 at = Vorn::ThrowLanding(c.from, c.angle, spec, c.board);
        EXPECT_NEAR(Vec3::Distance(at, c.landing), 0, 1e-4f)
            << c.what << ": " << at.x << ", " << at.y << ", " << at.z;
    }
}

TEST(BombBlast, TheVehicleIsThrownClearTheCameraShakesAndTheExplosionOutlivesTheFunnel) {
    TornadoWorld w;
    Node* cam = w.Child(w.LevelNode(), "Camera", {0, 13, -13});
    w.gameplay->camera = cam->AddComponent<Engine::Camera>();
    w.Board({{4, 0, 0}});
    Vorn::Tornado* t = w.Start();
    Node* vehicle = t->listCar.front()->GetNode();
    const Vec3 start = vehicle->Position();
    t->Die();
    EXPECT_NE(vehicle->Parent(), w.TornadoNode()) << "off the tornado";
    EXPECT_NE(t->bombEffect->Parent(), w.TornadoNode());
    EXPECT_TRUE(t->bombEffect->ActiveInHierarchy());
    w.loop.Step(25); // half the throw
    EXPECT_GT(vehicle->Position().y, start.y + 1) << "up in the air";
    EXPECT_GT(cam->GetComponent<Vorn::CameraShake>()->Offset(), 0.0f);
    w.loop.Step(40);
    EXPECT_NEAR(w.TornadoNode()->LocalScale().x, 0, 1e-5f) << "the funnel vanished";
    EXPECT_NEAR(vehicle->LossyScale().x, 1, 1e-4f) << "the vehicle did not";
    EXPECT_NEAR(t->bombEffect->LossyScale().x, 1, 1e-4f) << "nor the explosion";
    EXPECT_NEAR(vehicle->Position().y, start.y, 1e-3f) << "back down";
    EXPECT_NEAR(Engine::Vec2::Distance(Vorn::GroundPlane(vehicle->Position()), Vorn::GroundPlane(start)),
                2.6f, 0.01f);
    EXPECT_LT(vehicle->Position().z, start.z) << "towards the camera's side";
    EXPECT_NEAR(Vec3::Distance(cam->LocalPosition(), {0, 13, -13}), 0, 1e-5f)
        << "the shake ended where it began";
}

} // namespace
} // namespace tornado_test
