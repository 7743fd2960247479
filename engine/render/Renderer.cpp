// The renderer's front end: cameras in depth order, culling, instanced batching, UI, counters.
#include "engine/render/Renderer.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIo.h"
#include "engine/render/InstancedDrawSource.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/Frustum.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr size_t HISTORY_LIMIT = 1u << 16;
constexpr double TIME_WRAP = 1000.0;

uint64_t Mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

template <typename T> T MedianOf(std::vector<T> v) {
    if (v.empty()) return T{};
    size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    return v[mid];
}

template <typename T> void EachHook(Camera& camera, T&& fn) {
    Node* node = camera.GetNode();
    if (!node) return;
    // A hook may add components; walk a snapshot.
    std::vector<Component*> comps;
    for (const auto& c : node->Components())
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (!c->IsCreated() || c->IsDestroying()) continue;
        if (auto* h = dynamic_cast<CameraRenderHook*>(c)) fn(*h);
    }
}

} // namespace

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend, AssetStore* assets)
    : world_(world), backend_(std::move(backend)), assets_(assets), settled_(world) {
    if (!backend_) backend_ = CreateNullBackend();
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Render() {
    last_ = DrawFrame();
    if (history_.size() >= HISTORY_LIMIT)
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(HISTORY_LIMIT / 2));
    history_.push_back(last_);
    backend_->Present();
    if (++framesSinceTrim_ >= SCRATCH_TRIM_FRAMES) TrimScratch();
}

namespace {

/// Empties `v` and, when it holds more than twice `need` (and more than a few), gives its storage
/// back, keeping room for `need`.
template <typename T> void TrimTo(std::vector<T>& v, size_t need) {
    v.clear();
    constexpr size_t SMALL = 64;
    if (v.capacity() <= 2 * need || v.capacity() <= SMALL) return;
    std::vector<T>().swap(v);
    v.reserve(need);
}

} // namespace

void RenderSystem::NoteScratchUse() {
    for (size_t i = 0; i < batchCount_; ++i)
        batches_[i].peak = std::max(batches_[i].peak, batches_[i].instances.size());
    peakBatches_ = std::max(peakBatches_, batchCount_);
    peakTransparent_ = std::max(peakTransparent_, transparent_.size());
}

void RenderSystem::TrimScratch() {
    framesSinceTrim_ = 0;
    // The passes of the frame are drawn: nothing points into the scratch any more.
    pass_.batches.clear();
    batchCount_ = 0;
    batchIndex_.clear();
    if (batches_.size() > peakBatches_) batches_.resize(peakBatches_);
    for (Batch& b : batches_) {
        TrimTo(b.instances, b.peak);
        b.peak = 0;
    }
    TrimTo(transparent_, peakTransparent_);
    TrimTo(transparentData_, peakTransparent_);
    peakBatches_ = peakTransparent_ = 0;
}

size_t RenderSystem::ScratchBytes() const {
    size_t bytes = transparent_.capacity() * sizeof(TransparentItem) +
                   transparentData_.capacity() * sizeof(InstanceData);
    for (const Batch& b : batches_)
        bytes += b.instances.capacity() * sizeof(InstanceData);
    return bytes;
}

FrameStats RenderSystem::MedianStats() const {
    std::vector<int> draws, cams, inst;
    std::vector<int64_t> tris;
    for (const auto& s : history_) {
        draws.push_back(s.drawCalls);
        tris.push_back(s.triangles);
        cams.push_back(s.cameras);
        inst.push_back(s.instances);
    }
    return {MedianOf(draws), MedianOf(tris), MedianOf(cams), MedianOf(inst)};
}

bool RenderSystem::Capture(const std::filesystem::path& path) {
    if (backend_->IsNull()) {
        Log::Warning(Str("Screenshot '", path.string(), "' not taken: the null renderer draws no pixels"));
        return false;
    }
    DrawFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!backend_->ReadScreen(w, h, rgba)) {
        Log::Error(Str("Screenshot '", path.string(), "' not taken: the screen could not be read"));
        return false;
    }
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255; // a screenshot is opaque
    if (!WritePng(path, w, h, rgba)) return false;
    Log::Info(Str("Screenshot written to ", path.string(), " (", w, " x ", h, ")"));
    return true;
}

