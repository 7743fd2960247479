// The autoplay bot: plays the game through the same inputs a player has, a finger on the virtual
// joystick and taps on the screen. It reads the scene only to decide where to go: pieces to break,
// the sell machine when the trunk is full, bills to collect, bombs to keep away from, and the
// next-level zone once it shows.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RunSeed.h"

#include <random>

namespace Platform {
class AdOverlay;
}

namespace Vorn {
class Gameplay;
class Tornado;
} // namespace Vorn

namespace VornApp {

class Autoplay : public Engine::FrameSystem {
public:
    /// Seconds between taps while the game waits for one (home screen).
    static constexpr double TAP_INTERVAL = 1.0;
    /// How close (ground distance beyond a bomb's radius) the bot lets the tornado come to a bomb.
    static constexpr float BOMB_CLEARANCE = 1.6f;
    /// Seconds the bot watches an ad before it presses the close button (past a rewarded
    /// video's countdown).
    static constexpr double AD_WATCH_SECONDS = 2.0;

    Autoplay() : random_(Engine::RunSeed::Generator("Autoplay")) {}

    void BeginFrame() override;

private:
    enum class Aim { None, Piece, Stickman, Sell, Bill, Next };

    void Tap(Engine::Vec2 screen);
    /// Presses an ad's close button once it has been watched; true while an ad is up.
    bool CloseAd(double now);
    void Steer(Engine::Vec2 direction);
    void Release();
    /// Picks the goal for this moment of play; false when there is nothing to go for.
    bool ChooseGoal(Vorn::Gameplay& gameplay, Vorn::Tornado& tornado);
    Engine::Vec2 AvoidBombs(Vorn::Gameplay& gameplay, Engine::Vec2 from, Engine::Vec2 direction) const;
    bool NearBomb(Vorn::Gameplay& gameplay, Engine::Vec2 p) const;

    std::mt19937 random_;
    double lastTap_ = -1e9;
    double playingSince_ = -1;
    double adSeen_ = -1;
    double nextAdLook_ = 0;
    Engine::Handle<Platform::AdOverlay> ad_;
    bool fingerDown_ = false;
    int framesHeld_ = 0;
    Engine::Vec2 anchor_;
    Engine::Vec2 goal_;
    Aim aim_ = Aim::None;
    // Stuck detection: progress is checked every second; a detour runs for a short while.
    double lastCheck_ = 0;
    Engine::Vec2 lastCheckPos_;
    double detourUntil_ = 0;
    Engine::Vec2 detour_;
    double nextChoice_ = 0;
    double nextReport_ = 0;
};

} // namespace VornApp
