// Component types by name, each with its fields declared once (name, type, default) so that
// layouts can create the component and set its fields. Registration happens at start-up through
// explicit Register calls (see each module's Register...Components function).
//
//   class Spinner : public Engine::Component {
//   public:
//       static void DeclareType(Engine::TypeBuilder<Spinner>& t) { t.Field("speed", &Spinner::speed); }
//       float speed = 90; // the member initialiser is the field's default
//   };
//   Engine::TypeRegistry::Instance().Register<Spinner>(); // "Spinner" in layouts, "Vorn.Spinner" in full
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/TypeName.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

using Json = nlohmann::json;

/// What a layout offers to field readers: references resolved once the whole file is built, and assets.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    /// Resolves `id` (a node id inside the same layout) after all nodes exist.
    virtual void DeferNodeRef(const std::string& id, std::function<void(Node*)> assign) = 0;
    /// Resolves `id` (a component id inside the same layout); `accept` returns false on a type mismatch.
    virtual void DeferComponentRef(const std::string& id, std::function<bool(Component*)> accept) = 0;
    /// Loads an asset by path relative to the assets root; null (with an error logged) when missing.
    virtual std::shared_ptr<void> LoadAsset(const std::string& path, std::type_index type) = 0;
};

/// Reads and writes one field type. Read returns "" on success or a message saying what is wrong.
template <typename V, typename = void> struct FieldCodec;

namespace detail {
std::string ReadFloats(const Json& j, float* out, int n);
Json WriteFloats(const float* v, int n);
std::string ReadColor(const Json& j, Color& out);
} // namespace detail

template <> struct FieldCodec<bool> {
    static const char* TypeName() { return "bool"; }
    static std::string Read(const Json& j, bool& v, FieldReader&) {
        if (!j.is_boolean()) return "expected true or false";
        v = j.get<bool>();
        return "";
    }
    static Json Write(const bool& v) { return v; }
};

template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static const char* TypeName() { return "int"; }
    static std::string Read(const Json& j, V& v, FieldReader&) {
        if (!j.is_number_integer()) return "expected an integer";
        v = j.get<V>();
        return "";
    }
    static Json Write(const V& v) { return v; }
};

/// The names of an enumeration's values, as layouts write them. Every enumeration used as a field
/// declares them beside itself:
///
///   enum class TypeCar { Car = 0, Magnet = 1, Hole = 2 };
///   template <> struct Engine::EnumNames<TypeCar> {
///       static constexpr EnumName<TypeCar> values[] = {{TypeCar::Car, "Car"}, {TypeCar::Magnet, "Magnet"},
///       ...};
///   };
///
/// A flags enumeration adds `static constexpr bool flags = true;` and is written "A|B" when no
/// single name fits.
template <typename E> struct EnumName {
    E value;
    const char* name;
};
template <typename E> struct EnumNames;

namespace detail {
template <typename E> constexpr bool EnumIsFlags() {
    if constexpr (requires { EnumNames<E>::flags; })
        return EnumNames<E>::flags;
    else
        return false;
}
template <typename E> std::string EnumChoices() {
    std::string all;
    for (const auto& n : EnumNames<E>::values)
        all += (all.empty() ? "" : ", ") + std::string(n.name);
    return all;
}
template <typename E> const EnumName<E>* EnumByName(std::string_view name) {
    for (const auto& n : EnumNames<E>::values)
        if (name == n.name) return &n;
    return nullptr;
}
} // namespace detail

