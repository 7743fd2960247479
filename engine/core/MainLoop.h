// The main loop. One frame, in this order:
//   main-thread tasks and input (systems' BeginFrame)
//   -> as many fixed 0.02 s physics steps as the elapsed game time calls for; per step:
//      simulation (systems' PhysicsStep), physics-step hooks, trigger hooks (systems' AfterPhysicsStep)
//   -> per-frame hooks (first-frame hooks before a component's first step)
//   -> tweens and delayed calls (systems' AfterUpdate)
//   -> after-per-frame hooks
//   -> render (systems' Render)
//   -> end-of-frame destruction
//   -> frame pacing at the target frame rate (unless stepping a fixed frame time).
#pragma once

#include "engine/core/Dispatcher.h"
#include "engine/core/FrameTimeHistogram.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <chrono>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

/// A module that takes part in the frame (physics, renderer, input, tweens, scene loading...).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float dt) {}
    virtual void AfterPhysicsStep() {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

class MainLoop {
public:
    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    /// The running loop (the most recent one alive), or null.
    static MainLoop* Current();

    World& GetWorld() { return *world_; }
    Clock& GetClock() { return clock_; }
    Dispatcher& GetDispatcher() { return dispatcher_; }

    /// Adds a system owned by the loop; systems run in the order added. Returns it.
    template <typename T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(raw);
        byType_[std::type_index(typeid(T))] = raw;
        owned_.push_back(std::move(system));
        return raw;
    }
    /// The system of exactly type T (as added), or null.
    template <typename T> T* GetSystem() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Registers a system under an interface type too (e.g. the renderer under its interface).
    template <typename Interface> void ExposeAs(Interface* system) {
        byType_[std::type_index(typeid(Interface))] = system;
    }

    /// Steps a fixed frame time instead of measuring real time (deterministic runs); 0 measures.
    void SetFixedFrameTime(double seconds) { fixedFrameTime_ = seconds; }
    double FixedFrameTime() const { return fixedFrameTime_; }
    /// The caller paces the frames (a browser's animation frame): Frame() never waits for the
    /// target frame rate.
    void SetPacedExternally(bool external) { pacedExternally_ = external; }

    /// Runs one frame.
    void Frame();
    /// Runs frames until RequestQuit or until maxFrames frames have run (0: no limit).
    void Run(uint64_t maxFrames = 0);
    void RequestQuit() { quitRequested_ = true; }
    /// The application went to the background or came back; components hear it once per change.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }
    bool QuitRequested() const { return quitRequested_; }
    /// Sends the quit hooks; called once when the run ends.
    void Shutdown();

    /// Milliseconds of wall time the finished frames took (work only, before pacing).
    const FrameTimeHistogram& FrameTimes() const { return frameTimes_; }
    /// Adds a callback run at the very end of the next frames (after destruction); for tools and tests.
    void OnFrameEnd(std::function<void()> fn) { frameEndCallbacks_.push_back(std::move(fn)); }

private:
    std::unique_ptr<World> world_;
    Clock clock_;
    Dispatcher dispatcher_;
    std::vector<FrameSystem*> systems_;
    std::vector<std::unique_ptr<FrameSystem>> owned_;
    std::unordered_map<std::type_index, void*> byType_;
    std::vector<std::function<void()>> frameEndCallbacks_;
    FrameTimeHistogram frameTimes_;
    double fixedFrameTime_ = 0;
    bool pacedExternally_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool shutDown_ = false;
    bool firstFrame_ = true;
    std::chrono::steady_clock::time_point lastFrameStart_;
    MainLoop* previous_ = nullptr;
};

} // namespace Engine
