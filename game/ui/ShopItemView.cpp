// The shop's slots: drawing, equipping with its celebration, and buying.
#include "game/ui/ShopItemView.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/EventManager.h"
#include "game/persistence/Profile.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Analytics.h"

#include <string>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

void Show(Engine::Node* node, bool visible) {
    if (node) node->SetActive(visible);
}
template <typename C> void Show(const Engine::Handle<C>& c, bool visible) {
    if (C* comp = c.Get()) comp->GetNode()->SetActive(visible);
}
void Show(const Engine::Handle<Engine::Node>& n, bool visible) {
    Show(n.Get(), visible);
}

void LogEvent(const std::string& name) {
    if (Analytics* a = Analytics::Instance()) a->LogEvent(name);
}

} // namespace

void ShopItemView::DeclareType(Engine::TypeBuilder<ShopItemView>& t) {
    DeclareItemFields(t);
}
void CharacterItemView::DeclareType(Engine::TypeBuilder<CharacterItemView>& t) {
    DeclareItemFields(t);
}

void ShopItemView::Set(const ShopItemData& entry) {
    data = entry;
    Refresh();
}

void ShopItemView::Refresh() {
    Show(selectButton, true);
    Show(selectedIcon, false);
    Show(image, false);
    Show(unknown, false);
    GetNode()->SetActive(data.has_value());
    if (!data) return;

    if (Engine::Image* picture = image.Get()) picture->LoadSprite(SPRITE_FOLDER + data->image);
    if (Owned(data->id)) {
        Show(image, true);
        Show(unknown, false);
        const bool active = Active(data->id);
        Show(selectButton, !active);
        Show(selectedIcon, active);
    } else {
        Show(image, false);
        Show(selectButton, false);
        Show(unknown, true);
    }
}

void ShopItemView::Select() {
    if (!data || !Owned(data->id)) return;
    const std::string id = data->id;
    LogEvent("character_select_shop_" + id);
    if (!Active(id)) SetActive(id);

    // On real time, and bound to nothing: the shop closes (and may be pooled) before it fires.
    Engine::Tweens::DelayedCall(
        RELOAD_DELAY,
        [] {
            SceneManager* scenes = SceneManager::Instance();
            if (!scenes) return;
            scenes->ReloadScene(SceneID::Gameplay);
            scenes->CloseScene(SceneID::Shop);
            scenes->CloseScene(SceneID::Result);
        },
        true);

    if (Engine::ParticleSystem* burst = particle.Get()) burst->Play();
    if (Engine::Node* spin = panel.Get()) {
        spin->SetLocalEulerAngles({0, 90, 0});
        Engine::Tweens::LocalRotate(spin, {0, 0, 0}, SPIN_DURATION);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(EQUIP_SOUND);
}

void ShopItemView::Buy() {
    Profile* profile = Profile::Instance();
    if (!profile || !data) return;
    const int price = profile->CharacterPrice();
    if (profile->CoinAmount() < price) return;
    Show(selectButton, false);
    Show(selectedIcon, true);
    // The price of the skins owned before this one.
    profile->SetCoinAmount(profile->CoinAmount() - price);
    Collect(data->id);
    Refresh();
    if (EventManager* events = EventManager::Instance()) events->Annouce(EventType::BuyCharacter);
}

// --- skins --------------------------------------------------------------------------------------

bool CharacterItemView::Owned(const std::string& itemId) const {
    const Profile* profile = Profile::Instance();
    return profile && profile->CharacterSkinOwned(itemId);
}

bool CharacterItemView::Active(const std::string& itemId) const {
    const Profile* profile = Profile::Instance();
    return profile && profile->CharacterSkinName() == itemId;
}

void CharacterItemView::SetActive(const std::string& itemId) {
    LogEvent("item_select_" + itemId);
    if (Profile* profile = Profile::Instance()) profile->SetCharacterSkinName(itemId);
}

void CharacterItemView::Collect(const std::string& itemId) {
    Profile* profile = Profile::Instance();
    if (!profile) {
        Log::Warning(Str("Shop: no profile; skin '", itemId, "' cannot be collected"));
        return;
    }
    profile->AddCharacterSkin(itemId);
    profile->SetCharacterSkinName(itemId);
    Select();
    LogEvent("unlock_ramdom_" + std::to_string(profile->CharacterSkinAmount()));
    if (Analytics* a = Analytics::Instance()) a->LogEvent("unlock_item_in_shop", "item_name", itemId);
}

} // namespace Vorn
