// Layout codec for UI enumerations: a field takes the value's name ("Filled") or its number.
//
//   enum class ImageType { Simple, Sliced, Filled };
//   template <> struct UiEnumNames<ImageType> { static constexpr const char* names[] = {"Simple", ...}; };
//   template <> struct FieldCodec<ImageType> : UiEnumCodec<ImageType> {};
#pragma once

#include "engine/core/TypeRegistry.h"

#include <iterator>
#include <string>

namespace Engine {

template <typename E> struct UiEnumNames;

template <typename E> struct UiEnumCodec {
    static const char* TypeName() { return "enum"; }
    static constexpr int Count() { return static_cast<int>(std::size(UiEnumNames<E>::names)); }
    static std::string Read(const Json& j, E& v, FieldReader&) {
        if (j.is_number_integer()) {
            long long n = j.get<long long>();
            if (n < 0 || n >= Count()) return "value " + std::to_string(n) + " is out of range";
            v = static_cast<E>(n);
            return "";
        }
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (int i = 0; i < Count(); ++i)
                if (s == UiEnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return "";
                }
        }
        std::string all;
        for (int i = 0; i < Count(); ++i)
            all += (i ? ", " : "") + std::string(UiEnumNames<E>::names[i]);
        return "expected one of " + all;
    }
    static Json Write(const E& v) {
        int i = static_cast<int>(v);
        return i >= 0 && i < Count() ? Json(UiEnumNames<E>::names[i]) : Json(i);
    }
};

} // namespace Engine
