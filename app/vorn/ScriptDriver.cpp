/*
 * Each BeginFrame hands the current step to Run, which says whether it is over; the index then
 * moves on and the frame count returns to zero, which restarts the clocks for the next step. Steps
 * that use the finger are small state machines driven by the frame count and the finger's state,
 * spreading press, move and lift over successive frames. Press, Move and Lift alone send finger
 * events. A screenshot is only noted while its step runs and is taken by FrameEnded, so the owner
 * has to call both in each frame.
 */
#include "app/vorn/ScriptDriver.h"

#include "app/vorn/UiQuery.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Tornado.h"
#include "game/voxel/Level.h"

#include <algorithm>
#include <cmath>

namespace VornApp {

using Engine::Log;
using Engine::Str;
using Engine::Vec2;
using Kind = ScriptStep::Kind;

namespace {

/// Where driveTo puts its thumb (reference space): mid-screen, below the home screen's caption.
constexpr Vec2 THUMB{REFERENCE_WIDTH * 0.5f, REFERENCE_HEIGHT * 0.6f};
/// How far driveTo pushes the thumb: well past the knob's travel, a full push.
constexpr float THUMB_REACH = REFERENCE_WIDTH * 0.2f;

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

/// Ground distance from a point to a world node: to its box colliders' footprint when it has
/// some (a trigger zone), else to its position.
float GroundDistance(const Engine::Node& node, Vec2 p) {
    // Negative means no box seen yet; real distances are zero or more.
    float best = -1;
    for (const auto* box : node.GetComponents<Engine::BoxCollider>()) {
        // The box's footprint in world space: the bounding rectangle of its corners.
        const Engine::Vec3 c = box->Center(), h = box->Size() * 0.5f;
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        // The three bits of i pick the sign on each axis: i = 5 is +x, -y, +z. All eight corners
        // are needed because the node may be rotated.
        for (int i = 0; i < 8; ++i) {
            const Engine::Vec3 corner{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                                      c.z + ((i & 4) ? h.z : -h.z)};
            const Engine::Vec3 w = node.TransformPoint(corner);
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), z0 = std::min(z0, w.z), z1 = std::max(z1, w.z);
        }
        // Zero along an axis where the point lies within the bounds. With x from 2 to 6 and p.x =
        // 9, dx = max(-7, 0, 3) = 3. p.y holds the world's z.
        const float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dz = std::max({z0 - p.y, 0.0f, p.y - z1});
        const float d = std::sqrt(dx * dx + dz * dz);
        best = best < 0 ? d : std::min(best, d);
    }
    if (best >= 0) return best;
    const Engine::Vec3 at = node.Position();
    return (Vec2{at.x, at.z} - p).Length();
}

} // namespace

// Building the driver already opens and truncates the snapshot file, even for a script without
// snapshot steps.
ScriptDriver::ScriptDriver(std::vector<ScriptStep> steps, const std::filesystem::path& snapshots,
                           Capture capture, bool quitAtEnd)
    : steps_(std::move(steps)), snapshots_(snapshots), capture_(std::move(capture)), quitAtEnd_(quitAtEnd) {}

void ScriptDriver::BeginFrame() {
    // Steps that only look run on in the same frame; one that touched the input ends the frame's
    // turn, so that the next step sees what the game made of it.
    while (index_ < steps_.size()) {
        const ScriptStep& step = steps_[index_];
        // The clocks start when the step first runs, not when the script was loaded.
        if (frame_ == 0) {
            gameStart_ = Engine::Time::GameTime();
            realStart_ = Engine::Time::RealtimeSinceStartup();
        }
        const bool over = Run(step);
        ++frame_;
        if (!over) return;
        // Judged by the step's kind and not its outcome, so a tap that failed also ends the
        // frame's turn.
        const bool touched = step.kind != Kind::Wait && step.kind != Kind::WaitReal &&
                             step.kind != Kind::WaitFor && step.kind != Kind::WaitForText &&
                             step.kind != Kind::Snapshot && step.kind != Kind::Screenshot;
        ++index_;
        frame_ = 0;
        if (touched) break;
    }
    // Input given in this step reaches the game next frame (the input system has already run
    // this one): the run ends one frame after the last step, so a last tap still lands.
    if (index_ >= steps_.size() && quitAtEnd_ && endFrames_++ > 0)
        if (Engine::MainLoop* loop = Engine::MainLoop::Current()) loop->RequestQuit();
}

