// Options and statistics in the preference store.
#include "game/persistence/Preference.h"

#include "engine/render/RenderQuality.h"
#include "game/persistence/Statistics.h"
#include "platform/core/Services.h"
#include "platform/storage/FilePreferenceStore.h"

#include <string_view>

namespace Vorn {

namespace {

bool ReadBool(const char* key, bool defaultValue) {
    // The default goes through the same 1/0 coding as a stored value, so a missing key and a
    // stored one meet the same test: 2 reads as on, 0 and -1 as off.
    return GamePreferenceStore().GetInt(key, defaultValue ? 1 : 0) > 0;
}

void WriteBool(const char* key, bool value) {
    GamePreferenceStore().SetInt(key, value ? 1 : 0);
}

void SaveStore() {
    // The test comes first because GamePreferenceStore() goes straight to Services::Get() and may
    // create a store there; with no services installed, nothing is written.
    if (Platform::Services::Installed()) GamePreferenceStore().Save();
}

} // namespace

Platform::PreferenceStore& GamePreferenceStore() {
    auto& services = Platform::Services::Get();
    if (!services.preferences) {
        const auto file = services.dataFolder / Platform::FilePreferenceStore::FILE_NAME;
        Engine::Log::Info("No preference store was installed; using " + file.string());
        // The new store is owned by the services, so later calls skip this branch and return the
        // same object.
        services.preferences = std::make_unique<Platform::FilePreferenceStore>(file);
    }
    return *services.preferences;
}

bool Preference::StoredOption(const char* key) {
    // Vibration and anti-aliasing are on until the player turns them off; sound and music start off.
    const std::string_view k(key);
    // The string_view makes == compare characters; two const char* would compare addresses. The
    // key must not be null.
    return ReadBool(key, k == OPTION_VIBRATION || k == OPTION_ANTIALIAS);
}

void Preference::OnCreate() {
    sfxOn = StoredOption(OPTION_SFX);
    musicOn = StoredOption(OPTION_MUSIC);
    vibrationOn = StoredOption(OPTION_VIBRATION);
    antiAliasOn = StoredOption(OPTION_ANTIALIAS);
    // Brings the renderer in line with the stored option at start; SetAntiAliasOn does the same
    // for later changes, so both must keep 0 as the value for off.
    Engine::SetScreenSamples(antiAliasOn ? ANTIALIAS_SAMPLES : 0);
}

void Preference::OnServiceQuit() {
    SaveStore();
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

void Preference::SetAntiAliasOn(bool value) {
    antiAliasOn = value;
    WriteBool(OPTION_ANTIALIAS, value);
    Engine::SetScreenSamples(value ? ANTIALIAS_SAMPLES : 0);
}

void Statistics::OnCreate() {
    ratingRequestShown = ReadBool(RATING_REQUEST_SHOWN, false);
    playCount = GamePreferenceStore().GetInt(PLAY_COUNT, 0);
}

// Statistics shares one store with Preference, so the save at either service's quit covers the
// values of both.
void Statistics::OnServiceQuit() {
    SaveStore();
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
