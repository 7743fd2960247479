// Base class of every behaviour attached to a node. The world calls the hooks below; all of them
// are optional. Lifecycle contract:
//  - OnCreate runs when the component is added to a node that is active in hierarchy, or else the
//    first time its node becomes active in hierarchy. It runs once.
//  - OnEnable / OnDisable run when the component starts or stops being active and enabled.
//  - OnStart runs once, before the component's first per-frame (or physics-step) call.
//  - A component whose per-frame step is disabled (SetEnabled(false)) gets no OnUpdate,
//    OnLateUpdate or OnFixedUpdate calls.
//  - OnDestroy runs at the end of the frame in which destruction was asked for, and only for a
//    component whose OnCreate ran. Handles to it read as none from that moment.
//  - OnApplicationPause(true / false) runs when the application goes to the background and
//    when it comes back (window minimised or restored, Android's background and foreground).
//  - The order between components within one phase is unspecified.
#pragma once

#include "engine/core/Object.h"

#include <string>
#include <type_traits>

namespace Engine {

class Node;
class Collider;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    Node* GetNode() const { return node_; }
    /// Per-frame step switch: when false the component gets no update hooks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on a node that is active in hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return created_; }

    /// Registered type name of this component (as used in layouts), or "" if unregistered.
    const std::string& TypeName() const;

    // Which of the per-frame hooks a component type has its own version of. The world leaves
    // components with none of them out of its per-frame walks (most of a level's pieces carry
    // only a mesh, a collider and a body). A component whose type was not declared counts as
    // having them all, which is always safe.
    enum FrameHook : unsigned char {
        kHookStart = 1,
        kHookUpdate = 2,
        kHookLateUpdate = 4,
        kHookFixedUpdate = 8,
        kAllFrameHooks = 15,
    };
    template <typename T> static constexpr unsigned char FrameHooksOf() {
        static_assert(std::is_base_of_v<Component, T>);
        unsigned char hooks = 0;
        // Naming an inherited hook through T gives Component's own member; an override (or one
        // that cannot be named from here) gives something else and counts as a hook.
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnStart), void (Component::*)()>; })
            hooks |= kHookStart;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>; })
            hooks |= kHookUpdate;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
                      })
            hooks |= kHookLateUpdate;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>;
                      })
            hooks |= kHookFixedUpdate;
        return hooks;
    }
    /// Records that this component's dynamic type is T; called where components are made.
    template <typename T> void DeclareFrameHooks() { frameHooks_ = FrameHooksOf<T>(); }
    unsigned char FrameHooks() const { return frameHooks_; }

protected:
    friend class World;
    friend class Node;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) {}

private:
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;
    int worldIndex_ = -1;
    int hookedIndex_ = -1;
    unsigned char frameHooks_ = kAllFrameHooks;

public:
    /// Internal: called by the physics layer to deliver trigger contacts.
    void DeliverTriggerEnter(Collider& other) { OnTriggerEnter(other); }
    void DeliverTriggerStay(Collider& other) { OnTriggerStay(other); }
    void DeliverTriggerExit(Collider& other) { OnTriggerExit(other); }
};

} // namespace Engine
