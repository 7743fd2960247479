// How deeply brackets nest in JSON text. Checked before a document from outside is parsed: the
// parser copes with any depth, but the recursive walks over the tree afterwards (building,
// writing back) do not.
#pragma once

#include <string_view>

namespace Engine {

/// Deepest nesting of [ ] and { } outside strings (0 for a bare value).
int JsonNestingDepth(std::string_view text);

} // namespace Engine
