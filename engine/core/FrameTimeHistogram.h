// Frame times kept in a fixed amount of memory for the run report's percentiles: a histogram of
// logarithmic buckets, each 1 % wider than the one below it, from 1 microsecond to 100 seconds.
// A percentile is the middle of its bucket, within 0.5 % of the exact value; the largest value is
// kept exactly. An hour of frames costs the same few kilobytes as a second of them.
#pragma once

#include <array>
#include <cstdint>

namespace Engine {

class FrameTimeHistogram {
public:
    void Add(double ms);
    std::uint64_t Count() const { return count_; }
    double Max() const { return count_ ? max_ : 0.0; }
    /// Nearest-rank percentile, p in [0, 1]; 0 when empty.
    double Percentile(double p) const;

private:
    static constexpr double MIN_MS = 1e-3;
    static constexpr double GROWTH = 1.01;
    static constexpr int BUCKETS = 1852; // MIN_MS * GROWTH^BUCKETS passes 100 s
    int BucketOf(double ms) const;

    std::array<std::uint32_t, BUCKETS + 1> counts_{}; // the last one holds everything above
    std::uint64_t count_ = 0;
    double min_ = 0, max_ = 0;
};

} // namespace Engine
