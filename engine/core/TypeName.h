// The namespace-qualified name of a C++ type as our data spells it: "Vorn.Profile" for
// Vorn::Profile, "Spinner" for a class outside any namespace. Types are registered and services
// named by it, so a class's name is written once, in its declaration.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

/// "Vorn.Profile" for Vorn::Profile; anonymous namespaces are left out ("Test.Spinner" for a
/// Test::Spinner inside one), a class outside any namespace keeps its bare name.
std::string QualifiedTypeName(const std::type_info& type);

/// The part after the last dot: "Profile" for "Vorn.Profile".
std::string_view ShortTypeName(std::string_view qualified);

} // namespace Engine
