#include "game/gameplay/TrunkCounter.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/gameplay/Tornado.h"

#include <algorithm>
#include <cmath>

namespace Vorn {

std::string TrunkCounter::Format(int load, int capacity, float multiplier) {
    // The room is the smallest load the full check calls full, so a trunk that takes nothing more
    // reads "room / room", never one short of it or past it. A load above the room (the capacity
    // bonus ended with more aboard than the plain trunk holds) reads full at what it holds until
    // the unloading brings it under the room again.
    const long room = std::lround(std::ceil(std::max(0.0f, multiplier * static_cast<float>(capacity))));
    const long shown = std::max(0L, static_cast<long>(load));
    return std::to_string(shown) + " / " + std::to_string(std::max(room, shown));
}

void TrunkCounter::OnStart() {
    if ((!tornado || !text) && !warned_) {
        warned_ = true;
        Engine::Log::Warning(Engine::Str("TrunkCounter on '", GetNode()->Name(),
                                         "': no tornado or text; no trunk count shown"));
    }
}

void TrunkCounter::OnUpdate() {
    Tornado* t = tornado.Get();
    Engine::Text* label = text.Get();
    if (t == nullptr || label == nullptr) return;
    std::string shown = Format(t->currentCapacity, t->capacity, t->multiplyCap);
    if (label->text != shown) label->SetText(std::move(shown));
}

} // namespace Vorn
