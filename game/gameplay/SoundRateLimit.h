// Keeps a sound that many events ask for from turning into noise: starts at least a set time
// apart, and never more than a set number of its voices sounding at once.
#pragma once

#include <vector>

namespace Vorn {

class SoundRateLimit {
public:
    /// minInterval: seconds between two starts; maxVoices: sounding at once (at least 1).
    SoundRateLimit(double minInterval, int maxVoices);

    /// Whether a new voice may start at time `now` (seconds, any steady clock).
    bool MayStart(double now) const;
    /// Counts a voice started at `now` that sounds for `length` seconds.
    void Started(double now, double length);
    /// Voices still sounding at `now`.
    int Voices(double now) const;

private:
    double minInterval_;
    int maxVoices_;
    bool any_ = false;
    double last_ = 0;
    /// When each counted voice ends; entries that have ended are dropped on the next start.
    std::vector<double> ends_;
};

} // namespace Vorn
