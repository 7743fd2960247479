// A two-state switch drawn as two alternative scene nodes: `on` is shown when it is on, `off`
// when it is off, never both.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"

namespace Vorn {

class CustomToggle : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<CustomToggle>& t);

    /// Shows `on` and hides `off` when enabled, the reverse otherwise.
    void Set(bool enabled);
    /// The state last set (true before the first Set).
    bool IsOn() const { return isOn_; }

    Engine::Handle<Engine::Node> on;
    Engine::Handle<Engine::Node> off;

private:
    bool isOn_ = true;
};

} // namespace Vorn
