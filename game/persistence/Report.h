// What persistence adds to the run report and to the script driver's snapshots: the profile's
// level, coins, upgrades and skins, the options and the play statistics.
#pragma once

#include <nlohmann/json.hpp>

namespace Vorn {

/// Adds "level", "coins", "skin" (the equipped id), "levelPower", "levelRange", "levelCapacity",
/// "skinsOwned" and "playCount". Works after quit, when the services' Instance() answers none.
/// Keys of a service the run never created are null.
void AddPersistenceReport(nlohmann::json& report);

/// The profile as a snapshot shows it: "level", "coins", "levelPower", "levelRange",
/// "levelCapacity", "skin", "skins" (owned ids, in order) and "vip"; null without a profile.
nlohmann::json ProfileState();
/// The options and statistics: "sfxOn", "musicOn", "vibrationOn", "playCount",
/// "ratingRequestShown"; a key is null when its service does not exist.
nlohmann::json PreferencesState();

} // namespace Vorn
