// The tuning panel: rows, the show/hide toggle, and saving and loading through the preference store.
#include "game/device/UITuning.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/scene/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/persistence/Preference.h"
#include "platform/storage/PreferenceStore.h"

#include <charconv>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

/// The shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

} // namespace

void UITuning::DeclareType(Engine::TypeBuilder<UITuning>& t) {
    t.Field("toggleHide", &UITuning::toggleHide)
        .Field("btnSave", &UITuning::btnSave)
        .Field("btnLoad", &UITuning::btnLoad)
        .Field("TunningPanel", &UITuning::TunningPanel)
        .Field("sliderTemplate", &UITuning::sliderTemplate)
        .Field("content", &UITuning::content);
    t.Method("Save", &UITuning::Save)
        .Method("Load", &UITuning::Load)
        .Method("OnValueChanged", &UITuning::OnValueChanged);
}

void UITuning::OnCreate() {
    Engine::Handle<UITuning> self(this);
    if (Engine::Toggle* toggle = toggleHide.Get()) {
        toggle->onValueChanged.AddListener([self](bool isOn) {
            if (UITuning* panel = self.Get()) panel->OnValueChanged(isOn);
        });
        toggle->SetIsOn(false);
    }
    // Hidden even when the toggle started off (and so reported no change).
    OnValueChanged(false);
    if (Engine::Button* save = btnSave.Get())
        save->onClick.AddListener([self] {
            if (UITuning* panel = self.Get()) panel->Save();
        });
    if (Engine::Button* load = btnLoad.Get())
        load->onClick.AddListener([self] {
            if (UITuning* panel = self.Get()) panel->Load();
        });
    Load();
}

void UITuning::OnValueChanged(bool isOn) {
    if (Engine::Node* panel = TunningPanel.Get()) panel->SetActive(isOn);
}

void UITuning::AddNewTunningOption(const std::string& id, float value, float min, float max,
                                   UISlider::Callback onValueChanged) {
    if (dictUISlider.contains(id)) {
        Log::Error(Str("Already added this key: ", id));
        return;
    }
    Engine::Node* parent = content.Get();
    if (!sliderTemplate || parent == nullptr) {
        Log::Error(Str("UITuning on '", GetNode()->Name(), "': no slider template or content; option ", id,
                       " not shown"));
        return;
    }
    Engine::Node* row = Engine::LayoutBuilder(*GetNode()->GetWorld(), Engine::AssetStore::Current())
                            .Instantiate(*sliderTemplate, parent);
    UISlider* slider = row ? row->GetComponent<UISlider>() : nullptr;
    if (slider == nullptr) {
        Log::Error(
            Str("UITuning: the slider template ", sliderTemplate->Path(), " has no UISlider on its root"));
        if (row) GetNode()->GetWorld()->Destroy(row);
        return;
    }
    row->SetName(id);
    row->SetLocalScale({1, 1, 1});
    PlaceRow(*row, listKey.size());
    slider->Init(id, value, min, max, std::move(onValueChanged));
    listKey.push_back(id);
    dictUISlider[id] = Engine::Handle<UISlider>(slider);
}

void UITuning::PlaceRow(Engine::Node& row, size_t index) const {
    auto* rect = row.GetComponent<Engine::RectTransform>();
    if (rect == nullptr) return;
    rect->anchoredPosition.y = -static_cast<float>(index) * rect->sizeDelta.y;
}

UISlider* UITuning::Row(const std::string& id) const {
    auto it = dictUISlider.find(id);
    return it == dictUISlider.end() ? nullptr : it->second.Get();
}

void UITuning::Save() {
    Platform::PreferenceStore& store = GamePreferenceStore();
    for (const std::string& id : listKey) {
        UISlider* row = Row(id);
        if (row == nullptr) continue;
        store.SetFloat(KEY_PREFIX + id, row->value());
        Log::Info(Str("Save ", id, " = ", FloatText(row->value())));
    }
}

void UITuning::Load() {
    Platform::PreferenceStore& store = GamePreferenceStore();
    for (const std::string& id : listKey) {
        UISlider* row = Row(id);
        if (row == nullptr) continue;
        const std::string key = KEY_PREFIX + id;
        if (store.HasKey(key)) {
            row->SetValue(store.GetFloat(key));
            Log::Info(Str("Load ", id, " = ", FloatText(row->value())));
        } else {
            Log::Info(Str("Doesn't has key ", id));
        }
    }
}

} // namespace Vorn
