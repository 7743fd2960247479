// The script driver: plays a script's steps (Script.h) one after another from the first frame,
// through the input system as a player's fingers and back key would arrive. It never calls game
// code or changes game state; it only reads the scene to find where a node is on screen, where a
// world node stands, and what to put in a snapshot.
//
// A step that cannot be done (no such node, a hidden node, a wait that times out) is one error
// line naming the step's index and its path; the script goes on with the next step, and the run
// ends with Failed() true so the executable exits with code 3. When the last step is done the
// driver asks the loop to quit a frame later (so its input lands), unless the run has a frame count
// of its own.
#pragma once

#include "app/vorn/Script.h"
#include "app/vorn/Snapshot.h"
#include "engine/core/MainLoop.h"

#include <functional>
#include <optional>

namespace VornApp {

class ScriptDriver : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Input, 30};
    /// Writes a PNG of the frame just drawn; false when it cannot (logged by the callee).
    using Capture = std::function<bool(const std::filesystem::path&)>;

    /// The driver's finger id, far from the ids a mouse, a touch screen or the autoplay bot use.
    static constexpr int FINGER = 11;
    /// Ground distance beyond a world node's box at which driveTo counts the tornado as touching it.
    static constexpr float TOUCH_REACH = 0.5f;

    ScriptDriver(std::vector<ScriptStep> steps, const std::filesystem::path& snapshots, Capture capture,
                 bool quitAtEnd);

    void BeginFrame() override;
    /// Takes a screenshot step's picture once the frame is drawn (call at the end of each frame).
    void FrameEnded();

    size_t StepsDone() const { return done_; }
    int Errors() const { return errors_; }
    bool Finished() const { return index_ >= steps_.size(); }
    /// A step failed, or the run ended before the script did (logged once).
    bool Failed();

private:
    /// Runs the current step for this frame; true when it is over.
    bool Run(const ScriptStep& step);
    bool Fail(const std::string& why);
    bool Tap(Engine::Vec2 reference);
    bool Drive(const ScriptStep& step);
    void Press(Engine::Vec2 reference);
    void Move(Engine::Vec2 reference);
    void Lift();

    std::vector<ScriptStep> steps_;
    SnapshotWriter snapshots_;
    Capture capture_;
    bool quitAtEnd_;
    size_t index_ = 0;
    size_t done_ = 0;
    int errors_ = 0;
    bool endReported_ = false;
    int endFrames_ = 0; ///< frames begun since the last step was done
    // The current step's progress.
    int frame_ = 0;        ///< frames the step has run
    double gameStart_ = 0; ///< game time when it began
    double realStart_ = 0; ///< unscaled time when it began
    bool fingerDown_ = false;
    int pressFrame_ = 0;    ///< frame_ of the latest press
    Engine::Vec2 fingerAt_; ///< reference space
    std::optional<std::filesystem::path> pendingShot_;
};

} // namespace VornApp
