#include "app/vorn/AutoplayRecord.h"

#include "engine/core/HeapStats.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/UIUpgrade.h"
#include "game/gameplay/UpgradePrice.h"
#include "game/persistence/Profile.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"
#include "platform/ads/AdOverlay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace VornApp {

namespace {

using Vorn::UpgradeStat;

/// Seconds to the nearest hundredth, as the record shows them.
double Hundredths(double seconds) {
    return std::round(seconds * 100) / 100;
}

constexpr UpgradeStat STATS[] = {UpgradeStat::Power, UpgradeStat::Range, UpgradeStat::Capacity};

/// Coins paid for the upgrades from level `from` up to `to` (the video levels are free).
int PaidFor(UpgradeStat stat, int from, int to) {
    int paid = 0;
    for (int level = std::max(from, 1); level < to && level < from + 100; ++level)
        if (!Vorn::IsVideoLevel(level))
            paid =
                Engine::SaturatingAdd(paid, Vorn::UpgradePrice(Vorn::Gameplay::CurrentTuning(), stat, level));
    return paid;
}

/// The cheapest upgrade that coins buy from here (a statistic at a video level is not bought with coins).
int NextPrice() {
    int best = INT_MAX;
    for (UpgradeStat stat : STATS) {
        const int level = Vorn::UpgradeLevel(stat);
        if (!Vorn::IsVideoLevel(level))
            best = std::min(best, Vorn::UpgradePrice(Vorn::Gameplay::CurrentTuning(), stat, level));
    }
    return best;
}

} // namespace

void AutoplayRecord::Frame() {
    const Vorn::SessionStats* stats = Vorn::SessionStats::Instance();
    const Vorn::Profile* profile = Vorn::Profile::Instance();
    if (stats == nullptr || profile == nullptr) return;
    const Levels now{profile->LevelPower(), profile->LevelRange(), profile->LevelCapacity()};
    if (!started_) {
        started_ = true;
        won_ = stats->levelsWon;
        lost_ = stats->levelsLost;
        earnedBefore_ = stats->coinsEarned;
        levels_ = now;
    }
    spent_ = Engine::SaturatingAdd(spent_, PaidFor(UpgradeStat::Power, levels_.power, now.power));
    spent_ = Engine::SaturatingAdd(spent_, PaidFor(UpgradeStat::Range, levels_.range, now.range));
    spent_ = Engine::SaturatingAdd(spent_, PaidFor(UpgradeStat::Capacity, levels_.capacity, now.capacity));
    levels_ = now;

    Vorn::Gameplay* gameplay = Vorn::Gameplay::Instance();
    const Vorn::Tornado* tornado = gameplay ? gameplay->TornadoComponent() : nullptr;
    if (gameplay != nullptr && gameplay->Playing() && gameplay->Level() != nullptr && tornado != nullptr &&
        !tornado->finished) {
        if (level_ != profile->Level()) {
            // A new level (a lost try of the same one keeps counting).
            level_ = profile->Level();
            name_ = Vorn::AssetManager::LevelName(level_);
            seconds_ = 0;
            losses_ = 0;
        }
        pieces_ = gameplay->Level()->FragmentCount();
        // A rewarded video watched for an upgrade is not play: the level's clock stops meanwhile.
        if (Platform::AdOverlay::Shown() == nullptr) seconds_ += Engine::Time::DeltaTime();
    }

    if (stats->levelsLost != lost_) {
        losses_ += stats->levelsLost - lost_;
        lost_ = stats->levelsLost;
    }
    if (stats->levelsWon != won_) {
        won_ = stats->levelsWon;
        if (level_ > 0) Write(stats->coinsEarned - earnedBefore_);
        earnedBefore_ = stats->coinsEarned;
        spent_ = 0;
        level_ = 0;
    }
}

void AutoplayRecord::Write(int coinsEarned) const {
    const Vorn::Profile* profile = Vorn::Profile::Instance();
    const int price = NextPrice();
    nlohmann::json line = {
        {"level", level_},
        {"name", name_},
        {"pieces", pieces_},
        {"seconds", Hundredths(seconds_)},
        {"losses", losses_},
        {"coinsEarned", coinsEarned},
        {"coinsSpent", spent_},
        {"coins", profile ? profile->CoinAmount() : 0},
        {"levelPower", levels_.power},
        {"levelRange", levels_.range},
        {"levelCapacity", levels_.capacity},
        {"nextPrice", price == INT_MAX ? nlohmann::json(nullptr) : nlohmann::json(price)},
        {"frame", Engine::Time::FrameCount()},
        {"gameTime", Hundredths(Engine::Time::GameTime())},
    };
    Engine::Log::Info(Engine::Str(PREFIX, line.dump()));
    const Engine::HeapStats heap = Engine::ReadHeapStats();
    const nlohmann::json heapLine = {{"level", level_},        {"allocator", heap.allocator},
                                     {"live", heap.liveBytes}, {"heap", heap.heapBytes},
                                     {"free", heap.freeBytes}, {"frame", Engine::Time::FrameCount()}};
    Engine::Log::Info(Engine::Str(HEAP_PREFIX, heapLine.dump()));
}

} // namespace VornApp