/// Enumerations: by name ("Magnet", or "A|B" for flags) or, as older files have them, by number.
template <typename V> struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static_assert(
        requires { EnumNames<V>::values; },
        "an enumeration used as a field declares its names: template <> struct Engine::EnumNames<E> "
        "{ static constexpr EnumName<E> values[] = {{E::A, \"A\"}, ...}; } beside the enumeration");
    using Number = std::underlying_type_t<V>;
    static const char* TypeName() { return "enum"; }
    static std::string Read(const Json& j, V& v, FieldReader&) {
        if (j.is_number_integer()) {
            const auto n = j.get<long long>();
            if (!detail::EnumIsFlags<V>()) {
                bool named = false;
                for (const auto& e : EnumNames<V>::values)
                    named = named || static_cast<long long>(e.value) == n;
                if (!named) return "value " + std::to_string(n) + " is none of " + detail::EnumChoices<V>();
            }
            v = static_cast<V>(static_cast<Number>(n));
            return "";
        }
        if (!j.is_string()) return "expected one of " + detail::EnumChoices<V>();
        const std::string text = j.get<std::string>();
        if (const auto* e = detail::EnumByName<V>(text)) {
            v = e->value;
            return "";
        }
        if (detail::EnumIsFlags<V>() && text.find('|') != std::string::npos) {
            Number bits = 0;
            for (size_t from = 0; from <= text.size();) {
                const size_t bar = std::min(text.find('|', from), text.size());
                const auto* e = detail::EnumByName<V>(std::string_view(text).substr(from, bar - from));
                if (!e) return "'" + text + "' names a value that is none of " + detail::EnumChoices<V>();
                bits = static_cast<Number>(bits | static_cast<Number>(e->value));
                from = bar + 1;
            }
            v = static_cast<V>(bits);
            return "";
        }
        return "'" + text + "' is none of " + detail::EnumChoices<V>();
    }
    static Json Write(const V& v) {
        for (const auto& e : EnumNames<V>::values)
            if (e.value == v) return e.name;
        if constexpr (detail::EnumIsFlags<V>()) {
            // The largest names first, so that a combination reads as briefly as it can.
            const auto all = static_cast<Number>(v);
            Number left = all;
            std::string out;
            for (size_t i = std::size(EnumNames<V>::values); i-- > 0;) {
                const auto bits = static_cast<Number>(EnumNames<V>::values[i].value);
                if (bits != 0 && (left & bits) == bits) {
                    out = std::string(EnumNames<V>::values[i].name) + (out.empty() ? "" : "|") + out;
                    left = static_cast<Number>(left & ~bits);
                }
            }
            if (left == 0 && !out.empty()) return out;
        }
        return static_cast<long long>(v);
    }
};

template <typename V> struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static const char* TypeName() { return "float"; }
    static std::string Read(const Json& j, V& v, FieldReader&) {
        if (!j.is_number()) return "expected a number";
        v = j.get<V>();
        return "";
    }
    static Json Write(const V& v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static const char* TypeName() { return "string"; }
    static std::string Read(const Json& j, std::string& v, FieldReader&) {
        if (!j.is_string()) return "expected a string";
        v = j.get<std::string>();
        return "";
    }
    static Json Write(const std::string& v) { return v; }
};

template <> struct FieldCodec<Vec2> {
    static const char* TypeName() { return "vec2"; }
    static std::string Read(const Json& j, Vec2& v, FieldReader&) { return detail::ReadFloats(j, &v.x, 2); }
    static Json Write(const Vec2& v) { return detail::WriteFloats(&v.x, 2); }
};
template <> struct FieldCodec<Vec3> {
    static const char* TypeName() { return "vec3"; }
    static std::string Read(const Json& j, Vec3& v, FieldReader&) { return detail::ReadFloats(j, &v.x, 3); }
    static Json Write(const Vec3& v) { return detail::WriteFloats(&v.x, 3); }
};
template <> struct FieldCodec<Vec4> {
    static const char* TypeName() { return "vec4"; }
    static std::string Read(const Json& j, Vec4& v, FieldReader&) { return detail::ReadFloats(j, &v.x, 4); }
    static Json Write(const Vec4& v) { return detail::WriteFloats(&v.x, 4); }
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldCodec<Color> {
    static const char* TypeName() { return "color"; }
    static std::string Read(const Json& j, Color& v, FieldReader&) { return detail::ReadColor(j, v); }
    static Json Write(const Color& v) { return detail::WriteFloats(&v.r, 4); }
};
/// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quat> {
    static const char* TypeName() { return "rotation"; }
    static std::string Read(const Json& j, Quat& v, FieldReader&) {
        Vec3 e;
        std::string err = detail::ReadFloats(j, &e.x, 3);
        if (err.empty()) v = Quat::Euler(e);
        return err;
    }
    static Json Write(const Quat& v) {
        Vec3 e = v.EulerAngles();
        return detail::WriteFloats(&e.x, 3);
    }
};

/// A reference to a node of the same layout, by its "id".
template <> struct FieldCodec<Handle<Node>> {
    static const char* TypeName() { return "node"; }
    static std::string Read(const Json& j, Handle<Node>& v, FieldReader& r) {
        if (j.is_null()) {
            v = nullptr;
            return "";
        }
        if (!j.is_string()) return "expected a node id";
        r.DeferNodeRef(j.get<std::string>(), [&v](Node* n) { v = n; });
        return "";
    }
    static Json Write(const Handle<Node>&) { return nullptr; }
};

