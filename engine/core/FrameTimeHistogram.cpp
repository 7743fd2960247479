// Bucket i holds [MIN_MS * GROWTH^i, MIN_MS * GROWTH^(i+1)); bucket 0 also holds everything below.
#include "engine/core/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

int FrameTimeHistogram::BucketOf(double ms) const {
    if (!(ms > MIN_MS)) return 0;
    const double i = std::floor(std::log(ms / MIN_MS) / std::log(GROWTH));
    return static_cast<int>(std::min(i, static_cast<double>(BUCKETS)));
}

void FrameTimeHistogram::Add(double ms) {
    if (std::isnan(ms)) return;
    ms = std::max(ms, 0.0);
    if (count_ == 0) min_ = max_ = ms;
    min_ = std::min(min_, ms);
    max_ = std::max(max_, ms);
    std::uint32_t& bucket = counts_[static_cast<std::size_t>(BucketOf(ms))];
    if (bucket < std::numeric_limits<std::uint32_t>::max()) ++bucket;
    ++count_;
}

double FrameTimeHistogram::Percentile(double p) const {
    if (count_ == 0) return 0.0;
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (int i = 0; i <= BUCKETS; ++i) {
        seen += counts_[static_cast<std::size_t>(i)];
        if (seen < rank) continue;
        // Below a microsecond or past 100 s there is no width to speak of: the extremes seen.
        if (i == 0) return min_;
        if (i == BUCKETS) return max_;
        // The bucket's geometric middle, never outside what was seen.
        const double middle = MIN_MS * std::pow(GROWTH, i + 0.5);
        return std::clamp(middle, min_, max_);
    }
    return max_;
}

} // namespace Engine
