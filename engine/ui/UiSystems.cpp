// UI registration and installation.
#include "engine/ui/UiSystems.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ImageIo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace Engine {

void RegisterUiComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<RectTransform>();
    r.Register<Canvas>();
    r.Register<CanvasGroup>();
    r.Register<RectMask>();
    r.Register<Image>();
    r.Register<Text>();
    r.Register<Button>();
    r.Register<Toggle>();
    r.Register<Slider>();
    r.Register<ScrollView>();
    r.Register<Joystick>();
    r.Register<WorldText>();
    // Particles draw as UI too (under a canvas).
    RegisterParticleComponents();
}

void RegisterUiAssetLoaders(AssetStore& store) {
    RegisterFontLoader(store);
    if (!store.HasLoader(std::type_index(typeid(Texture))))
        store.RegisterLoader<Texture>(
            {".png"}, [](AssetStore&, const std::string& path, const std::filesystem::path& file) {
                auto bytes = AssetStore::ReadFile(file);
                if (!bytes) {
                    Log::Error(Str("Sprite '", path, "': cannot read the file"));
                    return std::shared_ptr<Texture>();
                }
                return LoadTexture(path, std::vector<unsigned char>(bytes->begin(), bytes->end()));
            });
}

EventSystem* InstallUiSystems(MainLoop& loop) {
    RegisterUiComponents();
    if (AssetStore* store = loop.GetSystem<AssetStore>()) RegisterUiAssetLoaders(*store);
    if (EventSystem* existing = loop.GetSystem<EventSystem>()) return existing;
    return loop.AddSystem(std::make_unique<EventSystem>());
}

} // namespace Engine
