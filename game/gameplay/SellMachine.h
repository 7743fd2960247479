// The level's sell machine: takes the objects the tornado unloads, pays out a money bill for every
// few of them along its conveyor, and stacks the bills for the tornado to collect.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/WorldText.h"
#include "game/gameplay/SellFeedback.h"

#include <memory>
#include <vector>

namespace Engine {
class Layout;
class Node;
} // namespace Engine

namespace Vorn {

struct DataConfig;

class SellMachine : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<SellMachine>& t);

    /// Pays out a bill when `incomeGood` has reached `ratio()`.
    void BornMoney();
    /// Places a bill on the stack by its index in `listMoney`.
    void SetPosGo(Engine::Node* bill);
    /// Layers of bills that one stack holds within `stackHeight` (0: no limit).
    int LayersPerStack(float billHeight) const;
    /// Takes a collected bill off the stack.
    void RemoveMoney(Engine::Node* bill);

    const DataConfig& dataConfig() const;
    int ratio() const;

    Engine::Handle<Engine::Node> machine;
    Engine::Handle<Engine::Node> endPos;
    std::shared_ptr<Engine::Layout> moneyPref;
    int incomeGood = 0;
    std::vector<Engine::Handle<Engine::Node>> listMoney;
    Engine::Handle<Engine::Node> moneyParent;
    Engine::Handle<Engine::Node> moneyConveyerStart;
    Engine::Handle<Engine::Node> moneyConveyerEnd;
    float sizeMoneyArea = 3;
    int row = 2;
    int columb = 3;
    Engine::Handle<Engine::Node> sellPos;
    Engine::Handle<Engine::Node> upgradePos;
    /// How high the stack may grow, from the money area to the top of its highest bill, so that
    /// the tornado's trigger still reaches every bill; a stack as high as that goes on beside
    /// itself, the columns continuing along +x. 0: no limit.
    float stackHeight = 0;
    /// The coin spray played for each bill paid out (none: SellFeedback's default).
    std::shared_ptr<Engine::Layout> sellEffect;

    /// The coins and the ring of the bills paid out.
    const SellFeedback& Feedback() const { return feedback_; }

private:
    bool ratioReported_ = false;
    SellFeedback feedback_;
};

/// The floating money text that rises from the tornado when a bill is collected.
class EffectText : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<EffectText>& t);
    /// Shows "+<money>$", rises 10 units over 0.5 s, then hides (kept, not destroyed).
    void PlayEffect(int money);
    /// The floating label (world-space text).
    Engine::Handle<Engine::WorldText> text;

protected:
    /// Keeps the rising text below the HUD's top bar (after the rise's tween has moved it).
    void OnLateUpdate() override;
};

} // namespace Vorn