/// A reference to a component of the same layout, by its "id".
template <typename T> struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* TypeName() { return "component"; }
    static std::string Read(const Json& j, Handle<T>& v, FieldReader& r) {
        if (j.is_null()) {
            v = nullptr;
            return "";
        }
        if (!j.is_string()) return "expected a component id";
        r.DeferComponentRef(j.get<std::string>(), [&v](Component* c) {
            T* t = dynamic_cast<T*>(c);
            if (!t) return false;
            v = t;
            return true;
        });
        return "";
    }
    static Json Write(const Handle<T>&) { return nullptr; }
};

/// An asset, by its path relative to the assets root.
template <typename A> struct FieldCodec<std::shared_ptr<A>> {
    static const char* TypeName() { return "asset"; }
    static std::string Read(const Json& j, std::shared_ptr<A>& v, FieldReader& r) {
        if (j.is_null()) {
            v.reset();
            return "";
        }
        if (!j.is_string()) return "expected an asset path";
        auto p = r.LoadAsset(j.get<std::string>(), std::type_index(typeid(A)));
        if (!p) return "asset '" + j.get<std::string>() + "' could not be loaded";
        v = std::static_pointer_cast<A>(p);
        return "";
    }
    static Json Write(const std::shared_ptr<A>&) { return nullptr; }
};

template <typename V> struct FieldCodec<std::vector<V>> {
    static const char* TypeName() { return "list"; }
    static std::string Read(const Json& j, std::vector<V>& v, FieldReader& r) {
        if (!j.is_array()) return "expected a list";
        // Sized first: deferred references keep the address of their element.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string err = FieldCodec<V>::Read(j[i], v[i], r);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
        }
        return "";
    }
    static Json Write(const std::vector<V>& v) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(FieldCodec<V>::Write(e));
        return out;
    }
};

/// Where a copy's references go: the copies of their targets (made in the same copy), or none.
class CopyTargets {
public:
    virtual ~CopyTargets() = default;
    virtual Node* MapNode(const Node* source) const = 0;
    virtual Component* MapComponent(const Component* source) const = 0;
};

namespace detail {
// A field's value carried over to a copy: as it is, or for references, pointed at the copy of
// its target. A field type whose value holds references of its own (say, a list of event
// bindings) overloads CopyFieldValue beside its codec.
template <typename V> void CopyFieldValue(const V& from, V& to, const CopyTargets&) {
    to = from;
}
inline void CopyFieldValue(const Handle<Node>& from, Handle<Node>& to, const CopyTargets& targets) {
    to = targets.MapNode(from.Get());
}
template <typename T>
requires std::is_base_of_v<Component, T>
void CopyFieldValue(const Handle<T>& from, Handle<T>& to, const CopyTargets& targets) {
    // A copy has the dynamic type of its source.
    to = static_cast<T*>(targets.MapComponent(from.Get()));
}
template <typename V>
void CopyFieldValue(const std::vector<V>& from, std::vector<V>& to, const CopyTargets& targets) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        CopyFieldValue(from[i], to[i], targets);
}
template <typename V> struct HoldsReference : std::false_type {};
template <typename T> struct HoldsReference<Handle<T>> : std::true_type {};
template <typename V> struct HoldsReference<std::vector<V>> : HoldsReference<V> {};
} // namespace detail

struct FieldInfo {
    std::string name;
    std::string typeName;
    Json defaultValue;
    /// Sets the field on a component from a layout value; "" or an error message.
    std::function<std::string(Component&, const Json&, FieldReader&)> read;
    /// The field's value as a layout writes it (references and assets as null).
    std::function<Json(const Component&)> write;
    /// Carries the field from a component to another of the same type (a prefab's copy).
    std::function<void(const Component& from, Component& to, const CopyTargets&)> copy;
    /// The value refers to nodes or components: copied once every copy of a prefab exists.
    bool reference = false;
};

/// A method that layouts can bind to by name (button clicks, toggle and slider changes). The
/// argument is the event's value (a toggle's bool, a slider's float) or the one fixed in the layout.
struct MethodInfo {
    std::string name;
    std::string argType; ///< "", "bool", "int", "float" or "string"
    std::function<void(Component&, const Json& arg)> invoke;
};

