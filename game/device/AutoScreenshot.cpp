// The level-preview capturer.
#include "game/device/AutoScreenshot.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/core/Singleton.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"
#include "game/voxel/AssetManager.h"
#include "platform/core/Services.h"

#include <cstdio>

namespace Vorn {

using Engine::Log;
using Engine::Str;

bool AutoScreenshot::goNext = true;
int AutoScreenshot::captures_ = 0;
bool AutoScreenshot::walkDone_ = false;

namespace {

std::filesystem::path& FolderSetting() {
    static std::filesystem::path folder;
    return folder;
}

AutoScreenshot::Capture& CaptureSetting() {
    static AutoScreenshot::Capture capture;
    return capture;
}

bool RendererCapture(const std::filesystem::path& file) {
    Engine::RenderSystem* renderer = Engine::RenderSystem::Current();
    if (renderer == nullptr) {
        Log::Error(Str("AutoScreenshot: no renderer; ", file.string(), " not written"));
        return false;
    }
    return renderer->Capture(file);
}

} // namespace

std::string AutoScreenshot::PreviewPath(int level) {
    char name[40];
    std::snprintf(name, sizeof name, "Preview/Level_%03d.png", level);
    return name;
}

void AutoScreenshot::SetFolder(std::filesystem::path folder) {
    FolderSetting() = std::move(folder);
}

std::filesystem::path AutoScreenshot::Folder() {
    if (!FolderSetting().empty()) return FolderSetting();
    return Platform::Services::Get().dataFolder;
}

void AutoScreenshot::SetCapture(Capture capture) {
    CaptureSetting() = std::move(capture);
}

void AutoScreenshot::OnCreate() {
    // goNext and the count live for the process; a test that starts a fresh run starts them afresh.
    static bool registered = false;
    if (registered) return;
    registered = true;
    detail::SingletonResets().push_back([] {
        goNext = true;
        captures_ = 0;
        walkDone_ = false;
    });
}

void AutoScreenshot::OnStart() {
    startFrame_ = Engine::Time::FrameCount();
    started_ = true;
}

void AutoScreenshot::OnUpdate() {
    // One frame's wait: the first frame of the screen has been drawn once before the capture.
    if (!started_ || done_ || Engine::Time::FrameCount() <= startFrame_) return;
    done_ = true;
    CaptureAndAdvance();
}

void AutoScreenshot::CaptureAndAdvance() {
    Profile* profile = Profile::Instance();
    const int level = profile ? profile->Level() : 0;
    const std::filesystem::path file = Folder() / PreviewPath(level);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const Capture& capture = CaptureSetting();
    if (capture ? capture(file) : RendererCapture(file)) ++captures_;
    if (!goNext || profile == nullptr) {
        walkDone_ = true;
        return;
    }
    profile->SetLevel(level + 1);
    // At or past the last entry the walk ends: a profile that starts beyond the catalogue stops
    // at once instead of walking on for ever.
    if (profile->Level() >= static_cast<int>(AssetManager::LevelList().size())) goNext = false;
    if (SceneManager* scenes = SceneManager::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}

} // namespace Vorn
