// The sell machine's bills: paid out along the conveyor, stacked in layers, taken off when
// collected; and the floating money text.
#include "game/gameplay/SellMachine.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/Layout.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/StackSlot.h"
#include "game/ui/FloatingText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vorn {

namespace {
constexpr float BILL_PITCH_X = 0.5f;
constexpr float BILL_PITCH_Z = 0.8f;
constexpr float BILL_LAYER = 0.21f;
} // namespace

void SellMachine::DeclareType(Engine::TypeBuilder<SellMachine>& t) {
    t.Field("machine", &SellMachine::machine)
        .Field("endPos", &SellMachine::endPos)
        .Field("moneyPref", &SellMachine::moneyPref)
        .Field("incomeGood", &SellMachine::incomeGood)
        .Field("moneyParent", &SellMachine::moneyParent)
        .Field("moneyConveyerStart", &SellMachine::moneyConveyerStart)
        .Field("moneyConveyerEnd", &SellMachine::moneyConveyerEnd)
        .Field("sizeMoneyArea", &SellMachine::sizeMoneyArea)
        .Field("row", &SellMachine::row)
        .Field("columb", &SellMachine::columb)
        .Field("sellPos", &SellMachine::sellPos)
        .Field("upgradePos", &SellMachine::upgradePos)
        .Field("stackHeight", &SellMachine::stackHeight)
        .Field("sellEffect", &SellMachine::sellEffect);
}

const DataConfig& SellMachine::dataConfig() const {
    return Gameplay::CurrentTuning();
}

int SellMachine::ratio() const {
    return dataConfig().ratioExchange;
}

// Call it after the sold count has grown; it pays at most one bill per call. With a ratio of 5, a
// count of 4 returns at once and a count of 5 pays.
void SellMachine::BornMoney() {
    int perBill = ratio();
    // Without the clamp, a ratio of 0 would let a bill through with nothing sold. The flag keeps
    // the warning to one per machine, since the ratio is read again on every call.
    if (perBill < 1) {
        if (!ratioReported_)
            Engine::Log::Warning(
                Engine::Str("SellMachine: ratioExchange ", perBill, " is below 1; one object per bill"));
        ratioReported_ = true;
        perBill = 1;
    }
    if (incomeGood < perBill) return;
    Engine::Node* parent = moneyParent.Get();
    Engine::Node* start = moneyConveyerStart.Get();
    Engine::Node* end = moneyConveyerEnd.Get();
    if (!moneyPref || parent == nullptr || start == nullptr || end == nullptr) {
        // The sold objects stay counted, so a fixed layout still pays them out.
        Engine::Log::Error(
            Engine::Str("SellMachine '", GetNode()->Name(),
                        "': moneyPref, moneyParent or a conveyor end is missing; no bill is paid out"));
        return;
    }
    incomeGood = 0;
    Engine::Node* bill = Engine::Instantiate(*moneyPref, parent);
    if (bill == nullptr) return;
    // Start and end are given as local positions but applied under moneyParent, so both conveyor
    // nodes must use the same local frame as the bills.
    bill->SetLocalPosition(start->LocalPosition());
    bill->SetLocalEulerAngles({0, 90, 0});
    // endPos is optional, unlike the nodes checked above: without it the coins spray from the
    // machine's own position.
    const Engine::Node* top = endPos.Get();
    feedback_.BillPaid(*GetNode(), top ? top->Position() : GetNode()->Position(), sellEffect);
    // The move finishes well after this call returns, when the machine or the bill may be gone, so
    // the callback holds handles and tests them instead of keeping raw pointers.
    Engine::Handle<SellMachine> self(this);
    Engine::Handle<Engine::Node> target(bill);
    Engine::Tweens::LocalMove(bill, end->LocalPosition(), 1)->OnComplete([self, target] {
        SellMachine* owner = self.Get();
        Engine::Node* n = target.Get();
        // A bill collected on the conveyor is hidden and already paid: it never joins the stack,
        // where it would take a place and push the later bills out of reach.
        if (owner == nullptr || n == nullptr || !n->ActiveSelf()) return;
        // The bill must be listed before it is placed, because SetPosGo takes its slot from its
        // index in the list.
        owner->listMoney.emplace_back(n);
        owner->SetPosGo(n);
    });
}

void SellMachine::SetPosGo(Engine::Node* bill) {
    auto it = std::find(listMoney.begin(), listMoney.end(), bill);
    if (bill == nullptr || it == listMoney.end()) {
        Engine::Log::Warning("SellMachine: a bill that is not on the stack cannot be placed");
        return;
    }
    const int k = static_cast<int>(it - listMoney.begin());
    const float a = sizeMoneyArea;
    const Engine::Vec3 s = bill->LocalScale();
    // A stack as high as the tornado reaches goes on beside itself: stack b's columns follow
    // the last column of stack b - 1 at the same pitch.
    const int perLayer = std::max(1, row) * std::max(1, columb);
    const int layers = LayersPerStack(s.y);
    const int perStack = layers > 0 ? perLayer * layers : 0;
    const int stack = perStack > 0 ? k / perStack : 0;
    const StackSlot at = SlotOf(k - stack * perStack, row, columb);
    const int column = at.column + stack * std::max(1, columb);
    bill->SetLocalRotation(Engine::Quat::Identity());
    bill->SetLocalPosition({0.5f - a / 2 + s.x / 2 + BILL_PITCH_X * static_cast<float>(column),
                            s.y / 2 + BILL_LAYER * static_cast<float>(at.layer),
                            a / 2 - 0.5f - s.z / 2 - BILL_PITCH_Z * static_cast<float>(at.row)});
}

int SellMachine::LayersPerStack(float billHeight) const {
    if (!(stackHeight > 0)) return 0;
    // Layer L's bill tops out at 0.21 L + its height; at least one layer, however low the limit.
    const float above = (stackHeight - billHeight) / BILL_LAYER;
    return above >= 0 ? static_cast<int>(std::floor(above + 1e-4f)) + 1 : 1;
}

// A bill still on the conveyor is not listed yet, so removing it changes nothing.
void SellMachine::RemoveMoney(Engine::Node* bill) {
    auto it = std::find(listMoney.begin(), listMoney.end(), bill);
    if (it != listMoney.end()) listMoney.erase(it);
}

void EffectText::DeclareType(Engine::TypeBuilder<EffectText>& t) {
    t.Field("text", &EffectText::text);
}

void EffectText::PlayEffect(int money) {
    if (Engine::WorldText* label = text.Get())
        label->SetText("+" + std::to_string(money) + "$");
    else
        Engine::Log::Warning(
            Engine::Str("EffectText '", GetNode()->Name(), "': no text label to show the amount"));
    // The rise starts from wherever the node stands now and hiding does not move it back, so a
    // caller that reuses the node has to place and activate it again first. A missing label does
    // not stop the rise or the hiding.
    Engine::Node* node = GetNode();
    const Engine::Vec3 p = node->LocalPosition();
    Engine::Handle<Engine::Node> target(node);
    Engine::Tweens::LocalMove(node, {p.x, p.y + 10, p.z}, 0.5f)->OnComplete([target] {
        if (Engine::Node* n = target.Get()) n->SetActive(false);
    });
}

void EffectText::OnLateUpdate() {
    if (Engine::WorldText* label = text.Get()) KeepBelowTopBar(*GetNode(), *label);
}

} // namespace Vorn
