// The list of instanced draw sources the renderer walks per camera.
#include "engine/render/InstancedDrawSource.h"

#include "engine/render/detail/Registry.h"

namespace Engine {

namespace {
detail::Registry<InstancedDrawSource>& Sources() {
    static detail::Registry<InstancedDrawSource> r;
    return r;
}
} // namespace

InstancedDrawSource::~InstancedDrawSource() {
    UnregisterSource();
}

const std::vector<InstancedDrawSource*>& InstancedDrawSource::All() {
    return Sources().Items();
}
void InstancedDrawSource::RegisterSource() {
    Sources().Add(this, sourceSlot_);
}
void InstancedDrawSource::UnregisterSource() {
    Sources().Remove(sourceSlot_);
}

} // namespace Engine
