// Options and statistics in the preference store.
#include "game/persistence/Preference.h"

#include "game/persistence/Statistics.h"
#include "platform/core/Services.h"
#include "platform/storage/FilePreferenceStore.h"

#include <string_view>

namespace Vorn {

namespace {

bool ReadBool(const char* key, bool defaultValue) {
    return GamePreferenceStore().GetInt(key, defaultValue ? 1 : 0) > 0;
}

void WriteBool(const char* key, bool value) {
    GamePreferenceStore().SetInt(key, value ? 1 : 0);
}

} // namespace

Platform::PreferenceStore& GamePreferenceStore() {
    auto& services = Platform::Services::Get();
    if (!services.preferences) {
        const auto file = services.dataFolder / Platform::FilePreferenceStore::FILE_NAME;
        Engine::Log::Info("No preference store was installed; using " + file.string());
        services.preferences = std::make_unique<Platform::FilePreferenceStore>(file);
    }
    return *services.preferences;
}

bool Preference::StoredOption(const char* key) {
    // Vibration is on until the player turns it off; sound and music start off.
    return ReadBool(key, std::string_view(key) == OPTION_VIBRATION);
}

void Preference::OnCreate() {
    sfxOn = StoredOption(OPTION_SFX);
    musicOn = StoredOption(OPTION_MUSIC);
    vibrationOn = StoredOption(OPTION_VIBRATION);
}

void Preference::SetSfxOn(bool value) {
    sfxOn = value;
    WriteBool(OPTION_SFX, value);
}

void Preference::SetMusicOn(bool value) {
    musicOn = value;
    WriteBool(OPTION_MUSIC, value);
}

void Preference::SetVibrationOn(bool value) {
    vibrationOn = value;
    WriteBool(OPTION_VIBRATION, value);
}

void Statistics::OnCreate() {
    ratingRequestShown = ReadBool(RATING_REQUEST_SHOWN, false);
    playCount = GamePreferenceStore().GetInt(PLAY_COUNT, 0);
}

void Statistics::SetRatingRequestShown(bool value) {
    ratingRequestShown = value;
    WriteBool(RATING_REQUEST_SHOWN, value);
}

void Statistics::SetPlayCount(int value) {
    playCount = value;
    GamePreferenceStore().SetInt(PLAY_COUNT, value);
}

} // namespace Vorn
