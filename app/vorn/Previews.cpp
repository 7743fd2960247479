#include "app/vorn/Previews.h"

#include "app/vorn/GameRuntime.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "game/device/AutoScreenshot.h"
#include "game/device/ContactSheet.h"
#include "game/device/PreviewFraming.h"
#include "game/persistence/Profile.h"
#include "game/voxel/AssetManager.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace VornApp {

using Engine::Log;
using Engine::Str;

namespace {

std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-previews-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

} // namespace

PreviewRun::PreviewRun(const Options& options, const std::filesystem::path& assets,
                       const std::filesystem::path& dataDir)
    : options_(options), assetsDir_(assets) {
    std::filesystem::path temp = MakeTempFolder();
    if (temp.empty()) {
        std::cerr << "vorn: cannot make a temporary data folder for the previews\n";
        return;
    }
    // A data folder that does not exist yet (the game never ran here) leaves the copy empty: the
    // run starts on a fresh profile.
    std::error_code ec;
    if (std::filesystem::is_directory(dataDir, ec)) {
        std::filesystem::copy(dataDir, temp, std::filesystem::copy_options::recursive, ec);
    } else {
        ec.clear();
        Log::Info(
            Str("Previews: no data folder at ", dataDir.string(), "; the run starts on a fresh profile"));
    }
    if (ec) {
        std::cerr << "vorn: cannot copy the data folder " << dataDir << " for the previews: " << ec.message()
                  << "\n";
        std::filesystem::remove_all(temp, ec);
        return;
    }
    dataDir_ = temp;
}

PreviewRun::~PreviewRun() {
    if (dataDir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

Options PreviewRun::Adjust(Options options) {
    options.headless = true;
    if (options.fixedDt <= 0) options.fixedDt = 1.0 / 60.0;
    options.autoplay = false;
    options.dev = false;
    return options;
}

void PreviewRun::Attach(GameRuntime& game) {
    Vorn::Profile::Instance()->SetLevel(1);
    Vorn::AutoScreenshot::SetFolder(options_.previewsDir);
    // The previews show the level alone: the screens over it pop in on frames of their own.
    Vorn::AutoScreenshot::SetCapture([](const std::filesystem::path& file) {
        Engine::RenderSystem* renderer = Engine::RenderSystem::Current();
        if (renderer == nullptr) {
            Log::Error(Str("Previews: no renderer; ", file.string(), " not written"));
            return false;
        }
        std::vector<Engine::Canvas*> hidden = Engine::Canvas::RootCanvasesInOrder();
        for (Engine::Canvas* canvas : hidden)
            canvas->SetEnabled(false);
        const bool written = renderer->Capture(file);
        for (Engine::Canvas* canvas : hidden)
            canvas->SetEnabled(true);
        return written;
    });
    Log::Info(Str("Previews go to ", (options_.previewsDir / "Preview").string()));
    // Every gameplay screen gets the capturer and the camera that shows the whole board.
    Engine::SceneLoader::Current()->AddSceneLoadedHandler([](Engine::SceneInstance& scene) {
        if (scene.Name() != "Gameplay") return;
        for (Engine::Node* root : scene.Roots()) {
            root->AddComponent<Vorn::PreviewFraming>();
            root->AddComponent<Vorn::AutoScreenshot>();
        }
    });
    Engine::MainLoop& loop = game.Loop();
    loop.OnFrameEnd([&loop] {
        // The last level has been captured once the walk has stopped and no reload is pending.
        if (!Vorn::AutoScreenshot::goNext && Vorn::AutoScreenshot::WalkDone()) loop.RequestQuit();
    });
}

bool PreviewRun::Finish() {
    const auto& levels = Vorn::AssetManager::LevelList();
    std::vector<Vorn::ContactSheetTile> tiles;
    int missing = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        const auto file = options_.previewsDir / Vorn::AutoScreenshot::PreviewPath(level);
        if (!std::filesystem::is_regular_file(file)) ++missing;
        tiles.push_back({file, Str(level, ". ", levels[i])});
    }
    auto text = Engine::AssetStore::ReadFile(assetsDir_ / "Fonts/DejaVuSans-Bold.ttf");
    auto font = text ? Engine::Font::FromBytes(std::vector<unsigned char>(text->begin(), text->end()),
                                               "DejaVuSans-Bold")
                     : nullptr;
    if (!font) {
        Log::Error(
            "Previews: the caption font Fonts/DejaVuSans-Bold.ttf could not be read; no contact sheet");
        return false;
    }
    const auto sheet = options_.previewsDir / "levels.png";
    const bool written = Vorn::WriteContactSheet(tiles, sheet, *font);
    if (written) Log::Info(Str("Contact sheet of ", tiles.size(), " levels: ", sheet.string()));
    if (missing > 0) Log::Error(Str("Previews: ", missing, " of ", levels.size(), " levels have no preview"));
    return written && missing == 0;
}

} // namespace VornApp
