// The run report's keys about play: the current level's counters and state, and what happened in
// the whole run.
#pragma once

#include <nlohmann/json.hpp>

namespace Vorn {

/// Adds "state" (name of the game state, null without a gameplay screen), "fragmentCount",
/// "suckedFragmentCount", "destroyedFragmentCount", "currentCapacity" (the current level and
/// tornado; null without them), "levelsWon", "levelsLost", "levelInitMs", "coinsEarned",
/// "billsCollected" and "objectsSold" (the whole run), and "feedback" (FeedbackState). Works after quit.
void AddGameplayReport(nlohmann::json& report);

} // namespace Vorn
