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
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Engine {

/// Where a system runs in the frame. Every hook of the frame (BeginFrame, PhysicsStep, ...) walks
/// the systems in one order: by phase, then by priority (lower first). The phases, in order:
enum class SystemPhase : int {
    Input,      ///< devices, and the bot and the script driver that put fingers on them
    Platform,   ///< the service stand-ins' worker latency, released before anything waits on it
    Content,    ///< assets and scene loads
    Simulation, ///< tweens, physics, navigation
    Interface,  ///< UI events, audio
    Services,   ///< the stand-ins of outside services (ads, toasts), after the frame's taps
    Render,     ///< drawing
    Tools,      ///< measuring and recording systems of benchmarks and tools: after everything
};
const char* ToString(SystemPhase phase);

/// A system's place in the frame: its phase and its priority within the phase.
struct SystemSlot {
    SystemPhase phase;
    int priority;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the defaulted <=> as comparing with 0
    friend auto operator<=>(const SystemSlot&, const SystemSlot&) = default;
};

/// A module that takes part in the frame (physics, renderer, input, tweens, scene loading...).
/// Each kind states its place with `static constexpr SystemSlot SLOT{SystemPhase::..., priority}`;
/// the game's whole schedule is checked in (tests/app/FrameSchedule.txt).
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

    /// Adds a system owned by the loop at its place in the schedule (T::SLOT). Added while the
    /// frame walks the systems, it joins from the next frame on. Returns it.
    template <typename T> T* AddSystem(std::unique_ptr<T> system) {
        static_assert(
            requires { SystemSlot{T::SLOT}; },
            "a frame system states its place: static constexpr Engine::SystemSlot SLOT{SystemPhase::..., "
            "priority}; see SystemPhase in engine/core/MainLoop.h");
        T* raw = system.get();
        byType_[std::type_index(typeid(T))] = raw;
        Insert(std::move(system), T::SLOT, typeid(T));
        return raw;
    }
    /// The system of exactly type T (as added), or null.
    template <typename T> T* GetSystem() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Removes and destroys the system of exactly type T; false when there is none. Safe from
    /// inside a hook: the system is taken out of the walk at once and destroyed after the frame.
    template <typename T> bool RemoveSystem() {
        T* system = GetSystem<T>();
        if (system == nullptr) return false;
        Forget(system);
        return Remove(system);
    }
    /// The schedule as run, one line per system: "Input 10 Engine.InputSystem".
    std::vector<std::string> Schedule() const;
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
    struct Scheduled {
        std::unique_ptr<FrameSystem> system; ///< null once removed (until the walk is over)
        SystemSlot slot;
        std::string name;
    };
    void Insert(std::unique_ptr<FrameSystem> system, SystemSlot slot, const std::type_info& type);
    bool Remove(FrameSystem* system);
    /// Drops every look-up entry (its own type, interfaces it is exposed as) that leads to it.
    void Forget(const void* system);
    /// Calls `hook` on every scheduled system, in order.
    template <typename Fn> void Walk(Fn&& hook) {
        ++walking_;
        for (size_t i = 0; i < systems_.size(); ++i)
            if (FrameSystem* s = systems_[i].system.get()) hook(*s);
        --walking_;
    }
    /// Drops removed entries and schedules the systems added during the frame.
    void SettleSchedule();

    std::unique_ptr<World> world_;
    Clock clock_;
    Dispatcher dispatcher_;
    std::vector<Scheduled> systems_;
    std::vector<Scheduled> joining_;
    std::vector<std::unique_ptr<FrameSystem>> removed_;
    int walking_ = 0;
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
