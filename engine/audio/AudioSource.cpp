// Audio players.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace Engine {

void AudioSource::DeclareType(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::Play() {
    Stop();
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !clip) return;
    channel_ = audio->Play(*clip, volume, loop ? -1 : 0);
    if (channel_ >= 0) playing_ = clip;
}

void AudioSource::Stop() {
    AudioSystem* audio = AudioSystem::Current();
    if (audio && playing_ && audio->IsPlaying(channel_, *playing_)) audio->Stop(channel_);
    channel_ = -1;
    playing_.reset();
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio && playing_ && audio->IsPlaying(channel_, *playing_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !oneShot) return;
    audio->Play(*oneShot, volume * volumeScale, 0);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void RegisterAudioComponents() {
    TypeRegistry::Instance().Register<AudioSource>();
}

} // namespace Engine
