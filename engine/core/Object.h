// Base of nodes and components, and the handle that refers to one safely across frames.
#pragma once

#include "engine/core/Assert.h"
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace Engine {

class Object;

/// Shared between an object and its handles; `object` becomes null when the object is destroyed.
struct ObjectControl {
    Object* object = nullptr;
};

class Object {
public:
    Object() = default;
    virtual ~Object() { Release(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// True once Destroy has been asked for (the object lives on until the end of the frame).
    bool IsDestroying() const { return destroying_; }

protected:
    template <typename T> friend class Handle;
    friend class World;
    /// The block shared with handles, made when the first handle is: most of a level's objects
    /// never get one, and a level makes and frees tens of thousands of them. Like everything that
    /// touches nodes and components, handles are made on the main thread only.
    const std::shared_ptr<ObjectControl>& Control() const {
        if (!control_)
            control_ = std::make_shared<ObjectControl>(
                ObjectControl{released_ ? nullptr : const_cast<Object*>(this)});
        return control_;
    }
    /// From now on every handle to this object, old or new, reads as none.
    void Release() {
        released_ = true;
        if (control_) control_->object = nullptr;
    }
    bool destroying_ = false;

private:
    mutable std::shared_ptr<ObjectControl> control_;
    bool released_ = false;
};

/// A weak reference to a node or component. It reads as none (null) from the moment its target's
/// destruction runs at the end of the frame. Keep handles, never raw pointers, across frames.
template <typename T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : control_(object ? static_cast<const Object*>(object)->Control() : nullptr) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return control_ && control_->object ? static_cast<T*>(control_->object) : nullptr; }
    T* operator->() const {
        T* p = Get();
        VORN_ASSERT(p, "Handle is none: its target was destroyed or never set; check it before use");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { control_.reset(); }

private:
    std::shared_ptr<ObjectControl> control_;
};

} // namespace Engine