void ScriptDriver::FrameEnded() {
    if (!pendingShot_) return;
    const auto file = *pendingShot_;
    // Cleared before the capture, so a picture that fails is not tried again on the next frame.
    pendingShot_.reset();
    if (!capture_ || !capture_(file)) {
        Log::Error(Str("Script: the screenshot ", file.string(), " was not written"));
        ++errors_;
        --done_; // counted done when it was asked for
    }
}

// Call this once the run has ended: while steps remain, the call itself counts the current one as
// an error. The flag keeps a second call from counting it twice.
bool ScriptDriver::Failed() {
    if (index_ < steps_.size() && !endReported_) {
        endReported_ = true;
        Log::Error(Str("Script step ", index_, " (", steps_[index_].Describe(),
                       "): the run ended before it was done"));
        ++errors_;
    }
    return errors_ > 0;
}

// Returns true, meaning over rather than succeeded, so the script moves on while done_ stays as it
// was. The finger is lifted first so that a failed drive does not leave it held into the next
// step.
bool ScriptDriver::Fail(const std::string& why) {
    Lift();
    Log::Error(Str("Script step ", index_, " (", steps_[index_].Describe(), "): ", why));
    ++errors_;
    return true;
}

bool ScriptDriver::Run(const ScriptStep& step) {
    const double gameElapsed = Engine::Time::GameTime() - gameStart_;
    const double realElapsed = Engine::Time::RealtimeSinceStartup() - realStart_;
    auto doneOk = [&] {
        ++done_;
        return true;
    };
    switch (step.kind) {
    case Kind::Wait:
        return gameElapsed >= step.seconds ? doneOk() : false;
    case Kind::WaitReal:
        return realElapsed >= step.seconds ? doneOk() : false;
    case Kind::WaitFor: {
        // The look comes before the timeout check, so a node that appears on the last frame still
        // counts and a timeout of 0 means a single look. The timeout runs on real time, whatever
        // the game clock does.
        const auto ui = ListUi(UiScope::Everything);
        if (const UiEntry* e = FindUi(ui, step.target); e && e->visible) return doneOk();
        if (realElapsed < step.seconds) return false;
        return Fail(
            Str(FindUi(ui, step.target) ? "still hidden" : "not shown", " after ", step.seconds, " s"));
    }
    case Kind::WaitForText: {
        // The whole label must equal the target; a label that merely contains it does not match.
        for (const UiEntry& e : ListUi(UiScope::Everything))
            if (const auto* text = e.node->GetComponent<Engine::Text>();
                text && e.visible && text->text == step.target)
                return doneOk();
        if (realElapsed < step.seconds) return false;
        return Fail(Str("no visible label read so after ", step.seconds, " s"));
    }
    case Kind::Tap:
    case Kind::TapText:
    case Kind::TapAt: {
        // Second frame of a tap: the first one pressed and returned false.
        if (frame_ > 0) {
            Lift();
            return doneOk();
        }
        if (step.kind == Kind::TapAt) return Tap(step.from);
        const auto ui = ListUi(UiScope::Everything);
        const UiEntry* hit = nullptr;
        if (step.kind == Kind::Tap) {
            hit = FindUi(ui, step.target);
            if (hit == nullptr) return Fail("no such node on the screens shown");
            if (!hit->visible) return Fail("the node is hidden");
        } else {
            // The list runs bottom first, so searching from its end finds the label drawn on top.
            for (auto it = ui.rbegin(); it != ui.rend() && hit == nullptr; ++it)
                if (const auto* text = it->node->GetComponent<Engine::Text>();
                    text && it->visible && text->text == step.target)
                    hit = &*it;
            if (hit == nullptr) return Fail("no visible label reads so");
        }
        return Tap(hit->rect.Center());
    }
    case Kind::Drag: {
        if (frame_ == 0) {
            Press(step.from);
            return false;
        }
        // A drag moves along the line, spends one frame exactly on `to`, lifts, and is done the
        // frame after.
        if (!fingerDown_) return doneOk(); // lifted on the frame before
        // A drag of no duration jumps to the end instead of dividing by zero. At 0.2 s of a 0.5 s
        // drag t is 0.4, so x going from 100 to 600 stands at 300.
        const double t = step.seconds > 0 ? realElapsed / step.seconds : 1.0;
        if (t < 1) {
            Move(Lerp(step.from, step.to, static_cast<float>(t)));
        } else if (fingerAt_.x != step.to.x || fingerAt_.y != step.to.y) {
            Move(step.to);
        } else {
            Lift();
        }
        return false;
    }
    case Kind::Hold: {
        if (frame_ == 0) {
            Press(step.from);
            return false;
        }
        if (frame_ == 1) {
            Move(step.to);
            realStart_ = Engine::Time::RealtimeSinceStartup(); // the hold counts from here
            return false;
        }
        // From the third frame on, realElapsed counts from the restart above, so the press and the
        // move are not part of the hold.
        if (realElapsed < step.seconds) return false;
        Lift();
        return doneOk();
    }
    case Kind::DriveTo:
        return Drive(step);
    case Kind::Back:
        // Both key events go out in one call, so unlike a tap this step is over in its first
        // frame.
        if (auto* input = Engine::InputSystem::Current()) {
            input->KeyDown(Engine::Key::Escape);
            input->KeyUp(Engine::Key::Escape);
        }
        return doneOk();
    case Kind::Snapshot:
        return snapshots_.Write(TakeSnapshot(step.target)) ? doneOk() : Fail("the snapshot was not written");
    case Kind::Screenshot:
        // Counted as done before the picture exists; FrameEnded takes the count back if the
        // capture fails.
        pendingShot_ = step.target;
        return doneOk();
    }
    return true;
}