FrameStats RenderSystem::DrawFrame() {
    FrameStats stats;
    if (Light* light = Light::Active(); light && light->GetNode() && light->GetNode()->GetWorld() == &world_)
        light->Publish();
    // Game time for shaders that animate (scrolling bands): seconds, wrapped to keep float
    // precision, so it jumps back once every TIME_WRAP seconds.
    Shader::SetGlobalFloat("_Time", static_cast<float>(std::fmod(Time::GameTime(), TIME_WRAP)));
    backend_->BeginFrame(Screen::Width(), Screen::Height());
    ++frame_;
    settled_.BeginFrame(frame_, moving_);

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::AllCameras())
        if (c->IsActiveAndEnabled() && c->GetNode()->GetWorld() == &world_) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    for (Camera* c : cameras)
        DrawCamera(*c, stats);
    DrawUiLayers(stats);
    return stats;
}

int RenderSystem::BatchFor(const Shader* shader, const Material& material, const MeshGeometry* geometry,
                           int queue) {
    uint64_t key = Mix(Mix(Mix(geometry->id, reinterpret_cast<uintptr_t>(shader)), material.StateHash()),
                       static_cast<uint64_t>(queue));
    for (;;) {
        auto it = batchIndex_.find(key);
        if (it == batchIndex_.end()) {
            if (batchCount_ == batches_.size()) batches_.emplace_back();
            Batch& b = batches_[batchCount_];
            b.shader = shader;
            b.material = &material;
            b.geometry = geometry;
            b.queue = queue;
            b.instances.clear();
            int index = static_cast<int>(batchCount_++);
            batchIndex_.emplace(key, index);
            b.shaderRank = shaderRank_.try_emplace(shader, index).first->second;
            b.stateRank = index;
            auto [first, last] = stateRank_.equal_range(material.StateHash());
            for (auto same = first; same != last; ++same) {
                const Batch& o = batches_[static_cast<size_t>(same->second)];
                if (o.shader == shader && Material::SameState(*o.material, material)) {
                    b.stateRank = same->second;
                    break;
                }
            }
            if (b.stateRank == index) stateRank_.emplace(material.StateHash(), index);
            return index;
        }
        const Batch& b = batches_[static_cast<size_t>(it->second)];
        if (b.geometry == geometry && b.shader == shader && b.queue == queue &&
            Material::SameState(*b.material, material))
            return it->second;
        ++key; // a different state under the same hash: probe on
    }
}

