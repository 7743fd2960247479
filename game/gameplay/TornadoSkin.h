// Dresses the tornado in the equipped skin's look when the gameplay screen starts: the funnel's
// tint, the colours of its debris bands and dust, and the vehicle's paint. The parts are named in
// the layout by role; each role gets its own copy of the material its renderers share, so the
// parts of one role still draw in one instanced call and the material assets stay untouched.
//
//   { "type": "TornadoSkin", "funnel": ["shell", "ring"], "core": ["core"],
//     "bands": ["fx1_0", "fx1_1"], "dust": ["fx2_0"], "vehicles": ["pickupModel"] }
//
// A role's node counts with everything below it. Because the gameplay screen is rebuilt after
// every equip, applying once at start is enough.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/SkinLook.h"

#include <string>
#include <vector>

namespace Vorn {

class TornadoSkin : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<TornadoSkin>& t);

    std::vector<Engine::Handle<Engine::Node>> funnel;
    std::vector<Engine::Handle<Engine::Node>> core;
    /// Band k takes the look's band colour k (cycling).
    std::vector<Engine::Handle<Engine::Node>> bands;
    std::vector<Engine::Handle<Engine::Node>> dust;
    std::vector<Engine::Handle<Engine::Node>> vehicles;

    /// Restyles the parts with a look.
    void Apply(const SkinLook& look);
    /// Id of the look applied last ("" before any).
    const std::string& AppliedSkin() const { return applied_; }

protected:
    /// After every part has been built (the vehicles mesh their models when created).
    void OnStart() override;

private:
    std::string applied_;
};

} // namespace Vorn
