#include "platform/ads/detail/FrameTicker.h"

#include "engine/core/Time.h"
#include "platform/ads/ServiceTicks.h"

#include <algorithm>
#include <vector>

namespace Platform {

namespace detail {

namespace {
// Main thread only, as every stand-in's step.
std::vector<FrameTicker*>& Live() {
    static std::vector<FrameTicker*> live;
    return live;
}
} // namespace

FrameTicker::FrameTicker(std::function<void(double)> tick) : tick_(std::move(tick)) {
    Live().push_back(this);
}

FrameTicker::~FrameTicker() {
    std::erase(Live(), this);
}

void FrameTicker::TickAll(double now) {
    // A step may make or destroy a stand-in: walk a copy, and skip the ones gone meanwhile.
    const std::vector<FrameTicker*> due = Live();
    for (FrameTicker* t : due)
        if (std::find(Live().begin(), Live().end(), t) != Live().end() && t->tick_) t->tick_(now);
}

} // namespace detail

void ServiceTicks::BeginFrame() {
    detail::FrameTicker::TickAll(Engine::Time::RealtimeSinceStartup());
}

} // namespace Platform
