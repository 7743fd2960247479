// Platform set-up: window or null renderer, input, audio, loaders, renderer.
#include "engine/render/RenderSetup.h"

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Register.h"

#include <SDL.h>
#include <algorithm>

namespace Engine {

std::unique_ptr<RenderSetup> RenderSetup::Create(MainLoop& loop, const RenderOptions& options) {
    std::unique_ptr<RenderSetup> s(new RenderSetup(loop, options));
    int w = std::max(1, options.width), h = std::max(1, options.height);
    if (options.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (options.backend == RenderOptions::Gl) {
        WindowOptions wo;
        wo.width = w;
        wo.height = h;
        wo.title = options.title;
        wo.headless = options.headless;
        wo.vsync = options.vsync;
        wo.api = options.glApi;
        std::string error;
        s->window_ = SdlWindow::Create(wo, error);
        if (s->window_) {
            s->active_ = RenderOptions::Gl;
            s->window_->DrawableSize(w, h);
        } else if (options.headless) {
            Log::Warning(Str("Renderer: no GL context could be made (", error, "); using the null renderer"));
        } else {
            Log::Error(Str("Renderer: no window with GL could be opened (", error,
                           "); using the null renderer, nothing will be shown"));
        }
    }
    Screen::SetSize(w, h, Screen::Dpi());

    loop.AddSystem(std::make_unique<SdlInputBackend>(loop));
    s->input_ = loop.GetSystem<InputSystem>();
    if (!s->input_) s->input_ = loop.AddSystem(std::make_unique<InputSystem>());
    return s;
}

std::unique_ptr<RenderSetup> RenderSetup::Install(MainLoop& loop, const RenderOptions& options) {
    auto s = Create(loop, options);
    s->InstallRenderer();
    return s;
}

void RenderSetup::InstallRenderer(AssetStore* assets) {
    if (renderer_) return;
    if (!assets) assets = loop_.GetSystem<AssetStore>();
    if (!assets) {
        Log::Warning(
            Str("Renderer: the loop has no asset store; adding one for ", options_.assetsRoot.string()));
        assets = loop_.AddSystem(std::make_unique<AssetStore>(options_.assetsRoot));
    }
    RegisterRenderAssetLoaders(*assets);
    RegisterAudioAssetLoaders(*assets);
    audio_ = loop_.AddSystem(std::make_unique<AudioSystem>(options_.audio));
    std::unique_ptr<RenderBackend> backend;
    if (active_ == RenderOptions::Gl) backend = CreateGlBackend(window_);
    if (!backend) backend = CreateNullBackend();
    renderer_ = loop_.AddSystem(std::make_unique<RenderSystem>(loop_.GetWorld(), std::move(backend), assets));
}

bool RenderSetup::Capture(const std::filesystem::path& path) {
    if (!renderer_) {
        Log::Error(Str("Screenshot '", path.string(), "' not taken: the renderer is not installed"));
        return false;
    }
    return renderer_->Capture(path);
}

FrameStats RenderSetup::LastFrameStats() const {
    return renderer_ ? renderer_->LastFrameStats() : FrameStats{};
}

const std::vector<FrameStats>& RenderSetup::History() const {
    static const std::vector<FrameStats> none;
    return renderer_ ? renderer_->History() : none;
}

FrameStats RenderSetup::MedianStats() const {
    return renderer_ ? renderer_->MedianStats() : FrameStats{};
}

} // namespace Engine
