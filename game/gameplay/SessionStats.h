// What happened in this run of the game, for the run report and the tools: levels won and lost,
// objects sold, bills collected, coins earned and upgrades bought. Nothing here is saved; it starts at zero
// with the process.
#pragma once

#include "engine/core/Math.h"
#include "game/core/Singleton.h"

namespace Vorn {

class SessionStats : public Singleton<SessionStats> {
public:
    int levelsWon = 0;
    int levelsLost = 0;
    int objectsSold = 0;
    int billsCollected = 0;
    int coinsEarned = 0;
    /// Statistic levels gained on the upgrade screen, with coins or videos.
    int upgradesBought = 0;
    /// Milliseconds the last level took to set up (gameplay controller Init).
    double levelInitMs = 0;

    /// Adds to a counter when the stats component can be reached (not while the game shuts down).
    static void Count(int SessionStats::*counter, int amount = 1) {
        if (ShuttingDown()) return;
        if (SessionStats* s = Instance()) s->*counter = Engine::SaturatingAdd(s->*counter, amount);
    }
};

} // namespace Vorn
