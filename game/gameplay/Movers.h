// Small movers for level decoration: patrolling, spinning, rotating, camera-facing and
// texture-scrolling objects.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

#include <memory>

namespace Vorn {

/// Goes from where it is to that place + `Destination` and back, endlessly (in-out cubic).
class PatrolBehavior : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<PatrolBehavior>& t) {
        t.Field("Destination", &PatrolBehavior::Destination).Field("duration", &PatrolBehavior::duration);
    }

    /// Offset of the far end from the start position (local).
    Engine::Vec3 Destination;
    /// Seconds from one end to the other.
    float duration = 2;
    Engine::TweenPtr tween;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// Spins about the vertical axis, one turn per `duration` seconds, restarting endlessly:
/// +359 degrees a turn when `clockWise`, else -360.
class RotateBehavior : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<RotateBehavior>& t) {
        t.Field("duration", &RotateBehavior::duration).Field("clockWise", &RotateBehavior::clockWise);
    }

    float duration = 2;
    bool clockWise = true;
    Engine::TweenPtr tween;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// Turns about each local axis at `speed` degrees per second (smoothed frame time).
class Rotate : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<Rotate>& t) { t.Field("speed", &Rotate::speed); }

    Engine::Vec3 speed;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // The angles are kept here rather than read back from the rotation each frame: read back, a
    // turn about x folds round at 90 degrees and would swing to and fro instead of going round.
    Engine::Vec3 angles_;
    Engine::Quat written_;
};

/// Turns about the local x axis at `speed` degrees per second; `angle` wraps past 360.
class RotateX : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<RotateX>& t) {
        t.Field("speed", &RotateX::speed).Field("angle", &RotateX::angle);
    }

    float speed = 0;
    float angle = 0;

protected:
    void OnUpdate() override;
};

/// Faces the gameplay camera, after every per-frame update.
class LookAtCam : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<LookAtCam>& t) { t.Field("cam", &LookAtCam::cam); }

    Engine::Handle<Engine::Camera> cam;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};

/// Scrolls the main texture of its renderer's own material along v at `scrollSpeed` per second.
class OffsetTxt : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<OffsetTxt>& t) {
        t.Field("scrollSpeed", &OffsetTxt::scrollSpeed);
    }

    float scrollSpeed = 0.5f;
    Engine::Handle<Engine::MeshRenderer> rend;
    std::shared_ptr<Engine::Material> mat;

protected:
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace Vorn
