#include "game/core/Singleton.h"

namespace Vorn {

namespace detail {

std::vector<std::function<void()>>& SingletonResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

} // namespace detail

void ResetSingletonsForNewRun() {
    for (auto& reset : detail::SingletonResets())
        reset();
}

} // namespace Vorn
