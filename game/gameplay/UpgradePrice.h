// The price rule of the three upgradeable statistics, shared by the upgrade screen and the tools
// that plan purchases: the next upgrade at level n costs (1 + growth)^(n - 1) x the first price,
// in single precision, rounded half to even; every fifth level is bought with a rewarded video.
#pragma once

namespace Vorn {

struct DataConfig;

/// The three statistics, in the order the screen shows them.
enum class UpgradeStat { Power = 0, Range = 1, Capacity = 2 };

/// Coins for the upgrade from `level` to `level + 1`. Saturates at the largest int (a level read
/// from a save can be anything); a level below 1 is priced as level 1.
int UpgradePrice(int startMoney, float moneyRisePerLv, int level);
/// The price of a statistic's next upgrade from the tuning record.
int UpgradePrice(const DataConfig& config, UpgradeStat stat, int level);
/// Levels 5, 10, 15 ... are upgraded by a rewarded video, not by coins.
constexpr bool IsVideoLevel(int level) {
    return level > 0 && level % 5 == 0;
}

} // namespace Vorn
