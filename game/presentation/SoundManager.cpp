// The sound manager: players, the clip cache and the sound option.
#include "game/presentation/SoundManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/persistence/Preference.h"

namespace Vorn {

using namespace Engine;

void SoundManager::DeclareType(TypeBuilder<SoundManager>& t) {
    t.Field("list", &SoundManager::list);
}

void SoundManager::OnCreate() {
    std::vector<AudioSource*> players = GetNode()->GetComponents<AudioSource>();
    if (players.size() < 2)
        players = {GetNode()->AddComponent<AudioSource>(), GetNode()->AddComponent<AudioSource>()};
    sfxPlayer = players[0];
    for (const std::string& key : list)
        LoadAudioClip(key);
}

float SoundManager::PlaySFX(const std::string& key, float volume) {
    Preference* preference = Preference::Instance();
    if (!preference || !preference->SfxOn()) return 0;
    std::shared_ptr<AudioClip> clip = GetAudioClip(key);
    if (!clip || !sfxPlayer) return 0;
    sfxPlayer->PlayOneShot(clip, volume);
    ++played_[key];
    return clip->Length();
}

int SoundManager::PlayCount(const std::string& key) const {
    auto it = played_.find(key);
    return it == played_.end() ? 0 : it->second;
}

std::shared_ptr<AudioClip> SoundManager::GetAudioClip(const std::string& key) {
    if (auto it = dict.find(key); it != dict.end()) return it->second;
    return LoadAudioClip(key);
}

std::shared_ptr<AudioClip> SoundManager::LoadAudioClip(const std::string& key) {
    AssetStore* store = AssetStore::Current();
    if (!store) return nullptr;
    auto clip = std::static_pointer_cast<AudioClip>(store->LoadRaw("Audio/" + key, typeid(AudioClip), true));
    if (!clip) {
        // Silent for the game; one line per key for whoever is missing a sound.
        if (reported_.insert(key).second) Log::Warning("SoundManager: no clip 'Audio/" + key + "'");
        return nullptr;
    }
    dict.emplace(key, clip); // a key cached already keeps its clip
    return clip;
}

} // namespace Vorn
