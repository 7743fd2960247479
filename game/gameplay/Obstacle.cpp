// Tinting a part of an actor's figure.
#include "game/gameplay/Obstacle.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"

namespace Vorn {

// The material is looked up once, at creation, so a colour field changed later is not applied
// here. A missing renderer and an empty material slot end in the same warning.
void Tint::OnCreate() {
    auto* renderer = GetNode()->GetComponent<Engine::MeshRenderer>();
    auto material = renderer ? renderer->GetMaterial() : nullptr;
    if (!material) {
        Engine::Log::Warning(
            Engine::Str("Tint on '", GetNode()->Name(), "': no renderer material to colour"));
        return;
    }
    material->SetColor(color);
}

} // namespace Vorn
