// Widget events (a button's click, a toggle's or slider's new value, a scroll view's position)
// with two kinds of listeners:
//  - bindings set in layouts, resolved by name through the type registry:
//        "onClick": [{"target": "gameplay", "method": "Restart"},
//                    {"target": "rate", "method": "Rate", "argument": 5}]
//    "target" is a component id of the same layout, "method" one that its type declares with
//    Method(...). Without "argument" the event's own value is passed (a toggle's bool, a slider's
//    float, a scroll view's horizontal position); with it, that fixed value.
//  - C++ listeners added with AddListener, removed by the id it returns.
// Bindings run first, then listeners, each in the order added. A binding whose target has been
// destroyed is skipped. Listeners may add or remove listeners while the event runs.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

namespace detail {
inline Json UiEventValue() {
    return nullptr;
}
inline Json UiEventValue(bool v) {
    return v;
}
inline Json UiEventValue(float v) {
    return v;
}
inline Json UiEventValue(Vec2 v) {
    return v.x;
}
/// Whether a method taking `argType` can receive `value` (a fixed argument or the event's value).
bool UiArgumentFits(const std::string& argType, const Json& value);
} // namespace detail

template <typename... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    struct Binding {
        Handle<Component> target;
        std::string method;
        Json argument; ///< the fixed argument, or null
        bool hasArgument = false;
        std::function<void(Component&, const Json&)> invoke;
    };

    int AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    /// Removes the C++ listeners; layout bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    /// Binds a registered method of a component; false (logged) when the type has no such method
    /// or the argument does not fit it.
    bool AddBinding(Component* target, const std::string& method, const Json& argument = nullptr) {
        Binding b;
        b.method = method;
        b.argument = argument;
        b.hasArgument = !argument.is_null();
        if (!Resolve(b, target)) return false;
        bindings_.push_back(std::move(b));
        return true;
    }
    const std::vector<Binding>& Bindings() const { return bindings_; }

    void Invoke(Args... args) {
        const Json value = detail::UiEventValue(args...);
        auto bindings = bindings_;
        for (auto& b : bindings)
            if (Component* c = b.target.Get(); c && b.invoke)
                b.invoke(*c, b.hasArgument ? b.argument : value);
        auto listeners = listeners_;
        for (auto& [id, fn] : listeners)
            if (fn) fn(args...);
    }

    /// Layout reading: entries are made first, targets resolved once the whole layout is built.
    std::vector<Binding>& MutableBindings() { return bindings_; }
    static bool Resolve(Binding& b, Component* target) {
        const TypeInfo* type =
            target ? TypeRegistry::Instance().Find(std::type_index(typeid(*target))) : nullptr;
        const MethodInfo* m = type ? type->Method(b.method) : nullptr;
        if (!m) {
            Log::Error(
                Str("UI event: ", type ? "component type '" + type->name + "'" : std::string("the target"),
                    " has no bindable method '", b.method, "'"));
            return false;
        }
        const Json sample = b.hasArgument ? b.argument : SampleValue();
        if (!detail::UiArgumentFits(m->argType, sample)) {
            Log::Error(Str("UI event: method '", b.method, "' takes ",
                           m->argType.empty() ? "nothing" : m->argType,
                           b.hasArgument ? ", which the binding's argument is not"
                                         : ", which this event does not send"));
            return false;
        }
        b.target = target;
        b.invoke = m->invoke;
        return true;
    }

private:
    static Json SampleValue() {
        if constexpr (sizeof...(Args) == 0)
            return nullptr;
        else
            return detail::UiEventValue(Args{}...);
    }
    std::vector<Binding> bindings_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

template <typename... Args> struct FieldCodec<UiEvent<Args...>> {
    static const char* TypeName() { return "event"; }
    static std::string Read(const Json& j, UiEvent<Args...>& ev, FieldReader& r) {
        if (!j.is_array()) return "expected a list of {\"target\": id, \"method\": name}";
        auto& list = ev.MutableBindings();
        const size_t first = list.size();
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& e = j[i];
            if (!e.is_object() || !e.contains("target") || !e["target"].is_string() ||
                !e.contains("method") || !e["method"].is_string())
                return "item " + std::to_string(i) + ": expected {\"target\": id, \"method\": name}";
        }
        // Sized first: the deferred resolutions keep the index of their entry.
        list.resize(first + j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto& b = list[first + i];
            b.method = j[i]["method"].get<std::string>();
            b.hasArgument = j[i].contains("argument") && !j[i]["argument"].is_null();
            if (b.hasArgument) b.argument = j[i]["argument"];
            r.DeferComponentRef(j[i]["target"].get<std::string>(), [&ev, index = first + i](Component* c) {
                auto& bindings = ev.MutableBindings();
                return index < bindings.size() && UiEvent<Args...>::Resolve(bindings[index], c);
            });
        }
        return "";
    }
    static Json Write(const UiEvent<Args...>&) { return Json::array(); }
};

/// A copy keeps the layout's bindings, each pointed at the copy of its target; C++ listeners are
/// the business of the code that added them and are not carried over.
template <typename... Args>
void CopyFieldValue(const UiEvent<Args...>& from, UiEvent<Args...>& to, const CopyTargets& targets) {
    auto& bindings = to.MutableBindings();
    bindings = from.Bindings();
    for (auto& b : bindings)
        b.target = targets.MapComponent(b.target.Get());
}
namespace detail {
template <typename... Args> struct HoldsReference<UiEvent<Args...>> : std::true_type {};
} // namespace detail

} // namespace Engine
