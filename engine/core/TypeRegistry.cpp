// Component type registry and the shared field readers.
#include "engine/core/TypeRegistry.h"

#include <cctype>
#include <cstdio>

namespace Engine {

namespace detail {

std::string ReadFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return "expected a list of " + std::to_string(n) + " numbers";
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number())
            return "expected a list of " + std::to_string(n) + " numbers";
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return "";
}

Json WriteFloats(const float* v, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(v[i]);
    return out;
}

std::string ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned value = 0;
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        for (size_t i = 1; hex && i < s.size(); ++i)
            hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (!hex) return "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]";
        value = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
        if (s.size() == 7) value = (value << 8) | 0xFF;
        const auto channel = [value](int shift) {
            return static_cast<float>((value >> shift) & 0xFF) / 255.0f;
        };
        out = {channel(24), channel(16), channel(8), channel(0)};
        return "";
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return "expected colour channels as numbers";
            v[i] = j[i].get<float>();
        }
        out = {v[0], v[1], v[2], v[3]};
        return "";
    }
    return "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]";
}

} // namespace detail

const FieldInfo* TypeInfo::Field(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::Method(const std::string& methodName) const {
    for (const auto& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    size_t index = types_.size();
    byName_[info->name] = index;
    byName_[info->fullName] = index;
    byType_[info->type] = index;
    types_.push_back(std::move(info));
    return *types_.back();
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : types_[it->second].get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : types_[it->second].get();
}

const std::string& TypeRegistry::NameOf(const Component& c) const {
    static const std::string empty;
    const TypeInfo* t = Find(std::type_index(typeid(c)));
    return t ? t->name : empty;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

} // namespace Engine
