// Small helpers shared by the game.
#pragma once

#include <iterator>

namespace Vorn {

struct VornUtils {
    /// True for none; for a collection with a count, count <= 0; otherwise true when the
    /// sequence yields no element.
    template <typename Sequence> static bool IsNullOrEmpty(const Sequence* sequence) {
        if (!sequence) return true;
        if constexpr (requires { sequence->Count(); })
            return sequence->Count() <= 0;
        else if constexpr (requires { sequence->size(); })
            return sequence->size() <= 0;
        else
            return std::begin(*sequence) == std::end(*sequence);
    }
};

} // namespace Vorn
