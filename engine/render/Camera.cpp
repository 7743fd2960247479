// Camera matrices, aspect, screen conversions and the list of active cameras.
#include "engine/render/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <algorithm>

namespace Engine {

namespace {
// Activation order; a handful of cameras, so a plain list.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
} // namespace

void Camera::DeclareType(TypeBuilder<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("replacementShader", &Camera::replacementShader)
        .Field("replacementTag", &Camera::replacementTag);
}

void Camera::OnEnable() {
    auto& c = Cameras();
    if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

Camera::~Camera() {
    std::erase(Cameras(), this);
}

const std::vector<Camera*>& Camera::AllCameras() {
    return Cameras();
}

Camera* Camera::Main() {
    for (Camera* c : Cameras())
        if (c->GetNode() && c->GetNode()->CompareTag("MainCamera") && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::Aspect() const {
    if (aspect_ > 0) return aspect_;
    int w = PixelWidth(), h = PixelHeight();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

void Camera::SetAspect(float aspect) {
    aspect_ = aspect > 0 ? aspect : 0;
}
void Camera::ResetAspect() {
    aspect_ = 0;
}

int Camera::PixelWidth() const {
    return targetTexture_ ? targetTexture_->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return targetTexture_ ? targetTexture_->Height() : Screen::Height();
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& tag) {
    replacementShader = std::move(shader);
    replacementTag = tag;
}

void Camera::ResetReplacementShader() {
    replacementShader.reset();
    replacementTag.clear();
}

Mat4 Camera::WorldToCameraMatrix() const {
    Mat4 worldToLocal = GetNode() ? GetNode()->WorldToLocal() : Mat4::Identity();
    // The node looks along +z; GL views look along -z.
    return Mat4::Scale({1, 1, -1}) * worldToLocal;
}

Mat4 Camera::ProjectionMatrix() const {
    float a = Aspect();
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * a;
        return Mat4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Mat4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec4 view = WorldToCameraMatrix() * Vec4(world, 1);
    Vec4 clip = ProjectionMatrix() * view;
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1.0f;
    float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(PixelWidth());
    float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(PixelHeight());
    return {x, y, -view.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    float nx = screen.x / static_cast<float>(std::max(1, PixelWidth())) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(std::max(1, PixelHeight())) * 2.0f - 1.0f;
    Mat4 inv = (ProjectionMatrix() * WorldToCameraMatrix()).Inverse();
    Vec3 nearP = inv.MultiplyPoint({nx, ny, -1});
    Vec3 farP = inv.MultiplyPoint({nx, ny, 1});
    return {nearP, (farP - nearP).Normalized()};
}

} // namespace Engine