void RenderSystem::DrawCamera(Camera& camera, FrameStats& stats) {
    EachHook(camera, [&](CameraRenderHook& h) { h.OnPreRenderCamera(camera); });

    const Mat4 view = camera.WorldToCameraMatrix();
    const Mat4 proj = camera.ProjectionMatrix();
    const Mat4 viewProj = proj * view;
    const detail::Frustum frustum(viewProj);

    batchCount_ = 0;
    batchIndex_.clear();
    shaderRank_.clear();
    stateRank_.clear();
    transparent_.clear();
    const Shader* replacement = camera.ReplacementShader().get();
    const std::string& tag = camera.ReplacementTag();
    const int32_t mask = camera.CullingMask();

    // Pieces of one kind usually sit next to each other in the list: remember the last batch.
    const MeshGeometry* lastGeometry = nullptr;
    const Material* lastMaterial = nullptr;
    int lastBatch = -1;

    // The renderers that stand still, a cell at a time, their instance data as it stands.
    const SettledRenderers::Run* lastRun = nullptr;
    settled_.Collect(frustum, static_cast<uint32_t>(mask),
                     [&](const SettledRenderers::Run& run, const InstanceData* data, size_t n) {
                         if (&run != lastRun) {
                             lastRun = &run;
                             const Material* m = run.material;
                             const Shader* shader = replacement ? replacement : m->GetShader().get();
                             if (!shader || (replacement && !tag.empty() &&
                                             (!m->GetShader() || !m->GetShader()->HasTag(tag))))
                                 lastBatch = -1;
                             else
                                 lastBatch = BatchFor(shader, *m, run.geometry, m->RenderQueue());
                             lastGeometry = nullptr;
                         }
                         if (lastBatch < 0) return;
                         auto& instances = batches_[static_cast<size_t>(lastBatch)].instances;
                         instances.insert(instances.end(), data, data + n);
                         stats.instances += static_cast<int>(n);
                     });
    lastBatch = -1;

    // The others, each tested on its own. The state was worked out for this frame at its start.
    for (MeshRenderer* r : moving_) {
        const MeshRenderer::DrawState& state = r->StateForFrame(frame_);
        if (((static_cast<uint32_t>(mask) >> state.layer) & 1u) == 0) continue;
        const Bounds& wb = state.bounds;
        if (!frustum.Visible(wb)) continue;
        const MeshGeometry* geometry = state.geometry;
        const Mat4& model = r->GetNode()->LocalToWorld();
        const Vec2 uvBase = state.uvBase;
        for (const auto& mp : r->SharedMaterials()) {
            const Material* m = mp.get();
            if (!m) continue;
            const Shader* shader = replacement ? replacement : m->GetShader().get();
            if (!shader) continue;
            if (replacement && !tag.empty() && (!m->GetShader() || !m->GetShader()->HasTag(tag))) continue;
            int queue = m->RenderQueue();
            int b;
            if (geometry == lastGeometry && m == lastMaterial) {
                b = lastBatch;
            } else {
                b = BatchFor(shader, *m, geometry, queue);
                lastGeometry = geometry;
                lastMaterial = m;
                lastBatch = b;
            }
            Vec2 off = uvBase + m->MainTextureOffset();
            InstanceData d{model, m->GetColor(), {off.x, off.y, 0, 0}};
            if (queue >= QUEUE_TRANSPARENT) {
                float depth = -(view * Vec4(wb.center, 1)).z;
                transparent_.push_back({depth, b, d});
            } else {
                batches_[static_cast<size_t>(b)].instances.push_back(d);
            }
            ++stats.instances;
        }
    }

    pass_.view = view;
    pass_.projection = proj;
    pass_.viewProjection = viewProj;
    pass_.position = camera.GetNode()->Position();
    pass_.target = camera.TargetTexture().get();
    pass_.width = camera.PixelWidth();
    pass_.height = camera.PixelHeight();
    pass_.clearColor = camera.ClearFlags() == CameraClearFlags::SolidColor;
    pass_.clearDepth = camera.ClearFlags() != CameraClearFlags::Nothing;
    pass_.background = camera.BackgroundColor();
    pass_.batches.clear();

    NoteScratchUse();
    order_.clear();
    for (size_t i = 0; i < batchCount_; ++i)
        if (!batches_[i].instances.empty()) order_.push_back(static_cast<int>(i));
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        const Batch& x = batches_[static_cast<size_t>(a)];
        const Batch& y = batches_[static_cast<size_t>(b)];
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.shaderRank != y.shaderRank) return x.shaderRank < y.shaderRank;
        if (x.stateRank != y.stateRank) return x.stateRank < y.stateRank;
        return x.geometry->id < y.geometry->id;
    });
    for (int i : order_) {
        const Batch& b = batches_[static_cast<size_t>(i)];
        pass_.batches.push_back({b.shader, b.material, b.geometry, b.instances.data(),
                                 static_cast<uint32_t>(b.instances.size())});
    }

    // Transparent objects far to near; neighbours of one batch still share a call.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
    transparentData_.clear();
    for (const auto& t : transparent_)
        transparentData_.push_back(t.data);
    for (size_t i = 0; i < transparent_.size();) {
        size_t j = i + 1;
        while (j < transparent_.size() && transparent_[j].batch == transparent_[i].batch)
            ++j;
        const Batch& b = batches_[static_cast<size_t>(transparent_[i].batch)];
        pass_.batches.push_back(
            {b.shader, b.material, b.geometry, transparentData_.data() + i, static_cast<uint32_t>(j - i)});
        i = j;
    }

    AddInstancedSources(camera, view, pass_.batches);

    for (const DrawBatch& b : pass_.batches) {
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(b.geometry->indices.size() / 3) * b.count;
    }
    ++stats.cameras;
    backend_->DrawPass(pass_);

    EachHook(camera, [&](CameraRenderHook& h) { h.OnPostRenderCamera(camera); });
}

