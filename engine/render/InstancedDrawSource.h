// Components that hand the renderer ready-made instances instead of one mesh renderer per object
// (particle systems). Each source becomes one instanced draw call per camera that shows it, drawn
// after the camera's transparent meshes, sources far to near.
#pragma once

#include "engine/render/RenderBackend.h"

#include <vector>

namespace Engine {

class Camera;
class Node;

/// What one source draws for one camera.
struct InstancedDraw {
    const Shader* shader = nullptr;
    const Material* material = nullptr;
    const MeshGeometry* geometry = nullptr;
    const InstanceData* instances = nullptr; ///< owned by the source, valid until the pass is drawn
    uint32_t count = 0;
};

class InstancedDrawSource {
public:
    virtual ~InstancedDrawSource();
    /// Fills `out` for this camera; false draws nothing.
    virtual bool CollectInstances(const Camera& camera, InstancedDraw& out) = 0;
    /// The node whose layer and position decide culling and order.
    virtual Node* SourceNode() const = 0;

    /// Every registered source (all worlds).
    static const std::vector<InstancedDrawSource*>& All();

protected:
    void RegisterSource();
    void UnregisterSource();

private:
    int sourceSlot_ = -1;
};

} // namespace Engine
