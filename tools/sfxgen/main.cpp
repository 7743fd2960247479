// vorn-sfxgen: writes the game's sound effects as 16-bit mono WAV files, synthesised from tones,
// envelopes and a little noise, so that every sound of the game is our own.
//
//   vorn-sfxgen [--out ASSETS_DIR]   writes ASSETS_DIR/Audio/game_over.wav, coin_collect.wav, equip.wav,
//                                    upgrade.wav, sell.wav and whoosh_1.wav ... whoosh_5.wav
//                                    (`make assets` runs it)
//
// The output is the same on every run (the noise comes from a fixed-seed generator).
#include "tools/GeneratorOut.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
constexpr double TAU = 6.283185307179586;

using Samples = std::vector<double>;

struct Noise {
    uint32_t state = 0x1234567u;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

/// Adds a tone starting at `start` seconds: frequency from f0 to f1 (exponential glide), a
/// short attack and an exponential decay, with a touch of the third harmonic.
void Tone(Samples& out, double start, double length, double f0, double f1, double gain, double decay,
          double vibrato = 0) {
    size_t first = static_cast<size_t>(start * RATE);
    size_t n = static_cast<size_t>(length * RATE);
    if (out.size() < first + n) out.resize(first + n, 0.0);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double k = t / length;
        double f = f0 * std::pow(f1 / f0, k) * (1 + vibrato * std::sin(TAU * 6 * t));
        phase += TAU * f / RATE;
        double attack = std::min(1.0, t / 0.004);
        double release = std::min(1.0, (length - t) / 0.01);
        double env = attack * release * std::exp(-decay * t);
        out[first + i] += gain * env * (std::sin(phase) + 0.18 * std::sin(3 * phase));
    }
}

/// Adds low-passed noise (a short swish).
void Swish(Samples& out, double start, double length, double gain, double smoothing) {
    Noise noise;
    size_t first = static_cast<size_t>(start * RATE);
    size_t n = static_cast<size_t>(length * RATE);
    if (out.size() < first + n) out.resize(first + n, 0.0);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        double k = static_cast<double>(i) / static_cast<double>(n);
        y += smoothing * (noise.Next() - y);
        out[first + i] += gain * std::sin(3.14159265 * k) * y;
    }
}

/// Adds noise through a band-pass filter whose centre glides from f0 to f1 and back towards f0:
/// air rushing past. The envelope swells to its peak at `peakAt` (a share of the length) and dies.
void Rush(Samples& out, double start, double length, double f0, double f1, double gain, double peakAt,
          uint32_t seed) {
    Noise noise;
    noise.state = seed;
    size_t first = static_cast<size_t>(start * RATE);
    size_t n = static_cast<size_t>(length * RATE);
    if (out.size() < first + n) out.resize(first + n, 0.0);
    double low = 0, band = 0;
    const double q = 0.7; // damping: a soft, wide band
    for (size_t i = 0; i < n; ++i) {
        double k = static_cast<double>(i) / static_cast<double>(n);
        double glide = k < peakAt ? k / peakAt : 1 - 0.5 * (k - peakAt) / (1 - peakAt);
        double fc = f0 * std::pow(f1 / f0, glide);
        double f = 2 * std::sin(3.14159265 * fc / RATE);
        double high = noise.Next() - low - q * band;
        band += f * high;
        low += f * band;
        double env =
            k < peakAt ? std::sin(1.5707963 * k / peakAt) : std::exp(-4.5 * (k - peakAt) / (1 - peakAt));
        out[first + i] += gain * env * band;
    }
}

// A soft rush of air, higher and shorter as `pitch` grows: a piece pulled into the funnel.
Samples Whoosh(double pitch) {
    Samples s;
    Rush(s, 0.0, 0.30 / std::sqrt(pitch), 380 * pitch, 1500 * pitch, 0.9, 0.45, 0x51ED27u);
    return s;
}