struct TypeInfo {
    std::string name;     ///< short name used in layouts ("Spinner")
    std::string fullName; ///< namespace-qualified name ("Vorn.Spinner")
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* Field(const std::string& fieldName) const;
    const MethodInfo* Method(const std::string& methodName) const;
};

template <typename T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    /// Declares a field; its default is the member's value in a default-constructed T.
    template <typename V, typename B>
    requires std::is_base_of_v<B, T> TypeBuilder& Field(const char* name, V B::*member) {
        static_assert(std::is_default_constructible_v<T>, "layout components must be default constructible");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<V>::TypeName();
        {
            T probe;
            f.defaultValue = FieldCodec<V>::Write(probe.*member);
        }
        f.read = [member](Component& c, const Json& j, FieldReader& r) {
            return FieldCodec<V>::Read(j, static_cast<T&>(c).*member, r);
        };
        f.write = [member](const Component& c) {
            return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
        };
        f.copy = [member](const Component& from, Component& to, const CopyTargets& targets) {
            using detail::CopyFieldValue;
            CopyFieldValue(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, targets);
        };
        f.reference = detail::HoldsReference<V>::value;
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Declares a method layouts may bind to: void(), or void(bool / int / float / std::string).
    template <typename B>
    requires std::is_base_of_v<B, T> TypeBuilder& Method(const char* name, void (B::*method)()) {
        info_.methods.push_back(
            {name, "", [method](Component& c, const Json&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <typename A, typename B>
    requires std::is_base_of_v<B, T> TypeBuilder& Method(const char* name, void (B::*method)(A)) {
        using V = std::decay_t<A>;
        static_assert(std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                          std::is_same_v<V, std::string>,
                      "bindable methods take nothing, a bool, an int, a float or a string");
        const char* argType = std::is_same_v<V, bool>    ? "bool"
                              : std::is_same_v<V, int>   ? "int"
                              : std::is_same_v<V, float> ? "float"
                                                         : "string";
        info_.methods.push_back({name, argType, [method](Component& c, const Json& arg) {
                                     V v{};
                                     if constexpr (std::is_same_v<V, std::string>) {
                                         if (arg.is_string()) v = arg.get<std::string>();
                                     } else if constexpr (std::is_same_v<V, bool>) {
                                         if (arg.is_boolean()) v = arg.get<bool>();
                                     } else {
                                         if (arg.is_number()) v = arg.get<V>();
                                     }
                                     (static_cast<T&>(c).*method)(v);
                                 }});
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// Registers T under the names its declaration gives it: Register<Vorn::Spinner>() is
    /// "Spinner" in layouts and "Vorn.Spinner" in full. Registering the same type again is a no-op.
    template <typename T> TypeInfo& Register() {
        if (auto it = byType_.find(std::type_index(typeid(T))); it != byType_.end())
            return *types_[it->second];
        auto info = std::make_unique<TypeInfo>();
        info->fullName = QualifiedTypeName(typeid(T));
        info->name = std::string(ShortTypeName(info->fullName));
        info->type = std::type_index(typeid(T));
        if constexpr (std::is_default_constructible_v<T>) {
            info->create = [] {
                auto made = std::make_unique<T>();
                made->template DeclareFrameHooks<T>();
                return std::unique_ptr<Component>(std::move(made));
            };
        }
        if constexpr (requires(TypeBuilder<T> & b) { T::DeclareType(b); }) {
            TypeBuilder<T> builder(*info);
            T::DeclareType(builder);
        }
        return Add(std::move(info));
    }
    /// The names come from the type now; the form that spelt them out is gone.
    template <typename T, typename Name, typename... More> TypeInfo& Register(const Name&, const More&...) {
        static_assert(sizeof(T) == 0,
                      "Register<T>(\"T\", \"NS.T\") is gone: write Register<T>(), the names come "
                      "from the type (Vorn::Spinner is \"Spinner\", in full \"Vorn.Spinner\")");
        return Register<T>();
    }

    /// By short or full name; null when unknown.
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// Registered short name of the component's dynamic type, or "".
    const std::string& NameOf(const Component& c) const;
    /// Full name of T if registered, else "".
    template <typename T> const std::string& FullNameOf() const {
        const TypeInfo* t = Find(std::type_index(typeid(T)));
        static const std::string empty;
        return t ? t->fullName : empty;
    }
    std::vector<const TypeInfo*> All() const;

private:
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, size_t> byName_;
    std::unordered_map<std::type_index, size_t> byType_;
};

} // namespace Engine
