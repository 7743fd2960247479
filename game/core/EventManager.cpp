// Event bus delivery: one event per frame.
#include "game/core/EventManager.h"

#include <exception>

namespace Vorn {

EventHandler EventHandler::Make(const void* target, int key, std::function<void(const EventData&)> fn) {
    EventHandler h;
    h.target_ = target;
    h.key_ = key;
    h.fn_ = std::move(fn);
    return h;
}

bool EventHandler::operator==(const EventHandler& o) const {
    return target_ == o.target_ && methodType_ == o.methodType_ && methodSize_ == o.methodSize_ &&
           std::memcmp(methodBytes_, o.methodBytes_, methodSize_) == 0 && key_ == o.key_;
}

EventManager::EventManager() {
    actions.reserve(EVENT_TYPE_COUNT);
}

void EventManager::OnCreate() {
    for (int i = 0; i < EVENT_TYPE_COUNT; ++i)
        actions.emplace_back(std::nullopt);
}

void EventManager::Subscribe(EventType type, EventHandler handler) {
    auto index = static_cast<size_t>(type);
    if (index >= actions.size()) return;
    auto& slot = actions[index];
    if (!slot) {
        slot.emplace(std::vector<EventHandler>{std::move(handler)});
        return;
    }
    for (const auto& h : *slot)
        if (h == handler) return;
    slot->push_back(std::move(handler));
}

void EventManager::Unsubscribe(EventType type, const EventHandler& handler) {
    auto index = static_cast<size_t>(type);
    if (index >= actions.size() || !actions[index]) return;
    auto& list = *actions[index];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == handler) {
            list.erase(std::next(it).base());
            break;
        }
    }
    if (list.empty()) actions[index].reset();
}

void EventManager::Annouce(EventType type, EventData data) {
    events.push_back({type, std::move(data)});
}

size_t EventManager::HandlerCount(EventType type) const {
    auto index = static_cast<size_t>(type);
    return index < actions.size() && actions[index] ? actions[index]->size() : 0;
}

void EventManager::OnUpdate() {
    if (events.empty()) return;
    Event e = std::move(events.front());
    events.pop_front();
    auto index = static_cast<size_t>(e.type);
    if (index >= actions.size() || !actions[index]) return; // nobody listens: the event is dropped
    // Handlers may subscribe or unsubscribe while the event is delivered: call a copy.
    std::vector<EventHandler> handlers = *actions[index];
    for (const auto& h : handlers) {
        if (!h.TargetAlive()) {
            // A destroyed listener that never unsubscribed: drop it instead of calling into it.
            Unsubscribe(e.type, h);
            continue;
        }
        // A failing handler ends this event's delivery, whatever it throws: nothing escapes into
        // the frame.
        try {
            h(e.data);
        } catch (const std::exception& ex) {
            Engine::Log::Error(
                Engine::Str("Event ", EventTypeName(e.type), ": a handler failed: ", ex.what()));
            return;
        } catch (...) {
            Engine::Log::Error(Engine::Str("Event ", EventTypeName(e.type),
                                           ": a handler failed with a non-standard exception"));
            return;
        }
    }
}

} // namespace Vorn
