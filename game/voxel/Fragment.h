// Pieces the tornado can break off and suck up, and the list type the voxel world keeps them in.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <list>

namespace Vorn {

/// Lists of live objects: walked from the head, taking each entry's successor before acting on it,
/// so that entries can be removed during the walk. An entry whose object was destroyed reads none.
template <typename T> using LinkedList = std::list<Engine::Handle<T>>;

/// A breakable piece: a physics body, a renderer and a reach.
class Fragment : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<Fragment>& t) { DeclareFragmentFields(t); }
    template <typename T> static void DeclareFragmentFields(Engine::TypeBuilder<T>& t) {
        t.Field("body", &Fragment::body).Field("meshRenderer", &Fragment::meshRenderer);
    }

    Engine::Rigidbody* Body() const { return body.Get(); }
    Engine::MeshRenderer* MeshRenderer() const { return meshRenderer.Get(); }

    /// Reach in world units: half the size of the node's local scale along y unless a kind says
    /// otherwise (a mirrored piece reaches as far as an unmirrored one).
    virtual float Radius() const;
    /// The node's world position on the ground plane (world x, world z).
    Engine::Vec2 Position() const;
    /// The body becomes dynamic: physics moves the piece.
    void Activate();
    /// The body becomes kinematic and stops detecting collisions.
    void Deactivate();

    Engine::Handle<Engine::Rigidbody> body;
    Engine::Handle<Engine::MeshRenderer> meshRenderer;
};

/// A box-shaped piece; its reach is half its height. Without a mesh or material of its own it is
/// drawn as the unit cube with the plain piece material.
class CubeFragment : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<CubeFragment>& t) { DeclareFragmentFields(t); }

protected:
    void OnCreate() override;
};

/// A ball-shaped piece; its reach is half the size of its local scale along x. Without a mesh or material of
/// its own it is drawn as the unit sphere with the plain piece material.
class SphereFragment : public Fragment {
public:
    static void DeclareType(Engine::TypeBuilder<SphereFragment>& t) { DeclareFragmentFields(t); }
    float Radius() const override;

protected:
    void OnCreate() override;
};

/// Ground-plane projection of a world position.
inline Engine::Vec2 GroundPlane(Engine::Vec3 p) {
    return {p.x, p.z};
}

} // namespace Vorn
