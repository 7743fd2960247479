// Feedback on the real gameplay screen, in the test's process: the "+N$" text of a collected bill
// rises towards the top of the screen, where the HUD's progress bar is, up to the bar and never
// onto it (the bar and the level circles that hang below it) at three phone sizes; and the camera
// stays where it framed the board while the end of a level shows the board's pieces in its place.
#include "app/vorn/GameRuntime.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldText.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/Tornado.h"
#include "game/presentation/CameraFollow.h"
#include "game/ui/FloatingText.h"
#include "tests/app/GameRun.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vorn;

namespace {

using VornTest::RunUntil;
using VornTest::StartGame;

/// The lowest screen edge (pixels from the bottom) of the HUD's progress bar and what it holds.
float BarBottom(Engine::Node& bar) {
    float bottom = 1e9f;
    bar.Visit([&](Engine::Node& n) {
        if (!n.ActiveInHierarchy()) return false;
        if (const auto* rt = n.GetComponent<Engine::RectTransform>())
            bottom = std::min(bottom, rt->ScreenRect().YMin());
        return true;
    });
    return bottom;
}

/// Waits for the level, taps the home screen and lets it fade out; true once in play.
bool TapToPlay(VornApp::GameRuntime& game) {
    const auto ready = [] {
        return Gameplay::Instance() && Gameplay::Instance()->Level() &&
               Gameplay::Instance()->TornadoComponent();
    };
    if (!RunUntil(game, ready, 600)) return false;
    Gameplay* gameplay = Gameplay::Instance();
    auto* input = Engine::InputSystem::Current();
    const Engine::Vec2 middle{static_cast<float>(Engine::Screen::Width()) * 0.5f,
                              static_cast<float>(Engine::Screen::Height()) * 0.5f};
    const bool playing = RunUntil(
        game,
        [&] {
            if (gameplay->Playing()) return true;
            input->FingerDown(1, middle);
            input->FingerUp(1, middle);
            return false;
        },
        600);
    for (int i = 0; i < 40; ++i)
        game.Loop().Frame(); // the home screen fades out
    return playing;
}

TEST(FloatingText, RisesUpToTheTopBarAndNeverOntoItAtEveryHudSize) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1440, 2560}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        VornTest::TempDir data;
        auto game = StartGame(data.Path(), false, width, height);
        ASSERT_TRUE(TapToPlay(*game));
        Gameplay* gameplay = Gameplay::Instance();
        Engine::Node* bar = nullptr;
        for (Engine::RectTransform* rt : Engine::World::Current()->FindObjectsOfType<Engine::RectTransform>())
            if (rt->GetNode()->Name() == "Progress" && rt->GetNode()->ActiveInHierarchy())
                bar = rt->GetNode();
        ASSERT_NE(bar, nullptr) << "the progress bar is shown in play";
        const float ceiling = BarBottom(*bar);

        Tornado* tornado = gameplay->TornadoComponent();
        tornado->EffectTextMoney(5);
        float highest = -1e9f;
        int frames = 0;
        for (int i = 0; i < 45; ++i) {
            game->Loop().Frame();
            for (EffectText* effect : Engine::World::Current()->FindObjectsOfType<EffectText>()) {
                Engine::WorldText* label = effect->text.Get();
                if (label == nullptr || !label->GetNode()->ActiveInHierarchy()) continue;
                const float top =
                    TopOnScreen(*Engine::Camera::Main(), label->GetNode()->LocalToWorld(), TextBox(*label));
                EXPECT_LE(top, ceiling + 0.5f) << "frame " << i;
                highest = std::max(highest, top);
                ++frames;
            }
        }
        EXPECT_GT(frames, 20) << "the text is shown for most of its half second";
        EXPECT_GT(highest, ceiling - 0.05f * static_cast<float>(height))
            << "it rises all the way up to the bar";
        game->Shutdown();
    }
}

TEST(EndShowCamera, TheFrameStaysOnTheBoardWhileItsPiecesAreShownInItsPlace) {
    VornTest::TempDir data;
    auto game = StartGame(data.Path());
    ASSERT_TRUE(TapToPlay(*game));
    Gameplay* gameplay = Gameplay::Instance();
    Engine::Node* rig = nullptr;
    for (CameraFollow* follow : Engine::World::Current()->FindObjectsOfType<CameraFollow>())
        rig = follow->GetNode();
    ASSERT_NE(rig, nullptr);
    Tornado* tornado = gameplay->TornadoComponent();
    const Engine::Vec3 framed = rig->Position();
    const Engine::Vec3 unclamped = tornado->GetNode()->Position() + rig->GetComponent<CameraFollow>()->offset;
    ASSERT_GT(Engine::Vec3::Distance(framed, unclamped), 0.5f)
        << "the level starts with the frame held over the board";

    tornado->Die();
    for (int i = 0; i < 50; ++i)
        game->Loop().Frame();
    EXPECT_LT(Engine::Vec3::Distance(rig->Position(), framed), 0.05f)
        << "the camera drifted off the board towards " << unclamped.x << ", " << unclamped.y << ", "
        << unclamped.z;
    game->Shutdown();
}

} // namespace