void RenderSystem::AddInstancedSources(Camera& camera, const Mat4& view, std::vector<DrawBatch>& out) {
    // Effects cast no shadows: cameras with a replacement shader leave them out.
    if (camera.ReplacementShader()) return;
    const auto mask = static_cast<uint32_t>(camera.CullingMask());
    sourceDraws_.clear();
    for (InstancedDrawSource* source : InstancedDrawSource::All()) {
        Node* node = source->SourceNode();
        if (!node || node->GetWorld() != &world_ || ((mask >> node->Layer()) & 1u) == 0) continue;
        InstancedDraw d;
        if (!source->CollectInstances(camera, d) || d.count == 0 || !d.shader || !d.geometry) continue;
        sourceDraws_.push_back({-(view * Vec4(node->Position(), 1)).z, d});
    }
    std::stable_sort(sourceDraws_.begin(), sourceDraws_.end(),
                     [](const SourceDraw& a, const SourceDraw& b) { return a.depth > b.depth; });
    for (const SourceDraw& s : sourceDraws_)
        out.push_back({s.draw.shader, s.draw.material, s.draw.geometry, s.draw.instances, s.draw.count});
}

void RenderSystem::DrawUiLayers(FrameStats& stats) {
    auto layers = UiLayers::Sorted();
    if (layers.empty()) return;
    if (!uiShader_ && !uiShaderMissing_) {
        if (assets_) uiShader_ = assets_->Load<Shader>("Shaders/Ui");
        if (!uiShader_) {
            uiShaderMissing_ = true;
            Log::Error("Renderer: the UI shader 'Shaders/Ui' is missing; UI layers are not drawn");
        }
    }
    if (!uiShader_) return;

    // World-space UI goes through the main camera, or else the last camera that drew to the screen.
    Camera* worldCamera = Camera::Main();
    if (worldCamera && worldCamera->GetNode()->GetWorld() != &world_) worldCamera = nullptr;
    if (!worldCamera) {
        for (Camera* c : Camera::AllCameras())
            if (c->IsActiveAndEnabled() && !c->TargetTexture() && c->GetNode()->GetWorld() == &world_)
                if (!worldCamera || c->Depth() >= worldCamera->Depth()) worldCamera = c;
    }
    Mat4 worldVP =
        worldCamera ? worldCamera->ProjectionMatrix() * worldCamera->WorldToCameraMatrix() : Mat4{};

    const int w = Screen::Width(), h = Screen::Height();
    const Mat4 screenVP = Mat4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -1, 1);
    std::vector<WorldUiCommand> worldCmds;
    std::vector<UiDrawCommand> screenCmds;
    std::vector<std::pair<size_t, size_t>> worldRange, screenRange;
    for (UiLayer* layer : layers) {
        size_t w0 = worldCmds.size();
        layer->BuildWorldUi(worldCmds);
        worldRange.emplace_back(w0, worldCmds.size());
        size_t s0 = screenCmds.size();
        layer->BuildUi(screenCmds);
        screenRange.emplace_back(s0, screenCmds.size());
    }
    std::vector<UiDraw> draws;
    for (size_t l = 0; l < layers.size(); ++l) {
        for (size_t i = worldRange[l].first; i < worldRange[l].second; ++i) {
            const WorldUiCommand& wc = worldCmds[i];
            if (!worldCamera || wc.draw.indices.empty()) continue;
            if (((static_cast<uint32_t>(worldCamera->CullingMask()) >> (wc.layer & 31)) & 1u) == 0) continue;
            draws.push_back({&wc.draw, uiShader_.get(), worldVP * wc.model});
        }
        for (size_t i = screenRange[l].first; i < screenRange[l].second; ++i)
            if (!screenCmds[i].indices.empty()) draws.push_back({&screenCmds[i], uiShader_.get(), screenVP});
    }
    for (const UiDraw& d : draws) {
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(d.command->indices.size() / 3);
    }
    if (!draws.empty()) backend_->DrawUi(draws, w, h);
}

// The null backend: the front end has already counted everything.
namespace {
class NullBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int, int) override {}
    void DrawPass(const CameraPass&) override {}
    void DrawUi(const std::vector<UiDraw>&, int, int) override {}
    bool ReadScreen(int&, int&, std::vector<uint8_t>&) override { return false; }
    void Present() override {}
};
} // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace Engine
