// Cameras: perspective or orthographic views of the scene. Every active camera renders each
// frame, lowest depth first, into its target render texture or onto the screen. A camera looks
// along its node's +z (forward) with +y up; its world-to-camera matrix follows the GL convention
// (the view looks down -z), and its projection matrix is the GL one, clip z from -1 to 1.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class RenderTexture;
class Shader;

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };
template <> struct EnumNames<CameraClearFlags> {
    static constexpr EnumName<CameraClearFlags> values[] = {{CameraClearFlags::SolidColor, "SolidColor"},
                                                            {CameraClearFlags::Depth, "Depth"},
                                                            {CameraClearFlags::Nothing, "Nothing"}};
};

/// Components on a camera's node that want to run around its render.
class CameraRenderHook {
public:
    virtual ~CameraRenderHook() = default;
    virtual void OnPreRenderCamera(class Camera& camera) {}
    virtual void OnPostRenderCamera(class Camera& camera) {}
};

/// A ray in world space.
struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    ~Camera() override;
    static void DeclareType(TypeBuilder<Camera>& t);

    bool Orthographic() const { return orthographic; }
    void SetOrthographic(bool v) { orthographic = v; }
    /// Vertical field of view in degrees (perspective).
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float v) { fieldOfView = v; }
    /// Half the view height in world units (orthographic).
    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float v) { orthographicSize = v; }
    float NearClipPlane() const { return nearClipPlane; }
    void SetNearClipPlane(float v) { nearClipPlane = v; }
    float FarClipPlane() const { return farClipPlane; }
    void SetFarClipPlane(float v) { farClipPlane = v; }
    /// Render order: lower depth renders first.
    float Depth() const { return depth; }
    void SetDepth(float v) { depth = v; }
    /// Bit mask of the node layers this camera draws.
    int32_t CullingMask() const { return cullingMask; }
    void SetCullingMask(int32_t mask) { cullingMask = mask; }
    CameraClearFlags ClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClearFlags f) { clearFlags = f; }
    Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color c) { backgroundColor = c; }

    /// Width over height: set explicitly, or (the default) from the target texture or the screen
    /// at the moment it is read.
    float Aspect() const;
    void SetAspect(float aspect);
    /// Back to the aspect of the target texture or the screen.
    void ResetAspect();

    const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { targetTexture_ = std::move(target); }
    int PixelWidth() const;
    int PixelHeight() const;

    /// Draws every object with `shader`; an empty tag draws all objects, another tag only
    /// objects whose own shader declares it.
    void SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& tag);
    void ResetReplacementShader();
    const std::shared_ptr<Shader>& ReplacementShader() const { return replacementShader; }
    const std::string& ReplacementTag() const { return replacementTag; }

    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }

    /// World point to screen pixels (origin bottom-left); z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// A ray from the camera through a screen pixel position.
    Ray ScreenPointToRay(Vec2 screen) const;

    /// The first active camera tagged "MainCamera", or null.
    static Camera* Main();
    /// Every active and enabled camera (all worlds), in activation order.
    static const std::vector<Camera*>& AllCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int32_t cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::shared_ptr<Shader> replacementShader;
    std::string replacementTag;
    std::shared_ptr<RenderTexture> targetTexture_;
    float aspect_ = 0; // 0: automatic
};

} // namespace Engine
