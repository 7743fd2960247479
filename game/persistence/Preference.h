// The player's options (sound effects, music, vibration, anti-aliasing), kept in the preference store as
// integers: a bool is written as 1 or 0 and reads as on when the stored integer is above 0.
// Values are read once when the service is created; every change is written through at once.
#pragma once

#include "game/core/Singleton.h"

namespace Platform {
class PreferenceStore;
}

namespace Vorn {

/// The installed preference store. A service set without one (a test fixture that does not make
/// one) gets a file store in its data folder on first use, with a log line.
Platform::PreferenceStore& GamePreferenceStore();

class Preference : public Singleton<Preference> {
public:
    static constexpr const char* OPTION_SFX = "OPTION_SFX";
    static constexpr const char* OPTION_MUSIC = "OPTION_MUSIC";
    static constexpr const char* OPTION_VIBRATION = "OPTION_VIBRATION";
    static constexpr const char* OPTION_ANTIALIAS = "OPTION_ANTIALIAS";
    /// Samples per pixel of the screen while anti-aliasing is on.
    static constexpr int ANTIALIAS_SAMPLES = 4;

    /// An option as the store holds it (with its default), for readers that must not create the
    /// service; the service writes every change through, so both agree.
    static bool StoredOption(const char* key);

    bool SfxOn() const { return sfxOn; }
    void SetSfxOn(bool value);
    /// Stored with the others; no playback depends on it.
    bool MusicOn() const { return musicOn; }
    void SetMusicOn(bool value);
    bool VibrationOn() const { return vibrationOn; }
    void SetVibrationOn(bool value);
    /// Smooth edges (multisampling, where the GPU offers it); on until the player turns it off.
    /// The renderer follows it from the next frame.
    bool AntiAliasOn() const { return antiAliasOn; }
    void SetAntiAliasOn(bool value);

protected:
    void OnCreate() override;
    /// Writes the store to disk, so options changed in the last frames survive the quit.
    void OnServiceQuit() override;

private:
    bool sfxOn = false;
    bool musicOn = false;
    bool vibrationOn = true;
    bool antiAliasOn = true;
};

} // namespace Vorn
