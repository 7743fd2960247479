// Screen identities, their scene names and how screens open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Vorn {

enum class SceneID : int32_t {
    GameManager = 0,
    Gameplay = 1,
    Home = 2,
    Rate = 3,
    Exit = 4,
    GlobalUI = 5,
    Shop = 6,
    Settings = 7,
    Result = 8,
    Upgrade = 9,
    END = 10,
};

enum class SceneOpenType : int32_t { Single = 0, Additive = 1 };

struct SceneNames {
    static inline const std::array<std::string, 10> ScenesNameArray = {
        "GameManager", "Gameplay", "Home",     "Rate",   "Exit",
        "GlobalUI",    "Shop",     "Settings", "Result", "Upgrade"};
    static inline const std::string INVALID_SCENE = "InvalidScene";

    /// The scene name of a screen; "InvalidScene" for GameManager (never loaded through the
    /// manager), END and anything out of range.
    static const std::string& GetSceneName(SceneID scene) {
        auto i = static_cast<int32_t>(scene);
        if (i >= 1 && i < static_cast<int32_t>(ScenesNameArray.size()))
            return ScenesNameArray[static_cast<size_t>(i)];
        return INVALID_SCENE;
    }
    /// The first id whose name matches exactly; END if none.
    static SceneID GetSceneId(const std::string& name) {
        for (size_t i = 0; i < ScenesNameArray.size(); ++i)
            if (ScenesNameArray[i] == name) return static_cast<SceneID>(i);
        return SceneID::END;
    }
};

} // namespace Vorn
