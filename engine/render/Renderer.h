// The renderer: a frame system whose Render hook draws every active camera of the loop's world,
// lowest depth first, then the UI layers, then presents. Per camera it culls the mesh renderers
// (layer mask, view frustum), groups them into instanced batches (same geometry, same shader,
// same material state) and hands the passes to its backend (GL or null). Counts per frame are
// kept for reports: draw calls and triangles. Before each frame it publishes the game time in
// seconds as the global shader value "_Time" (wrapped every 1000 s) for animated shaders.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/render/InstancedDrawSource.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SettledRenderers.h"

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class AssetStore;
class Camera;
class MeshRenderer;

struct FrameStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int cameras = 0;
    int instances = 0; ///< objects drawn through batches (a renderer with two materials counts twice)
};

class RenderSystem : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Render, 0};
    /// assets: where the UI shader ("Shaders/Ui") is found; may be null (no UI drawn).
    RenderSystem(World& world, std::unique_ptr<RenderBackend> backend, AssetStore* assets);
    ~RenderSystem() override;

    /// The running loop's renderer, or null.
    static RenderSystem* Current();

    void Render() override;

    /// Draws the current state of the world again, without presenting, and writes the screen to a
    /// PNG file. False (logged) with the null backend or when the file cannot be written.
    bool Capture(const std::filesystem::path& path);

    const FrameStats& LastFrameStats() const { return last_; }
    /// One entry per rendered frame.
    const std::vector<FrameStats>& History() const { return history_; }
    /// Median of each counter over the history (zeros when no frame was rendered).
    FrameStats MedianStats() const;

    RenderBackend& Backend() { return *backend_; }
    /// The renderers standing still, culled by cell (see SettledRenderers).
    const SettledRenderers& Settled() const { return settled_; }
    bool IsNull() const { return backend_->IsNull(); }

    /// Frames between two looks at the per-frame scratch: storage that the frames since the last
    /// look needed less than half of is given back then.
    static constexpr uint64_t SCRATCH_TRIM_FRAMES = 600;
    /// Bytes held by the per-frame scratch (the batches' instance lists and the transparent items).
    size_t ScratchBytes() const;

private:
    struct Batch {
        const Shader* shader;
        const Material* material;
        const MeshGeometry* geometry;
        int queue;
        // Draw order within a queue: the first batch of this frame with this shader, and with
        // this shader and material state. Ranks follow the walk, so the order never depends on
        // where the heap put a shader or texture.
        int shaderRank;
        int stateRank;
        std::vector<InstanceData> instances;
        size_t peak = 0; // most instances one camera put here since the last trim
    };
    struct TransparentItem {
        float depth;
        int batch;
        InstanceData data;
    };

    FrameStats DrawFrame();
    void DrawCamera(Camera& camera, FrameStats& stats);
    void DrawUiLayers(FrameStats& stats);
    /// Appends the instanced sources (particle systems) this camera shows, far to near.
    void AddInstancedSources(Camera& camera, const Mat4& view, std::vector<DrawBatch>& out);
    int BatchFor(const Shader* shader, const Material& material, const MeshGeometry* geometry, int queue);
    /// Notes how much of the scratch this camera used.
    void NoteScratchUse();
    /// Gives back the scratch that the frames since the last trim did not need.
    void TrimScratch();

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    AssetStore* assets_;
    std::shared_ptr<Shader> uiShader_;
    bool uiShaderMissing_ = false;

    // Scratch kept across frames so that steady frames allocate nothing.
    std::vector<Batch> batches_;
    size_t batchCount_ = 0;
    std::unordered_map<uint64_t, int> batchIndex_;
    std::unordered_map<const Shader*, int> shaderRank_;
    std::unordered_multimap<uint64_t, int> stateRank_; // material state hash -> its first batch
    std::vector<TransparentItem> transparent_;
    std::vector<InstanceData> transparentData_;
    std::vector<int> order_;
    CameraPass pass_;
    struct SourceDraw {
        float depth;
        InstancedDraw draw;
    };
    std::vector<SourceDraw> sourceDraws_;
    // Slots are handed out in the order batches first appear in a frame, so over many levels each
    // slot would grow to the largest batch it ever held: the scratch is trimmed to recent use.
    size_t peakBatches_ = 0, peakTransparent_ = 0;
    uint64_t framesSinceTrim_ = 0;

    SettledRenderers settled_;
    std::vector<MeshRenderer*> moving_; // this frame's renderers outside the settled set

    uint64_t frame_ = 0; // frames drawn, for the renderers' per-frame draw state
    FrameStats last_;
    std::vector<FrameStats> history_;
};

} // namespace Engine
