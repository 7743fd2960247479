// The tuning record of play: the tornado's speed, the win share, the bonus factors, the money rates,
// the base values of the upgradeable statistics and the upgrade prices. Designers edit the asset
// (assets/DataConfig.json); nothing writes it at run time.
#pragma once

#include <memory>
#include <string>

namespace Engine {
class Layout;
class AssetStore;
} // namespace Engine

namespace Vorn {

struct DataConfig {
    float playerMovingSpeed = 0;
    std::shared_ptr<Engine::Layout> effectTextTemplate;
    float percentWin = 0;
    float multiPower = 1;
    float multiCapacity = 1;
    float multiSell = 1;
    int coinPerMoneyCollect = 0;
    int ratioExchange = 1;
    float startTimeSuck = 0;
    int capacity = 0;
    float startRange = 0;
    int startMoneyPower = 0;
    int startMoneyRange = 0;
    int startMoneyCapacity = 0;
    float moneyRisePerLvPower = 0;
    float moneyRisePerLvRange = 0;
    float moneyRisePerLvCapacity = 0;
    float percentUpdatePower = 0;
    float percentUpdateRange = 0;
    float percentUpdateCapacity = 0;
};

/// The tuning asset: one record, loaded by path ("DataConfig") through the asset store.
class DataConfigSO {
public:
    Vorn::DataConfig DataConfig;
};

/// Registers the asset loader for DataConfigSO (JSON with the record's field names; a missing or
/// malformed field keeps its default and logs a warning naming the file and field).
void RegisterDataConfigLoader(Engine::AssetStore& store);

/// The asset of one file's text; null (logged) when the text is not a JSON object. Templates are
/// loaded through `store`.
std::shared_ptr<DataConfigSO> ReadDataConfig(const std::string& text, const std::string& path,
                                             Engine::AssetStore& store);

} // namespace Vorn
