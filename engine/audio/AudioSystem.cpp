// SDL_mixer device lifetime and channel play-back.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {
constexpr int CHANNELS = 32;
std::atomic<uint64_t> g_device{0};
std::atomic<uint64_t> g_nextDevice{1};
} // namespace

AudioSystem::AudioSystem(bool open) {
    if (!open) {
        Log::Info("Audio: off for this run");
        return;
    }
    if (g_device != 0) {
        Log::Warning("Audio: a device is open already (another loop); this one stays silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(Str("Audio: no audio device (", SDL_GetError(), "); the game runs silently"));
        return;
    }
    started_ = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(Str("Audio: no audio device (", Mix_GetError(), "); the game runs silently"));
        return;
    }
    Mix_AllocateChannels(CHANNELS);
    open_ = true;
    g_device = g_nextDevice++;
    Log::Info(Str("Audio: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", " driver, ",
                  CHANNELS, " channels"));
}

AudioSystem::~AudioSystem() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        g_device = 0;
    }
    if (started_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

AudioSystem* AudioSystem::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<AudioSystem>() : nullptr;
}

uint64_t AudioSystem::DeviceId() {
    return g_device;
}

int AudioSystem::Play(AudioClip& clip, float volume, int loops) {
    if (!open_) return -1;
    Mix_Chunk* chunk = clip.Chunk();
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) return -1; // every channel busy: this one is dropped
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return channel;
}

void AudioSystem::Stop(int channel) {
    if (open_ && channel >= 0) Mix_HaltChannel(channel);
}

bool AudioSystem::IsPlaying(int channel, AudioClip& clip) const {
    if (!open_ || channel < 0) return false;
    return Mix_Playing(channel) && Mix_GetChunk(channel) == clip.Chunk();
}

int AudioSystem::PlayingCount() const {
    return open_ ? Mix_Playing(-1) : 0;
}

void AudioSystem::StopAll() {
    if (open_) Mix_HaltChannel(-1);
}

} // namespace Engine
