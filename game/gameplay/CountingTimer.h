// The badge of a running bonus: pops in and counts the time left down as mm:ss.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace Engine {
class Text;
}

namespace Vorn {

class CountingTimer : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<CountingTimer>& t);
    /// Grows the badge to full size over 0.5 s; then counts down if `count`.
    void EffectOnShow(bool count);
    /// "{0:00}:{1:00}" of floor(t / 60) and floor(t mod 60), the remainder taking t's sign.
    static std::string Format(float t);

    bool counting = false;
    Engine::Handle<Engine::Text> countTimer;
    float timer = 300;

protected:
    void OnUpdate() override;
};

} // namespace Vorn
