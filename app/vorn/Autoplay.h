// The autoplay bot: plays the game through the same inputs a player has, a finger on the virtual
// joystick and taps on the screen. It reads the scene only to decide where to go: pieces to break,
// the sell machine when the trunk is full, bills to collect, the upgrade pad when the coins buy
// an upgrade, bombs to keep away from, and the next-level zone once it shows.
#pragma once

#include "app/vorn/AutoplayRecord.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RunSeed.h"

#include <random>
#include <vector>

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
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Input, 20};
    /// Seconds between taps while the game waits for one (home screen).
    static constexpr double TAP_INTERVAL = 1.0;
    /// Seconds the bot looks at the home screen before it taps to play, as a player does (and
    /// so that the demo's first screenshot shows it).
    static constexpr double HOME_LOOK = 1.5;
    /// How close (ground distance beyond a bomb's radius) the bot lets the tornado come to a bomb.
    static constexpr float BOMB_CLEARANCE = 1.6f;
    /// Seconds the bot watches an ad before it presses the close button (a rewarded video also
    /// to the end of its countdown).
    static constexpr double AD_WATCH_SECONDS = 2.0;
    /// Seconds the bot keeps one goal (other than the sell machine) before it gives up on it,
    /// and seconds it then leaves that goal alone; each time it gives up on the same goal again
    /// it leaves it twice as long.
    static constexpr double GOAL_TIMEOUT = 4.0;
    static constexpr double GOAL_DROPPED_FOR = 30.0;
    /// Units of ground distance a stickman counts as nearer than a piece: the zone waits for
    /// every stickman, and one taken on the way costs no hunt at the end.
    static constexpr float STICKMAN_PREFERENCE = 3.0f;
    /// Share of the trunk's room loaded at which the bot unloads before it hunts the last stickmen.
    static constexpr float HUNT_LOAD = 0.5f;

    Autoplay() : random_(Engine::RunSeed::Generator("Autoplay")) {}

    void BeginFrame() override;

private:
    enum class Aim { None, Piece, Stickman, Sell, Bill, Next, Upgrade };

    void Tap(Engine::Vec2 screen);
    /// The back key, down and up.
    void PressBack();
    /// Whether a popup (rating, exit, settings) is on show over the screens.
    static bool PopupShown();
    /// Presses an ad's close button once it has been watched; true while an ad is up.
    bool CloseAd(double now);
    void Steer(Engine::Vec2 direction);
    void Release();
    /// Picks the goal for this moment of play; false when there is nothing to go for.
    bool ChooseGoal(Vorn::Gameplay& gameplay, Vorn::Tornado& tornado);
    Engine::Vec2 AvoidBombs(Vorn::Gameplay& gameplay, Engine::Vec2 from, Engine::Vec2 direction) const;
    bool NearBomb(Vorn::Gameplay& gameplay, Engine::Vec2 p) const;
    /// Gives up on a goal kept too long without getting there; true when it did.
    bool DropStaleGoal(double now);
    /// The bills count as one goal, the stack (a bill out of reach keeps the next ones out of
    /// reach too); anything else is known by its place.
    bool Dropped(Engine::Vec2 p, bool bill = false) const;
    // Upgrades (AutoplayUpgrades.cpp).
    /// Heads for the upgrade pad when the coins buy the next upgrade; true when it does.
    bool ChooseUpgrade(Vorn::Tornado& tornado, double now);
    /// On the pad with the upgrade screen up: taps the card to buy. True while it is busy there.
    bool BuyUpgrades(Vorn::Tornado& tornado, double now);

    AutoplayRecord record_;
    std::mt19937 random_;
    double lastTap_ = -1e9;
    double playingSince_ = -1;
    double waitingSince_ = -1;
    double adSeen_ = -1;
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
    // The goal being followed and since when; places given up on, each until a moment.
    Engine::Vec2 followed_;
    Aim followedAim_ = Aim::None;
    double followedSince_ = 0;
    struct DroppedGoal {
        Engine::Vec2 at;
        bool bills;
        double until;
        int times;
    };
    std::vector<DroppedGoal> dropped_;
    /// The gameplay screen the dropped goals belong to.
    Engine::Handle<Vorn::Gameplay> playedOn_;
    // Upgrades: when the last card was tapped, the levels then, whether it asked for a video and
    // whether an ad has been up since; pauses after a tap that bought nothing (of the videos when
    // none was to be had, else of the pad).
    double lastUpgradeTap_ = -1e9;
    int levelsAtTap_ = 0;
    bool tappedVideo_ = false;
    bool adSinceTap_ = false;
    double upgradesPausedUntil_ = 0;
    double videosPausedUntil_ = 0;
};

} // namespace VornApp
