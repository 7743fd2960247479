// The bonus badge: pops in, then counts the time left down on game time and hides itself at zero.
#include "game/gameplay/CountingTimer.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>

namespace Vorn {

void CountingTimer::DeclareType(Engine::TypeBuilder<CountingTimer>& t) {
    t.Field("counting", &CountingTimer::counting)
        .Field("countTimer", &CountingTimer::countTimer)
        .Field("timer", &CountingTimer::timer);
}

void CountingTimer::EffectOnShow(bool count) {
    Engine::Handle<CountingTimer> self(this);
    Engine::Tweens::Scale(GetNode(), {1, 1, 1}, 0.5f)->OnComplete([self, count] {
        if (CountingTimer* t = self.Get()) t->counting = count;
    });
}

std::string CountingTimer::Format(float t) {
    // A layout could hold anything; a value that is not a number shows as no time left.
    if (!std::isfinite(t)) t = 0;
    // "00" pads the digits, not the sign: -1 reads "-01".
    auto two = [](long long v) {
        std::string digits = std::to_string(std::llabs(v));
        if (digits.size() < 2) digits.insert(digits.begin(), '0');
        return v < 0 ? "-" + digits : digits;
    };
    const auto minutes = static_cast<long long>(std::floor(t / 60.0f));
    const auto seconds = static_cast<long long>(std::floor(std::fmod(t, 60.0f)));
    return two(minutes) + ":" + two(seconds);
}

void CountingTimer::OnUpdate() {
    if (!counting) return;
    timer -= Engine::Time::DeltaTime();
    if (Engine::Text* label = countTimer.Get()) label->SetText(Format(timer));
    if (timer <= 0) {
        counting = false;
        GetNode()->SetActive(false);
    }
}

} // namespace Vorn
