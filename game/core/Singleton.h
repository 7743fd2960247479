// Base of every service component: one instance per type, reached through Instance().
// Instance() finds an active component of the type in the loaded screens, or creates one on a
// node of its own ("Vorn.Profile (Singleton)") that survives screen unloading. A service whose
// settings come from a screen's layout (the scene manager, the boot component) declares
// `ORIGIN = ServiceOrigin::PlacedInScreen`: a look-up while no screen holds it is an error naming
// it and answers none, never a fresh service without its settings. Once the application quits or
// any component of the type is destroyed, Instance() returns none (with a warning) for the rest
// of the run.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace Vorn {

namespace detail {
/// Resets registered for every Singleton type that was used, so a test can start a fresh run.
std::vector<std::function<void()>>& SingletonResets();
} // namespace detail

/// Starts a fresh run for every singleton type (tests only: a real process never does this).
void ResetSingletonsForNewRun();

/// Where a service comes from when nothing holds one yet.
enum class ServiceOrigin {
    CreatedOnFirstUse, ///< Instance() makes it, fully set up by its own code
    PlacedInScreen,    ///< a screen's layout holds it with its settings; Instance() never makes one
};

template <typename T> class Singleton : public Engine::Component {
public:
    /// Overridden by services placed in a screen: `static constexpr ServiceOrigin ORIGIN = ...`.
    static constexpr ServiceOrigin ORIGIN = ServiceOrigin::CreatedOnFirstUse;

    static T* Instance() {
        if (m_ShuttingDown) {
            Engine::Log::Warning("[Singleton] Instance '" + Engine::QualifiedTypeName(typeid(T)) +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        RegisterReset();
        if (!m_Instance) {
            Engine::World* world = Engine::World::Current();
            if (!world) {
                Engine::Log::Error("[Singleton] No world is running; cannot reach " +
                                   Engine::QualifiedTypeName(typeid(T)));
                return nullptr;
            }
            m_Instance = world->FindObjectOfType<T>();
            if (!m_Instance && T::ORIGIN == ServiceOrigin::PlacedInScreen) {
                ReportNotPlaced();
                return nullptr;
            }
            m_reportedMissing = false;
            if (!m_Instance) {
                Engine::Node* node = world->CreateNode(Engine::QualifiedTypeName(typeid(T)) + " (Singleton)");
                world->DontDestroyOnLoad(node);
                m_Instance = node->AddComponent<T>();
            }
        }
        return m_Instance.Get();
    }

    /// True once the application has quit or an instance of T was destroyed.
    static bool ShuttingDown() { return m_ShuttingDown; }

protected:
    void OnDestroy() final {
        m_ShuttingDown = true;
        OnServiceDestroy();
    }
    void OnApplicationQuit() final {
        m_ShuttingDown = true;
        OnServiceQuit();
    }
    /// Hooks for services that need the destruction or quit moment.
    virtual void OnServiceDestroy() {}
    virtual void OnServiceQuit() {}

private:
    // Once until it is found: callers that poll each frame would repeat it every frame.
    static void ReportNotPlaced() {
        if (m_reportedMissing) return;
        m_reportedMissing = true;
        Engine::Log::Error(
            "[Singleton] No " + Engine::QualifiedTypeName(typeid(T)) +
            " in the loaded screens: it is placed in a screen's layout with its settings, so none is "
            "made; load the screen that holds it first");
    }

    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        detail::SingletonResets().push_back([] {
            m_ShuttingDown = false;
            m_reportedMissing = false;
            m_Instance = nullptr;
        });
    }

    static inline bool m_ShuttingDown = false;
    static inline bool m_reportedMissing = false;
    static inline std::mutex m_Lock;
    static inline Engine::Handle<T> m_Instance;
};

} // namespace Vorn
