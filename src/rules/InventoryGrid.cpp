/*
 * Keeps the grid's occupancy as one 64-bit mask over the 56 cells, which Occupy sets and IsFree,
 * Fits and FindFreePlace read; no method here clears a bit. CarriedTenths applies the same cell
 * rule to weight.
 */
#include "rules/InventoryGrid.h"

#include "content/Content.h"

namespace Rules {

namespace {

bool Inside(int column, int row) {
    return column >= 0 && column < InventoryGrid::kColumns && row >= 0 && row < InventoryGrid::kRows;
}

}  // namespace

bool InventoryGrid::IsFree(int column, int row) const {
    // Column 3 of row 1 is bit 1 × 14 + 3 = 17.
    return Inside(column, row) && !(Mask >> (row * kColumns + column) & 1);
}

void InventoryGrid::Occupy(int position, int width, int height) {
    // A 2-wide stack at column 13 marks only column 13; the part past the edge is dropped.
    if (position < 1 || position > kCells) return;
    int column = Column(position), row = Row(position);
    for (int c = column; c < column + width; ++c)
        for (int r = row; r < row + height; ++r)
            if (Inside(c, r)) Mask |= uint64_t{1} << (r * kColumns + c);
}

bool InventoryGrid::Fits(int column, int row, int width, int height) const {
    if (width <= 0 || height <= 0) return false;
    for (int c = column; c < column + width; ++c)
        for (int r = row; r < row + height; ++r)
            if (!IsFree(c, r)) return false;
    return true;
}

int InventoryGrid::FindFreePlace(int width, int height) const {
    if (width <= 0 || height <= 0) return 0;
    // Columns form the outer loop, so the leftmost column that fits wins over any lower row.
    for (int column = 0; column <= kColumns - width; ++column)
        for (int row = 0; row <= kRows - height; ++row)
            if (Fits(column, row, width, height)) return Position(column, row);
    return 0;
}

uint64_t CarriedTenths(int itemId, uint32_t amount, int position) {
    const Tarn_ItemData* item = Content::Item(itemId);
    // Zero for an off-grid position, an unknown id, or a weight that is not positive.
    if (!InventoryGrid::IsCell(position) || !item || item->Weight <= 0) return 0;
    return static_cast<uint64_t>(item->Weight) * amount;
}

}  // namespace Rules
