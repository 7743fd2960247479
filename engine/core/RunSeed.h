// The run seed: the one number every random draw of the game and the engine comes from.
//
// The executable sets it once at start-up (from --seed, a fixed default in fixed-step runs, or the
// clock). A component never seeds a generator from the device's entropy or the clock: it asks for
// a generator of its own stream, named after what it draws for ("Tornado", "Stickman"), and mixes
// in what tells its instances apart (a node's name and position) as the salt. The same seed, the
// same stream and the same salt give the same sequence, so a fixed-step run is a pure function of
// its inputs, its data folder and its seed.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace Engine::RunSeed {

/// The seed of fixed-step runs when none is given.
inline constexpr uint64_t DEFAULT_SEED = 1;

/// Sets the run's seed (before the first frame).
void Set(uint64_t seed);
/// The run's seed (DEFAULT_SEED until set).
uint64_t Get();

/// A 32-bit generator seed for one stream of draws: the run seed, the stream's name and a salt
/// mixed through SplitMix64, so nearby seeds and salts give unrelated sequences.
uint32_t Derive(std::string_view stream, uint64_t salt = 0);
/// A generator for one stream (see Derive).
inline std::mt19937 Generator(std::string_view stream, uint64_t salt = 0) {
    return std::mt19937(Derive(stream, salt));
}

/// One step of SplitMix64: a well-mixed 64-bit value from any 64-bit input.
uint64_t Mix(uint64_t x);
/// FNV-1a of a text, the same on every platform (std::hash is not).
uint64_t HashText(std::string_view text);

} // namespace Engine::RunSeed
