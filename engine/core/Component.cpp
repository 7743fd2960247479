// Component state switches.
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !created_) return;
    World* world = node_->GetWorld();
    if (enabled && node_->ActiveInHierarchy())
        world->DeliverEnable(*this);
    else if (!enabled)
        world->DeliverDisable(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && created_ && node_ && node_->ActiveInHierarchy();
}

const std::string& Component::TypeName() const {
    return TypeRegistry::Instance().NameOf(*this);
}

} // namespace Engine
