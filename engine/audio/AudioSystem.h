// The audio device: SDL_mixer with 32 channels, so that one-shots overlap. Without a device
// (none on the machine, SDL's dummy driver failing, or audio turned off) it logs once and every
// play does nothing; the game runs on silently.
#pragma once

#include "engine/core/MainLoop.h"

#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;

class AudioSystem : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Interface, 10};
    /// open = false starts without a device (silent run).
    explicit AudioSystem(bool open = true);
    ~AudioSystem() override;

    /// The running loop's audio system, or null.
    static AudioSystem* Current();
    /// Identity of the open device (0 when none); decoded clips belong to one device.
    static uint64_t DeviceId();

    bool IsOpen() const { return open_; }
    /// Starts the clip on a free channel; loops = -1 repeats forever. Returns the channel or -1.
    int Play(AudioClip& clip, float volume, int loops = 0);
    void Stop(int channel);
    /// Whether the channel is still playing this clip.
    bool IsPlaying(int channel, AudioClip& clip) const;
    /// Channels playing right now.
    int PlayingCount() const;
    void StopAll();

private:
    bool open_ = false;
    bool started_ = false;
};

} // namespace Engine
