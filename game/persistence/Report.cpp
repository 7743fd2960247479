#include "game/persistence/Report.h"

#include "engine/core/World.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/persistence/Statistics.h"

namespace Vorn {

namespace {
template <typename T> const T* Find() {
    Engine::World* world = Engine::World::Current();
    return world ? world->FindObjectOfType<T>() : nullptr;
}
} // namespace

void AddPersistenceReport(nlohmann::json& report) {
    const Profile* profile = Find<Profile>();
    const Statistics* statistics = Find<Statistics>();
    auto of = [&](auto get) { return profile ? nlohmann::json(get(*profile)) : nlohmann::json(); };
    report["level"] = of([](const Profile& p) { return p.Level(); });
    report["coins"] = of([](const Profile& p) { return p.CoinAmount(); });
    report["skin"] = of([](const Profile& p) { return p.CharacterSkinName(); });
    report["levelPower"] = of([](const Profile& p) { return p.LevelPower(); });
    report["levelRange"] = of([](const Profile& p) { return p.LevelRange(); });
    report["levelCapacity"] = of([](const Profile& p) { return p.LevelCapacity(); });
    report["skinsOwned"] = of([](const Profile& p) { return p.CharacterSkins().size(); });
    report["playCount"] = statistics ? nlohmann::json(statistics->PlayCount()) : nlohmann::json();
}

nlohmann::json ProfileState() {
    const Profile* p = Find<Profile>();
    if (p == nullptr) return nullptr;
    return {{"level", p->Level()},
            {"coins", p->CoinAmount()},
            {"levelPower", p->LevelPower()},
            {"levelRange", p->LevelRange()},
            {"levelCapacity", p->LevelCapacity()},
            {"skin", p->CharacterSkinName()},
            {"skins", p->CharacterSkins()},
            {"vip", p->VIP()}};
}

nlohmann::json PreferencesState() {
    const Preference* pref = Find<Preference>();
    const Statistics* stats = Find<Statistics>();
    auto of = [](const auto* service, auto get) {
        return service ? nlohmann::json(get(*service)) : nlohmann::json();
    };
    // No options service yet (nothing has asked): the store holds what it would read.
    auto option = [&](const char* key, bool (Preference::*get)() const) {
        return pref ? (pref->*get)() : Preference::StoredOption(key);
    };
    return {{"sfxOn", option(Preference::OPTION_SFX, &Preference::SfxOn)},
            {"musicOn", option(Preference::OPTION_MUSIC, &Preference::MusicOn)},
            {"vibrationOn", option(Preference::OPTION_VIBRATION, &Preference::VibrationOn)},
            {"antiAliasOn", option(Preference::OPTION_ANTIALIAS, &Preference::AntiAliasOn)},
            {"playCount", of(stats, [](const Statistics& s) { return s.PlayCount(); })},
            {"ratingRequestShown", of(stats, [](const Statistics& s) { return s.RatingRequestShown(); })}};
}

} // namespace Vorn
