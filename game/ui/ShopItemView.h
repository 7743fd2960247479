// One slot of the shop: the picture of a catalogue entry when it is owned, a placeholder when it
// is not, the button that equips it and the mark of the equipped one. Equipping celebrates (the
// panel spins, the particles burst, the "equip" sound plays) and reloads the gameplay screen a
// second later so that the new look is worn. The base answers every ownership question with yes;
// CharacterItemView asks the profile about skins.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/ui/ShopData.h"

#include <optional>
#include <string>

namespace Engine {
class Image;
class ParticleSystem;
} // namespace Engine

namespace Vorn {

class ShopItemView : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<ShopItemView>& t);
    template <typename T> static void DeclareItemFields(Engine::TypeBuilder<T>& t);

    // Layout fields, in order.
    Engine::Handle<Engine::Image> image;
    Engine::Handle<Engine::Node> selectButton;
    Engine::Handle<Engine::Image> selectedIcon;
    Engine::Handle<Engine::Node> unknown;
    Engine::Handle<Engine::Node> panel;
    Engine::Handle<Engine::ParticleSystem> particle;
    /// The entry shown, or none.
    std::optional<ShopItemData> data;

    virtual bool Owned(const std::string& itemId) const { return true; }
    virtual bool Active(const std::string& itemId) const { return true; }
    virtual void SetActive(const std::string& itemId) {}
    virtual void Collect(const std::string& itemId) {}

    /// Stores the entry and redraws the slot.
    void Set(const ShopItemData& entry);
    /// Redraws the slot from `data` and the ownership answers.
    void Refresh();
    /// The equip button: equips an owned entry, celebrates, and reloads the gameplay screen 1 s
    /// (real time) later, closing the shop.
    void Select();
    /// Pays the current unlock price and collects the entry.
    void Buy();

    /// Asset folder of the pictures.
    static constexpr const char* SPRITE_FOLDER = "Sprites/";
    static constexpr float RELOAD_DELAY = 1.0f;
    static constexpr float SPIN_DURATION = 0.7f;
    static constexpr const char* EQUIP_SOUND = "equip";
};

/// A slot for a character skin: ownership and the equipped skin come from the profile.
class CharacterItemView : public ShopItemView {
public:
    static void DeclareType(Engine::TypeBuilder<CharacterItemView>& t);

    bool Owned(const std::string& itemId) const override;
    bool Active(const std::string& itemId) const override;
    void SetActive(const std::string& itemId) override;
    void Collect(const std::string& itemId) override;
};

template <typename T> void ShopItemView::DeclareItemFields(Engine::TypeBuilder<T>& t) {
    t.Field("image", &ShopItemView::image)
        .Field("selectButton", &ShopItemView::selectButton)
        .Field("selectedIcon", &ShopItemView::selectedIcon)
        .Field("unknown", &ShopItemView::unknown)
        .Field("panel", &ShopItemView::panel)
        .Field("particle", &ShopItemView::particle)
        .Method("Select", &ShopItemView::Select)
        .Method("Buy", &ShopItemView::Buy);
}

} // namespace Vorn
