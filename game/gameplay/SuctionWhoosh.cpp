#include "game/gameplay/SuctionWhoosh.h"

#include "game/persistence/Preference.h"
#include "game/presentation/SoundManager.h"

namespace Vorn {

bool SuctionWhoosh::Captured(double now) {
    // With sound off nothing is drawn or counted: switching it on mid-level starts afresh.
    Preference* options = Preference::Instance();
    SoundManager* sound = SoundManager::Instance();
    if (options == nullptr || !options->SfxOn() || sound == nullptr || !limit_.MayStart(now)) return false;
    // Never the same pitch twice in a row.
    const int choices = static_cast<int>(KEYS.size()) - (last_ < 0 ? 0 : 1);
    int k = std::uniform_int_distribution<int>(0, choices - 1)(rng_);
    if (last_ >= 0 && k >= last_) ++k;
    last_ = k;
    const float length = sound->PlaySFX(KEYS[static_cast<size_t>(k)], VOLUME);
    if (length <= 0) return false;
    limit_.Started(now, length);
    return true;
}

} // namespace Vorn
