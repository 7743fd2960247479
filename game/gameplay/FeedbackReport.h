// What the player sees and hears of play's key moments, for the scripted run's snapshots and the
// run report: the live particles of the bomb's explosion and of the sell machine's coins, how far
// the gameplay camera stands off its place (a shake), where the vehicle is (thrown, or still on the
// tornado) and how often each sound has played.
#pragma once

#include <nlohmann/json.hpp>

namespace Vorn {

/// {"bombParticles", "sellCoins", "cameraShake", "vehicle": {"thrown", "height", "scale"},
///  "sounds": {key: plays}}; the parts of a gameplay screen that is not there are null.
nlohmann::json FeedbackState();

} // namespace Vorn
