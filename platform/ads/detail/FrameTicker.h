// Gives a stand-in a main-thread step each frame: a FrameTicker joins the process's list of live
// tickers when it is made and leaves it when it goes; the ServiceTicks frame system, which the
// application schedules (platform/ads/ServiceTicks.h), calls every live ticker once per frame, in
// the order they were made, with the real time since start-up.
#pragma once

#include <functional>

namespace Platform::detail {

class FrameTicker {
public:
    explicit FrameTicker(std::function<void(double now)> tick);
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    /// Calls every live ticker; ServiceTicks does this once per frame.
    static void TickAll(double now);

private:
    std::function<void(double)> tick_;
};

} // namespace Platform::detail
