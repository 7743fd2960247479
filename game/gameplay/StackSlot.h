// Where the k-th object of a stack goes: rows of `columns` places, `rows` rows to a layer, then
// the next layer up. The trunk and the sell machine's bill stack are both filled this way.
#pragma once

#include <algorithm>

namespace Vorn {

struct StackSlot {
    int layer, row, column;
};

/// Slot of object k (from 0); rows and columns below 1 count as 1.
inline StackSlot SlotOf(int k, int rows, int columns) {
    rows = std::max(1, rows);
    columns = std::max(1, columns);
    const int layer = k / (rows * columns);
    const int m = k - layer * rows * columns;
    return {layer, m / columns, m % columns};
}

} // namespace Vorn
