// The run seed and the derivation of per-stream generator seeds.
#include "engine/core/RunSeed.h"

#include <atomic>

namespace Engine::RunSeed {

namespace {
// Set once before the first frame; atomic so that a worker thread reading it is well-defined.
std::atomic<uint64_t> g_seed{DEFAULT_SEED};
} // namespace

void Set(uint64_t seed) {
    g_seed.store(seed, std::memory_order_relaxed);
}

uint64_t Get() {
    return g_seed.load(std::memory_order_relaxed);
}

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t HashText(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

uint32_t Derive(std::string_view stream, uint64_t salt) {
    const uint64_t x = Mix(Mix(Get() ^ HashText(stream)) ^ salt);
    return static_cast<uint32_t>(x ^ (x >> 32));
}

} // namespace Engine::RunSeed
