// The directional light and its global values.
#include "engine/render/Light.h"

#include "engine/core/Node.h"
#include "engine/render/Shader.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}
} // namespace

void Light::DeclareType(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
}

Light::~Light() {
    std::erase(Lights(), this);
}
void Light::OnEnable() {
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}
void Light::OnDisable() {
    std::erase(Lights(), this);
}

Light* Light::Active() {
    return Lights().empty() ? nullptr : Lights().front();
}

void Light::Publish() const {
    Vec3 dir = GetNode() ? GetNode()->Forward() : Vec3{0, -1, 0};
    Shader::SetGlobalVector("_LightDir", {dir.x, dir.y, dir.z, 0});
    Shader::SetGlobalColor("_LightColor", {color.r * intensity, color.g * intensity, color.b * intensity, 1});
    Shader::SetGlobalColor("_AmbientColor", ambientColor);
}

} // namespace Engine
