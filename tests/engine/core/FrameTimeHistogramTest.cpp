// The frame-time histogram: percentiles within 1 % of the exact nearest-rank values on a mixed
// series, exact maximum, and the same small memory however many frames it has seen.
#include "engine/core/FrameTimeHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

double ExactRank(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

TEST(FrameTimeHistogram, PercentilesAreWithinOnePercentOfExact) {
    // Mostly 60 fps frames with jitter, a few hitches, and a load spike.
    std::mt19937 rng(7);
    std::normal_distribution<double> frame(2.4, 0.3);
    std::vector<double> series;
    for (int i = 0; i < 200000; ++i)
        series.push_back(std::max(0.05, frame(rng)));
    for (int i = 0; i < 3000; ++i)
        series.push_back(16 + i % 40);
    series.push_back(850);
    Engine::FrameTimeHistogram h;
    for (double ms : series)
        h.Add(ms);
    EXPECT_EQ(h.Count(), series.size());
    for (double p : {0.5, 0.9, 0.99, 0.999}) {
        const double exact = ExactRank(series, p);
        EXPECT_NEAR(h.Percentile(p), exact, 0.01 * exact) << "p" << p;
    }
    EXPECT_EQ(h.Max(), 850);
}

TEST(FrameTimeHistogram, SmallSeriesAndEdges) {
    Engine::FrameTimeHistogram h;
    EXPECT_EQ(h.Percentile(0.5), 0);
    EXPECT_EQ(h.Max(), 0);
    for (int i = 1; i <= 100; ++i)
        h.Add(i);
    EXPECT_NEAR(h.Percentile(0.5), 50, 0.5);
    EXPECT_NEAR(h.Percentile(0.99), 99, 0.99);
    EXPECT_EQ(h.Max(), 100);
    h.Add(0);
    h.Add(1e9); // past the last bucket
    EXPECT_EQ(h.Max(), 1e9);
    EXPECT_EQ(h.Percentile(1), 1e9);
    EXPECT_EQ(h.Percentile(0), 0);
}

TEST(FrameTimeHistogram, MemoryDoesNotGrowWithFrames) {
    static_assert(sizeof(Engine::FrameTimeHistogram) < 16 * 1024, "a few kilobytes whatever the run length");
    Engine::FrameTimeHistogram h;
    for (int i = 0; i < 1000000; ++i)
        h.Add(16.6);
    EXPECT_NEAR(h.Percentile(0.99), 16.6, 0.166);
}

} // namespace
