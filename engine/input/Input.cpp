// Touch phases and key edges per frame.
#include "engine/input/Input.h"

#include <algorithm>

namespace Engine {

InputSystem* InputSystem::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::FingerDown(int fingerId, Vec2 position) {
    for (auto& f : fingers_)
        if (f.id == fingerId && !f.ended && !f.canceled) {
            f.position = position; // a repeated down is a move
            return;
        }
    fingers_.push_back({fingerId, position, position});
}

void InputSystem::FingerMove(int fingerId, Vec2 position) {
    for (auto& f : fingers_)
        if (f.id == fingerId && !f.ended && !f.canceled) f.position = position;
}

void InputSystem::FingerUp(int fingerId, Vec2 position) {
    for (auto& f : fingers_)
        if (f.id == fingerId && !f.ended && !f.canceled) {
            f.position = position;
            f.ended = true;
        }
}

void InputSystem::FingerCancel(int fingerId) {
    for (auto& f : fingers_)
        if (f.id == fingerId && !f.ended) f.canceled = true;
}

void InputSystem::CancelAll() {
    for (auto& f : fingers_)
        if (!f.ended) f.canceled = true;
}

void InputSystem::KeyDown(Key key) {
    if (!held_.count(key)) pendingDown_.insert(key);
}

void InputSystem::KeyUp(Key key) {
    pendingUp_.insert(key);
}

void InputSystem::BeginFrame() {
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (f.began) {
            // A finger that went down and up between two frames still shows its Began first;
            // its Ended follows next frame.
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
            f.began = false;
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = f.position - f.lastPublished;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.position - f.lastPublished;
        } else {
            t.deltaPosition = f.position - f.lastPublished;
            t.phase = t.deltaPosition.SqrLength() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.lastPublished = f.position;
        touches_.push_back(t);
    }
    std::erase_if(fingers_, [&](const Finger& f) {
        for (const auto& t : touches_)
            if (t.fingerId == f.id && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled))
                return true;
        return false;
    });

    down_.clear();
    up_.clear();
    for (Key k : pendingDown_) {
        down_.insert(k);
        held_.insert(k);
    }
    for (Key k : pendingUp_) {
        up_.insert(k);
        held_.erase(k);
    }
    pendingDown_.clear();
    pendingUp_.clear();
}

namespace {
const std::vector<Touch> kNoTouches;
}

int Input::TouchCount() {
    return static_cast<int>(Touches().size());
}
Touch Input::GetTouch(int index) {
    const auto& t = Touches();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::Touches() {
    InputSystem* s = InputSystem::Current();
    return s ? s->Touches() : kNoTouches;
}
bool Input::GetKey(Key key) {
    InputSystem* s = InputSystem::Current();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
    InputSystem* s = InputSystem::Current();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
    InputSystem* s = InputSystem::Current();
    return s && s->GetKeyUp(key);
}

} // namespace Engine
