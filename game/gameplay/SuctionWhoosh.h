// The soft whoosh of a piece pulled into the funnel. Captures come in floods (a wall breaking
// gives dozens in one step), so the whoosh is rate-limited and its voices capped; each one picks
// one of a few pitches of the same sound, so that a stream of them does not drone. It follows the
// sound option like every effect (through SoundManager).
#pragma once

#include "engine/core/RunSeed.h"
#include "game/gameplay/SoundRateLimit.h"

#include <array>
#include <random>

namespace Vorn {

class SuctionWhoosh {
public:
    /// The whoosh at five pitches, lowest first ("Audio/whoosh_1" ... "Audio/whoosh_5").
    static constexpr std::array<const char*, 5> KEYS = {"whoosh_1", "whoosh_2", "whoosh_3", "whoosh_4",
                                                        "whoosh_5"};
    /// Seconds between two whooshes at least, and whooshes sounding at once at most.
    static constexpr double MIN_INTERVAL = 0.09;
    static constexpr int MAX_VOICES = 3;
    /// Share of full volume: a texture under play, not an announcement.
    static constexpr float VOLUME = 0.35f;

    /// A piece was captured at time `now` (unscaled seconds): whooshes unless the limit holds it
    /// back or sound effects are off. True when a whoosh started.
    bool Captured(double now);

    const SoundRateLimit& Limit() const { return limit_; }

private:
    SoundRateLimit limit_{MIN_INTERVAL, MAX_VOICES};
    std::mt19937 rng_{Engine::RunSeed::Generator("Whoosh")};
    int last_ = -1;
};

} // namespace Vorn
