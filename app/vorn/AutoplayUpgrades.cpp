// The autoplay bot at the upgrade pad: once the coins buy the next upgrade it drives onto the pad
// and taps the card, as a player would. It spreads its purchases (the lowest level first, the
// cheapest among equals) and watches the video at the video levels. A video tap that brings no
// ad within moments (none to be had) leaves the videos alone for a while, and it buys with coins
// meanwhile; any other tap that brings nothing sends it back to play for a while.
#include "app/vorn/Autoplay.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/UIUpgrade.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"

#include <optional>

namespace VornApp {

namespace {

using Vorn::UpgradeStat;

constexpr UpgradeStat STATS[] = {UpgradeStat::Power, UpgradeStat::Range, UpgradeStat::Capacity};
/// Seconds between two taps on the cards, like a player reading the new price.
constexpr double TAP_PAUSE = 0.6;
/// A tap that has raised no level after this long bought nothing (a video that could not be had):
/// longer than a video's load, its countdown and the look before its close button is pressed.
constexpr double GIVE_UP = 25;
/// A video that can be had is up within moments of the tap; one that cannot leaves only a notice
/// ("No video available at the moment"), and a player walks off at once.
constexpr double NO_AD_AFTER = 3;
/// How long the bot then plays on before it tries the pad (or the videos) again.
constexpr double RETRY_AFTER = 30;

int Price(UpgradeStat stat) {
    return Vorn::UpgradePrice(Vorn::Gameplay::CurrentTuning(), stat, Vorn::UpgradeLevel(stat));
}

/// The statistic to buy next: the lowest level, the cheapest among equals; one at a video level
/// only while videos are tried. None when there is nothing to choose.
std::optional<UpgradeStat> NextStat(bool videos) {
    std::optional<UpgradeStat> best;
    for (UpgradeStat stat : STATS) {
        const int level = Vorn::UpgradeLevel(stat);
        if (!videos && Vorn::IsVideoLevel(level)) continue;
        if (!best) {
            best = stat;
            continue;
        }
        const int bestLevel = Vorn::UpgradeLevel(*best);
        if (level < bestLevel || (level == bestLevel && Price(stat) < Price(*best))) best = stat;
    }
    return best;
}

bool Obtainable(std::optional<UpgradeStat> stat) {
    if (!stat) return false;
    const Vorn::Profile* profile = Vorn::Profile::Instance();
    const int level = Vorn::UpgradeLevel(*stat);
    return Vorn::IsVideoLevel(level) || (profile != nullptr && profile->CoinAmount() >= Price(*stat));
}

int LevelSum() {
    int sum = 0;
    for (UpgradeStat stat : STATS)
        sum += Vorn::UpgradeLevel(stat);
    return sum;
}

const char* Name(UpgradeStat stat) {
    return stat == UpgradeStat::Power ? "power" : stat == UpgradeStat::Range ? "range" : "capacity";
}

/// The upgrade screen once it is up and settled, or none.
Vorn::UIUpgrade* ShownUpgradeScreen() {
    Vorn::SceneManager* scenes = Vorn::SceneManager::Instance();
    if (scenes == nullptr || scenes->Busy()) return nullptr;
    auto* screen = dynamic_cast<Vorn::UIUpgrade*>(scenes->Find("Upgrade"));
    return screen != nullptr && screen->GetNode()->ActiveInHierarchy() ? screen : nullptr;
}

Engine::Button* Card(Vorn::UIUpgrade& screen, UpgradeStat stat) {
    switch (stat) {
    case UpgradeStat::Power:
        return screen.power.Get();
    case UpgradeStat::Range:
        return screen.range.Get();
    case UpgradeStat::Capacity:
        break;
    }
    return screen.capacity.Get();
}

} // namespace

bool Autoplay::ChooseUpgrade(Vorn::Tornado& tornado, double now) {
    if (now < upgradesPausedUntil_ || tornado.TrunkFull()) return false;
    const Vorn::SellMachine* machine = tornado.sellMachine.Get();
    const Engine::Node* pad = machine ? machine->upgradePos.Get() : nullptr;
    if (pad == nullptr || !Obtainable(NextStat(now >= videosPausedUntil_))) return false;
    goal_ = {pad->Position().x, pad->Position().z};
    aim_ = Aim::Upgrade;
    return true;
}

bool Autoplay::BuyUpgrades(Vorn::Tornado& tornado, double now) {
    if (aim_ != Aim::Upgrade || !tornado.InUpgradeZone()) return false;
    const bool waiting = lastUpgradeTap_ > 0 && LevelSum() == levelsAtTap_;
    const double since = now - lastUpgradeTap_;
    if (waiting && (since > GIVE_UP || (!adSinceTap_ && since > NO_AD_AFTER))) {
        // No video to be had: buy with coins meanwhile and try the videos again later.
        Engine::Log::Info(tappedVideo_
                              ? "Autoplay: the upgrade tap bought nothing; videos left alone for a while"
                              : "Autoplay: the upgrade tap bought nothing; back to play for a while");
        (tappedVideo_ ? videosPausedUntil_ : upgradesPausedUntil_) = now + RETRY_AFTER;
        lastUpgradeTap_ = -1e9;
        aim_ = Aim::None;
        return false;
    }
    Vorn::UIUpgrade* screen = ShownUpgradeScreen();
    if (screen == nullptr) return false; // still driving in, or the screen still sliding
    const std::optional<UpgradeStat> next = NextStat(now >= videosPausedUntil_);
    if (!Obtainable(next)) return false;
    const UpgradeStat stat = *next;
    Engine::Button* card = Card(*screen, stat);
    if (card == nullptr || !card->IsInteractable()) return false;
    // Keep still on the pad between taps, and while a tap (a video) is still being answered. The
    // steering finger lifts a frame before the tap, or the tap would end the drag instead.
    if (fingerDown_) {
        Release();
        return true;
    }
    if (waiting || now - lastUpgradeTap_ < TAP_PAUSE) return true;
    auto* rect = card->GetNode()->GetComponent<Engine::RectTransform>();
    if (rect == nullptr) return false;
    lastUpgradeTap_ = now;
    levelsAtTap_ = LevelSum();
    tappedVideo_ = Vorn::IsVideoLevel(Vorn::UpgradeLevel(stat));
    adSinceTap_ = false;
    Engine::Log::Info(Engine::Str("Autoplay: taps the ", Name(stat), " card at level ",
                                  Vorn::UpgradeLevel(stat),
                                  Vorn::IsVideoLevel(Vorn::UpgradeLevel(stat)) ? " (video)" : ""));
    Tap(rect->ScreenRect().Center());
    return true;
}

} // namespace VornApp
