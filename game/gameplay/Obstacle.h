// Level markers without behaviour of their own: obstacles (listed by the level, sucked away at the
// end of a won level) and the next-level zone (hidden until the win share has been captured); and
// the tint that colours an actor's part.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/voxel/Fragment.h"

namespace Vorn {

class Obstacle : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<Obstacle>& t) { DeclareFragmentFields(t); }
};

class NextLevel : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<NextLevel>&) {}
};

/// Tints the renderer on its node: its own copy of the first material takes `color` when the
/// node is created (so one shared material file can serve in several colours).
class Tint : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<Tint>& t) { t.Field("color", &Tint::color); }

    Engine::Color color = Engine::Color::White();

protected:
    void OnCreate() override;
};

} // namespace Vorn
