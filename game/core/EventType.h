// The kinds of events on the event bus; each value indexes its handler slot.
#pragma once

#include <cstdint>

namespace Vorn {

enum class EventType : int32_t {
    IapPurchased = 0,
    ProfileReloaded = 1,
    CharacterSkinChanged = 2,
    ThemeChanged = 3,
    CoinAmountChanged = 4,
    LifeAmountChanged = 5,
    MaxLifeAmountChanged = 6,
    LevelComplete = 7,
    RestartLevel = 8,
    CylinderComplete = 9,
    VipChanged = 10,
    ConfigsLoaded = 11,
    AvaibleItem = 12,
    NewItem = 13,
    LevelPregressChanged = 14,
    ShowBackgroundGameplay = 15,
    BuyCharacter = 16,
};

/// Number of EventType names (and of handler slots).
constexpr int EVENT_TYPE_COUNT = 17;

/// The value's name as written above, for log lines; a value outside the enumeration reads "unknown".
constexpr const char* EventTypeName(EventType type) {
    constexpr const char* NAMES[EVENT_TYPE_COUNT] = {
        "IapPurchased",      "ProfileReloaded",   "CharacterSkinChanged", "ThemeChanged",
        "CoinAmountChanged", "LifeAmountChanged", "MaxLifeAmountChanged", "LevelComplete",
        "RestartLevel",      "CylinderComplete",  "VipChanged",           "ConfigsLoaded",
        "AvaibleItem",       "NewItem",           "LevelPregressChanged", "ShowBackgroundGameplay",
        "BuyCharacter",
    };
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < EVENT_TYPE_COUNT ? NAMES[index] : "unknown";
}

} // namespace Vorn
