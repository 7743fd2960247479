// Touch routing to widgets.
#include "engine/ui/EventSystem.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Turns each frame's list of touches into press, click and drag calls on widgets. BeginFrame syncs
// the layer order and hands the touches to Process, which notes whether each finger is over the UI
// and passes it on by phase to Began, Moved or Released. Between frames a finger's state stays in
// pointers_ under its finger id. It holds the widgets as handles, which As resolves again on later
// events, skipping a widget that is gone or disabled.
template <typename H> Component* FindHandler(Node* node) {
    for (Node* n = node; n; n = n->Parent())
        for (const auto& c : n->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

template <typename H> H* As(const Handle<Component>& h) {
    Component* c = h.Get();
    return c && c->IsActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

} // namespace

EventSystem* EventSystem::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    EventSystem* es = Current();
    return es && es->PointerOverUI(fingerId);
}

bool EventSystem::IsAnyPointerOverUI() {
    EventSystem* es = Current();
    if (!es) return false;
    for (auto& [id, over] : es->overUi_)
        if (over) return true;
    return false;
}

bool EventSystem::PointerOverUI(int fingerId) const {
    auto it = overUi_.find(fingerId);
    return it != overUi_.end() && it->second;
}

// The canvas list is ordered bottom first, so it is walked backwards and the first canvas with a
// hit wins. A canvas without a hit lets the point through to the one below.
Canvas::Hit EventSystem::RaycastScreen(Vec2 screen) {
    auto canvases = Canvas::RootCanvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas::Hit hit = (*it)->Raycast(screen);
        if (hit.node) return hit;
    }
    return {};
}

void EventSystem::BeginFrame() {
    Canvas::SyncLayerOrder();
    if (InputSystem* input = InputSystem::Current())
        Process(input->Touches());
    else
        Process({});
}

void EventSystem::Process(const std::vector<Touch>& touches) {
    overUi_.clear();
    for (const Touch& t : touches) {
        // A finger that ends in this frame still gets an entry, so game code can ask about it
        // until the next call clears the map.
        overUi_[t.fingerId] = RaycastScreen(t.position).node != nullptr;
        if (t.phase == TouchPhase::Began) {
            // A finger id reused without an end seen: finish the old press first.
            if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) Released(t, it->second, true);
            Began(t);
            continue;
        }
        auto it = pointers_.find(t.fingerId);
        // A finger without a stored press, such as one whose start was never passed in, gets no
        // events.
        if (it == pointers_.end()) continue;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary)
            Moved(t, it->second);
        else
            Released(t, it->second, t.phase == TouchPhase::Canceled);
    }
    // Fingers that vanished without an end (input reset) are released without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool seen = false;
        for (const Touch& t : touches)
            seen = seen || t.fingerId == it->first;
        if (!seen) {
            Touch gone;
            gone.fingerId = it->first;
            gone.position = it->second.lastPosition;
            gone.phase = TouchPhase::Canceled;
            // The entry is copied and erased here to obtain the next iterator; the erase by id
            // inside Released then finds nothing and leaves that iterator valid.
            Pointer p = it->second;
            it = pointers_.erase(it);
            Released(gone, p, true);
        } else {
            ++it;
        }
    }
}

void EventSystem::Began(const Touch& t) {
    Canvas::Hit hit = RaycastScreen(t.position);
    Pointer p;
    p.pressPosition = p.lastPosition = t.position;
    if (hit.node) {
        if (Canvas* c = RectTransform::RootCanvasOf(*hit.node)) p.scale = c->ScaleFactor();
        p.press = FindHandler<PressHandler>(hit.node);
        p.drag = FindHandler<DragHandler>(hit.node);
    }
    p.eligibleForClick = static_cast<bool>(p.press);
    PointerEvent e{t.fingerId, t.position, {}, t.position};
    pointers_[t.fingerId] = p;
    if (auto* h = As<PressHandler>(p.press)) h->OnPointerDown(e);
    // OnPointerDown may have changed pointers_, so the entry is looked up afresh; if it is gone,
    // the press is already over and no drag may begin.
    auto it = pointers_.find(t.fingerId);
    if (it == pointers_.end()) return;
    if (auto* d = As<DragHandler>(it->second.drag); d && !d->UseDragThreshold()) {
        it->second.dragging = true;
        d->OnBeginDrag(e);
    }
}

void EventSystem::Moved(const Touch& t, Pointer& p) {
    PointerEvent e{t.fingerId, t.position, t.position - p.lastPosition, p.pressPosition};
    p.lastPosition = t.position;
    auto* d = As<DragHandler>(p.drag);
    if (!d) return;
    if (!p.dragging) {
        // The distance is measured from the press point, so slow movement adds up over frames.
        // With a threshold of 20 units and a scale of 1.5, the drag starts at 30 pixels.
        if ((t.position - p.pressPosition).Length() < dragThreshold * p.scale) return;
        p.dragging = true;
        if (p.press.Get() != p.drag.Get()) {
            // The drag takes the finger over: the pressed widget lets go without a click.
            if (auto* h = As<PressHandler>(p.press)) h->OnPointerUp(e);
            p.press.Reset();
            p.eligibleForClick = false;
        }
        d->OnBeginDrag(e);
    }
    if (t.phase == TouchPhase::Moved) d->OnDrag(e);
}

void EventSystem::Released(const Touch& t, Pointer& p, bool canceled) {
    Pointer state = p; // handlers may start new touches; keep a copy
    // The parameter p may refer to the very entry removed here, so everything below reads only the
    // copy.
    pointers_.erase(t.fingerId);
    PointerEvent e{t.fingerId, t.position, t.position - state.lastPosition, state.pressPosition};
    // Movement that arrives together with the release is still delivered, ahead of OnEndDrag.
    if (auto* d = As<DragHandler>(state.drag);
        d && state.dragging && t.position != state.lastPosition && !canceled)
        d->OnDrag(e);
    if (auto* h = As<PressHandler>(state.press)) {
        h->OnPointerUp(e);
        if (!canceled && state.eligibleForClick) {
            Canvas::Hit hit = RaycastScreen(t.position);
            // Handlers are compared, not hit nodes, so pressing on one child of a button and
            // releasing on another still clicks.
            if (hit.node && FindHandler<PressHandler>(hit.node) == state.press.Get()) h->OnPointerClick(e);
        }
    }
    if (auto* d = As<DragHandler>(state.drag); d && state.dragging) d->OnEndDrag(e);
}

} // namespace Engine
