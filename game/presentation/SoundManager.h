// Short sound effects by key. Clips are the audio assets "Audio/<key>", loaded on first use (or
// at creation for the keys in `list`) and cached for the rest of the run. Every play obeys the
// player's sound option: effects play only while Preference's SfxOn is true, read at the moment
// of each request, so toggling it stops nothing already playing.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vorn {

class SoundManager : public Singleton<SoundManager> {
public:
    static void DeclareType(Engine::TypeBuilder<SoundManager>& t);

    /// Plays the clip of `key` once on sfxPlayer, over anything already playing, if sound
    /// effects are on and the clip exists; otherwise nothing (no clip is loaded while they are off).
    /// `volume` scales the player's volume. Gives the clip's length in seconds when it was played,
    /// 0 when nothing was.
    float PlaySFX(const std::string& key, float volume = 1.0f);
    /// How many times the clip of `key` has been played in this run.
    int PlayCount(const std::string& key) const;
    /// Every key played in this run, with its count.
    const std::map<std::string, int>& PlayCounts() const { return played_; }

    /// Plays ordinary effects as one-shots; a player on this node.
    Engine::Handle<Engine::AudioSource> sfxPlayer;
    /// Keys to load when the component is created (set in the scene).
    std::vector<std::string> list;
    /// The clip cache: a key is present only if its clip was found.
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> dict;

protected:
    void OnCreate() override;

private:
    std::shared_ptr<Engine::AudioClip> GetAudioClip(const std::string& key);
    /// Loads "Audio/<key>" into the cache; none when there is no such clip (not remembered).
    std::shared_ptr<Engine::AudioClip> LoadAudioClip(const std::string& key);

    std::set<std::string> reported_; // missing keys already logged
    std::map<std::string, int> played_;
};

} // namespace Vorn