bool ScriptDriver::Tap(Vec2 reference) {
    Press(reference);
    return false; // lifted next frame
}

// Runs every frame of the step and looks up the level, tornado and target afresh, so no pointer is
// kept between frames. If play stops midway, the step fails.
bool ScriptDriver::Drive(const ScriptStep& step) {
    Vorn::Gameplay* gameplay = Vorn::Gameplay::Instance();
    Vorn::Level* level = gameplay ? gameplay->Level() : nullptr;
    const Vorn::Tornado* tornado = gameplay ? gameplay->TornadoComponent() : nullptr;
    if (level == nullptr || tornado == nullptr) return Fail("no level is being played");
    const Engine::Node* target = level->GetNode()->Find(step.target);
    if (target == nullptr) return Fail("no such node in the current level");
    const Vec2 at = tornado->Position();
    // Checked before the timeout and before any press, so a tornado already touching the target
    // finishes without using the finger.
    if (GroundDistance(*target, at) <= TOUCH_REACH) {
        Lift();
        ++done_;
        return true;
    }
    if (Engine::Time::RealtimeSinceStartup() - realStart_ >= step.seconds)
        return Fail(Str("not reached after ", step.seconds, " s"));
    // A press that landed before the joystick was shown is lost: lift and press again.
    const Engine::Joystick* stick = tornado->variableJoystick.Get();
    // The joystick gets a few frames to take the press. Pressed on frame 0 and still not held on
    // frame 4, the finger lifts, then presses again on frame 5.
    if (fingerDown_ && frame_ - pressFrame_ > 3 && stick && !stick->IsHeld()) {
        Lift();
        return false;
    }
    if (!fingerDown_) {
        Press(THUMB);
        return false;
    }
    // Steering aims at the node's position while arrival is measured to its boxes, so the drive
    // can end at a zone's edge.
    const Engine::Vec3 goal = target->Position();
    Vec2 d{goal.x - at.x, goal.z - at.y};
    const float len = d.Length();
    // Too close to give a direction, the thumb rests at its centre. Otherwise d has length 1: for
    // a goal straight along +z the thumb goes from (540, 1152) to (540, 936).
    d = len > 1e-4f ? d / len : Vec2{};
    // The joystick's up is the world's +z; the reference space's y runs down.
    Move(THUMB + Vec2{d.x, -d.y} * THUMB_REACH);
    return false;
}

// Without an input system nothing is recorded either, so fingerDown_ stays false and later moves
// and lifts do nothing.
void ScriptDriver::Press(Vec2 reference) {
    auto* input = Engine::InputSystem::Current();
    if (input == nullptr) return;
    input->FingerDown(FINGER, ReferenceToScreen(reference));
    fingerDown_ = true;
    fingerAt_ = reference;
    pressFrame_ = frame_;
}

void ScriptDriver::Move(Vec2 reference) {
    auto* input = Engine::InputSystem::Current();
    if (input == nullptr || !fingerDown_) return;
    input->FingerMove(FINGER, ReferenceToScreen(reference));
    fingerAt_ = reference;
}

// Does nothing when the finger is already up, so callers need not check. The finger rises where it
// last was.
void ScriptDriver::Lift() {
    if (!fingerDown_) return;
    if (auto* input = Engine::InputSystem::Current()) input->FingerUp(FINGER, ReferenceToScreen(fingerAt_));
    fingerDown_ = false;
}

} // namespace VornApp
