// Clip validation, WAV header reading and decoding for the mixer.
#include "engine/audio/AudioClip.h"

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>

namespace Engine {

namespace {
// Recognises audio files by their leading bytes, keeps the encoded data and decodes it on demand
// for the mixer. FromBytes picks the format and reads a WAV's length from its header, so a clip
// can load without an audio device. Chunk decodes once a device is open, keeps the result for that
// device and updates the length from the decoded data. The clip owns its chunk and frees it when
// destroyed or when the device changes.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Seconds of PCM audio in a RIFF/WAVE file, 0 when the chunks do not say.
float WavLength(const std::vector<unsigned char>& b) {
    uint32_t byteRate = 0;
    // The first 12 bytes are "RIFF", a size and "WAVE"; chunks follow, each with a 4-byte id and a
    // 4-byte size.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = U32(b, at + 4);
        // The byte rate sits 8 bytes into the format chunk, after the format tag, channel count
        // and sample rate.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= b.size())
            byteRate = U32(b, at + 8 + 8);
        if (std::memcmp(&b[at], "data", 4) == 0) {
            uint64_t avail = b.size() - (at + 8);
            // Limiting the size to the bytes present gives a truncated file its actual length:
            // 88200 bytes at 176400 per second are 0.5 s.
            uint64_t data = std::min<uint64_t>(size, avail);
            return byteRate ? static_cast<float>(static_cast<double>(data) / byteRate) : 0.0f;
        }
        // Chunks are padded to even sizes: a 5-byte body advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return 0;
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::FromBytes(const std::string& name, std::vector<unsigned char> bytes) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(&bytes[8], "WAVE", 4) == 0) {
        clip->format_ = Format::Wav;
        clip->length_ = WavLength(bytes);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        clip->format_ = Format::Ogg;
    } else {
        Log::Error(Str("Audio clip '", name, "' is neither a WAV nor an Ogg Vorbis file"));
        return nullptr;
    }
    clip->bytes_ = std::move(bytes);
    return clip;
}

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::Chunk() {
    uint64_t device = AudioSystem::DeviceId();
    if (device == 0) return nullptr;
    // SDL_mixer converts samples to the open device's format while loading, so a chunk made for
    // another device is discarded and decoded again.
    if (chunk_ && chunkDevice_ == device) return chunk_;
    if (chunk_) {
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
    }
    if (decodeFailed_ && chunkDevice_ == device) return nullptr;
    // Set before decoding, so a failure is also tied to this device: it is not retried there, but
    // a new device gets a fresh attempt.
    chunkDevice_ = device;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    // The stream reads straight from bytes_ without copying; the argument 1 makes the mixer close
    // it, even on failure.
    chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    decodeFailed_ = chunk_ == nullptr;
    if (!chunk_) {
        Log::Error(Str("Audio clip '", name_, "' does not decode: ", Mix_GetError()));
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // alen counts converted bytes, so the device's format is the right divisor: 44100 Hz, 2
    // channels and 2 bytes make 176400 bytes per second.
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
        int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        if (bytesPerSample > 0)
            length_ = static_cast<float>(chunk_->alen) / static_cast<float>(freq * channels * bytesPerSample);
    }
    return chunk_;
}

void RegisterAudioAssetLoaders(AssetStore& store) {
    store.RegisterLoader<AudioClip>(
        {".wav", ".ogg", ""}, [](AssetStore&, const std::string& path, const std::filesystem::path& file) {
            auto bytes = AssetStore::ReadFile(file);
            if (!bytes) return std::shared_ptr<AudioClip>();
            return AudioClip::FromBytes(path, std::vector<unsigned char>(bytes->begin(), bytes->end()));
        });
}

} // namespace Engine