// The drawer's clack and a two-note ring with a few coins: the sell machine pays a bill.
Samples Sell() {
    Samples s;
    Swish(s, 0.00, 0.035, 0.7, 0.6);
    Tone(s, 0.02, 0.10, 1568, 1568, 0.35, 14); // G6
    Tone(s, 0.08, 0.42, 2093, 2093, 0.45, 7);  // C7
    Tone(s, 0.08, 0.42, 2637, 2637, 0.25, 8);  // E7 over it: a bell
    Tone(s, 0.16, 0.05, 3520, 3520, 0.15, 30); // coins
    Tone(s, 0.21, 0.05, 3136, 3136, 0.12, 30);
    return s;
}

Samples CoinCollect() {
    Samples s;
    Tone(s, 0.00, 0.08, 988, 988, 0.55, 8);   // B5
    Tone(s, 0.07, 0.30, 1319, 1319, 0.55, 9); // E6
    return s;
}

Samples Equip() {
    Samples s;
    Swish(s, 0.00, 0.09, 0.6, 0.35);
    Tone(s, 0.05, 0.10, 440, 660, 0.45, 10);
    Tone(s, 0.13, 0.22, 880, 880, 0.45, 12);
    return s;
}

// A quick rising arpeggio with a bright tail: a level bought.
Samples Upgrade() {
    Samples s;
    Swish(s, 0.00, 0.12, 0.5, 0.3);
    Tone(s, 0.00, 0.09, 523, 523, 0.45, 10); // C5
    Tone(s, 0.07, 0.09, 659, 659, 0.45, 10); // E5
    Tone(s, 0.14, 0.09, 784, 784, 0.45, 10); // G5
    Tone(s, 0.21, 0.35, 1047, 1175, 0.5, 7); // C6 lifting to D6
    return s;
}

Samples GameOver() {
    Samples s;
    Tone(s, 0.00, 0.24, 392, 392, 0.5, 3);        // G4
    Tone(s, 0.22, 0.24, 330, 330, 0.5, 3);        // E4
    Tone(s, 0.44, 0.24, 262, 262, 0.5, 3);        // C4
    Tone(s, 0.66, 0.90, 196, 131, 0.55, 2, 0.01); // G3 sliding down to C3
    return s;
}

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
    double peak = 1e-9;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    double scale = peak > 0.9 ? 0.9 / peak : 1.0;
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(s[i] * scale * 32767));
    auto u32 = [](std::ofstream& o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::ofstream& o, uint16_t v) {
        o.put(static_cast<char>(v & 0xFF));
        o.put(static_cast<char>(v >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    o.write("RIFF", 4);
    u32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1); // PCM
    u16(o, 1); // mono
    u32(o, RATE);
    u32(o, RATE * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, dataBytes);
    for (int16_t v : pcm)
        u16(o, static_cast<uint16_t>(v));
    return static_cast<bool>(o);
}

} // namespace

int main(int argc, char** argv) {
    const auto out = GeneratorOut::Folder(argc, argv, "vorn-sfxgen", "Audio", VORN_ASSETS_DIR);
    if (!out) return 2;
    const std::filesystem::path& dir = *out;
    const std::pair<const char*, std::function<Samples()>> sounds[] = {
        {"game_over", GameOver},
        {"coin_collect", CoinCollect},
        {"equip", Equip},
        {"upgrade", Upgrade},
        {"sell", Sell},
        // The same whoosh at five pitches, a little over a major third apart end to end.
        {"whoosh_1", [] { return Whoosh(0.82); }},
        {"whoosh_2", [] { return Whoosh(0.91); }},
        {"whoosh_3", [] { return Whoosh(1.0); }},
        {"whoosh_4", [] { return Whoosh(1.1); }},
        {"whoosh_5", [] { return Whoosh(1.21); }}};
    for (const auto& [name, make] : sounds) {
        std::filesystem::path file = dir / (std::string(name) + ".wav");
        if (!WriteWav(file, make())) {
            std::fprintf(stderr, "vorn-sfxgen: could not write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
