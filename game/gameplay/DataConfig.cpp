// The tuning asset's loader: a JSON object whose keys are the record's field names.
#include "game/gameplay/DataConfig.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/scene/Layout.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Vorn {

namespace {

using Json = nlohmann::json;

/// Reads the fields of one file, warning about each one that is missing or of the wrong kind.
class FieldReader {
public:
    FieldReader(const Json& root, const std::string& path) : root_(root), path_(path) {}

    void Float(const char* name, float& out) {
        const Json* j = Find(name);
        if (j == nullptr) return;
        if (!j->is_number() || !std::isfinite(j->get<double>())) return Bad(name, "a finite number");
        out = j->get<float>();
    }
    void Int(const char* name, int& out) {
        const Json* j = Find(name);
        if (j == nullptr) return;
        if (j->is_number_integer()) {
            out = j->get<int>();
            return;
        }
        // 40.0 is as good as 40; 40.5 is not a count.
        if (j->is_number_float() && std::isfinite(j->get<double>()) &&
            std::floor(j->get<double>()) == j->get<double>()) {
            out = static_cast<int>(j->get<double>());
            return;
        }
        Bad(name, "a whole number");
    }
    void Template(const char* name, std::shared_ptr<Engine::Layout>& out, Engine::AssetStore& store) {
        const Json* j = Find(name);
        if (j == nullptr || j->is_null()) return;
        if (!j->is_string()) return Bad(name, "a template path");
        out = store.Load<Engine::Layout>(j->get<std::string>());
        if (!out)
            Engine::Log::Warning(Engine::Str("DataConfig '", path_, "': template '", j->get<std::string>(),
                                             "' of '", name, "' could not be loaded; no ", name));
    }

private:
    const Json* Find(const char* name) {
        auto it = root_.find(name);
        if (it == root_.end()) {
            Engine::Log::Warning(
                Engine::Str("DataConfig '", path_, "': no '", name, "'; the default is kept"));
            return nullptr;
        }
        return &*it;
    }
    void Bad(const char* name, const char* expected) {
        Engine::Log::Warning(Engine::Str("DataConfig '", path_, "': '", name, "' must be ", expected,
                                         "; the default is kept"));
    }

    const Json& root_;
    const std::string& path_;
};

} // namespace

std::shared_ptr<DataConfigSO> ReadDataConfig(const std::string& text, const std::string& path,
                                             Engine::AssetStore& store) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Engine::Log::Error(Engine::Str("DataConfig '", path, "': not a JSON object"));
        return nullptr;
    }
    auto so = std::make_shared<DataConfigSO>();
    DataConfig& c = so->DataConfig;
    FieldReader r(root, path);
    r.Float("playerMovingSpeed", c.playerMovingSpeed);
    r.Template("effectTextTemplate", c.effectTextTemplate, store);
    r.Float("percentWin", c.percentWin);
    r.Float("multiPower", c.multiPower);
    r.Float("multiCapacity", c.multiCapacity);
    r.Float("multiSell", c.multiSell);
    r.Int("coinPerMoneyCollect", c.coinPerMoneyCollect);
    r.Int("ratioExchange", c.ratioExchange);
    r.Float("startTimeSuck", c.startTimeSuck);
    r.Int("capacity", c.capacity);
    r.Float("startRange", c.startRange);
    r.Int("startMoneyPower", c.startMoneyPower);
    r.Int("startMoneyRange", c.startMoneyRange);
    r.Int("startMoneyCapacity", c.startMoneyCapacity);
    r.Float("moneyRisePerLvPower", c.moneyRisePerLvPower);
    r.Float("moneyRisePerLvRange", c.moneyRisePerLvRange);
    r.Float("moneyRisePerLvCapacity", c.moneyRisePerLvCapacity);
    r.Float("percentUpdatePower", c.percentUpdatePower);
    r.Float("percentUpdateRange", c.percentUpdateRange);
    r.Float("percentUpdateCapacity", c.percentUpdateCapacity);

    // Values that would stop play rather than tune it.
    if (c.percentWin < 0 || c.percentWin > 1) {
        Engine::Log::Warning(Engine::Str("DataConfig '", path, "': percentWin ", c.percentWin,
                                         " is outside 0..1; it is clamped"));
        c.percentWin = c.percentWin < 0 ? 0.0f : 1.0f;
    }
    if (c.ratioExchange < 1) {
        Engine::Log::Warning(Engine::Str("DataConfig '", path, "': ratioExchange ", c.ratioExchange,
                                         " must be at least 1; 1 is used"));
        c.ratioExchange = 1;
    }
    return so;
}

void RegisterDataConfigLoader(Engine::AssetStore& store) {
    store.RegisterLoader<DataConfigSO>(
        {".json", ""}, [](Engine::AssetStore& s, const std::string& path, const std::filesystem::path& file) {
            auto text = Engine::AssetStore::ReadFile(file);
            if (!text) return std::shared_ptr<DataConfigSO>();
            return ReadDataConfig(*text, path, s);
        });
}

} // namespace Vorn
