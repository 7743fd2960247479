// The trunk's load as a HUD text, "37 / 150": what the trunk holds over what it takes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace Vorn {

class Tornado;

class TrunkCounter : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<TrunkCounter>& t) {
        t.Field("tornado", &TrunkCounter::tornado).Field("text", &TrunkCounter::text);
    }

    Engine::Handle<Tornado> tornado;
    Engine::Handle<Engine::Text> text;

    /// "load / room", the room being the capacity with its multiplier, as the full check counts it
    /// (the least load that is full). The load never reads above the room: a trunk loaded past a
    /// room that shrank under it (the capacity bonus ended) reads "load / load", full.
    static std::string Format(int load, int capacity, float multiplier);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool warned_ = false;
};

} // namespace Vorn
