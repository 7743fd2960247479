/*
 * Works on times the caller supplies: MayStart only asks, so Started must follow every sound that
 * really began, or neither limit takes hold.
 */
#include "game/gameplay/SoundRateLimit.h"

#include <algorithm>

namespace Vorn {

SoundRateLimit::SoundRateLimit(double minInterval, int maxVoices)
    : minInterval_(std::max(0.0, minInterval)), maxVoices_(std::max(1, maxVoices)) {}

bool SoundRateLimit::MayStart(double now) const {
    // Until a first start is counted, last_ means nothing and must not block.
    if (any_ && now - last_ < minInterval_) return false;
    return Voices(now) < maxVoices_;
}

void SoundRateLimit::Started(double now, double length) {
    std::erase_if(ends_, [now](double end) { return end <= now; });
    ends_.push_back(now + std::max(0.0, length));
    any_ = true;
    last_ = now;
}

int SoundRateLimit::Voices(double now) const {
    return static_cast<int>(
        std::count_if(ends_.begin(), ends_.end(), [now](double end) { return end > now; }));
}

} // namespace Vorn
