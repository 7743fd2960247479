// What the renderer's front end hands to a backend. The front end culls, batches and counts;
// a backend only turns passes into GPU work (GL) or nothing (null). Both receive the same passes,
// so the null backend's counts are the GL backend's draw calls.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/UiDraw.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Material;
class RenderTexture;
class Shader;

/// One instance of a batch: its model matrix, colour and texture coordinate offset (xy).
struct InstanceData {
    Mat4 model;
    Color color;
    Vec4 uvOffset;
};
static_assert(sizeof(InstanceData) == 96, "instance data is uploaded as is");

/// One instanced draw call.
struct DrawBatch {
    const Shader* shader = nullptr;
    const Material* material = nullptr; ///< property source (its colour and offset travel per instance)
    const MeshGeometry* geometry = nullptr;
    const InstanceData* instances = nullptr;
    uint32_t count = 0;
};

/// Everything one camera draws.
struct CameraPass {
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vec3 position;
    RenderTexture* target = nullptr; ///< null: the screen
    int width = 0, height = 0;
    bool clearColor = false;
    bool clearDepth = false;
    Color background;
    std::vector<DrawBatch> batches; ///< in drawing order
};

/// One UI command with the matrix that takes its vertices to clip space.
struct UiDraw {
    const UiDrawCommand* command = nullptr;
    const Shader* shader = nullptr;
    Mat4 viewProjection;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool IsNull() const = 0;
    /// Starts a frame on a screen of this size in pixels.
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    virtual void DrawPass(const CameraPass& pass) = 0;
    /// UI on the screen, after every camera.
    virtual void DrawUi(const std::vector<UiDraw>& draws, int screenWidth, int screenHeight) = 0;
    /// The screen's pixels, RGBA rows bottom to top; false when there is nothing to read.
    virtual bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    virtual void Present() = 0;
    /// Samples per pixel of the screen's 3D passes in the last frame (0: not multisampled).
    virtual int ScreenSamples() const { return 0; }
};

/// A backend that does no GPU work at all.
std::unique_ptr<RenderBackend> CreateNullBackend();

} // namespace Engine
