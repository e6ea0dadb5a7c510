#pragma once
// The placement rule of the inventory grid, shared by the client and the server so that a stack
// the server adds lands on the cell the client chooses for it: 14 columns by 4 rows, a cell
// position is row × 14 + column + 1 (1..56, 0 = no cell), and new stacks take the first free
// rectangle in column-major order. The weight rule lives here too: what the grid holds is what is
// carried.

#include <cstdint>

namespace Rules {

class InventoryGrid {
public:
    static constexpr int kColumns = 14;
    static constexpr int kRows = 4;
    static constexpr int kCells = kColumns * kRows;
    /// Amounts travel in 24 bits; no stack grows past this.
    static constexpr uint32_t kMaxStack = (1u << 24) - 1;

    static constexpr int Position(int column, int row) { return row * kColumns + column + 1; }
    static constexpr int Column(int position) { return (position - 1) % kColumns; }
    static constexpr int Row(int position) { return (position - 1) / kColumns; }
    /// Whether a position names a cell; the wire's 6 bits also carry 57..63, which name none.
    static constexpr bool IsCell(int position) { return position >= 1 && position <= kCells; }

    /// Marks the cells of a width × height stack at a position; cells outside the grid and
    /// positions outside 1..56 mark nothing.
    void Occupy(int position, int width, int height);
    /// Whether a width × height stack fits at column, row: inside the grid and on free cells.
    bool Fits(int column, int row, int width, int height) const;
    /// The first free place in column-major order (the leftmost column that fits, the topmost
    /// row within it) as a cell position, or 0 when none fits or the size is not positive.
    int FindFreePlace(int width, int height) const;
    bool IsFree(int column, int row) const;

private:
    uint64_t Mask = 0;  ///< bit row × 14 + column
};

/// What one inventory entry adds to the carried weight, in tenths: its item's weight times its
/// amount when it stands on a cell of the grid; nothing off the grid (position 0 or 57..63) or
/// for an id that is no item.
uint64_t CarriedTenths(int itemId, uint32_t amount, int position);
/// The whole weight shown and sent for a total in tenths: rounded up, so 0.1 weighs 1.
constexpr uint32_t WholeWeight(uint64_t tenths) { return static_cast<uint32_t>((tenths + 9) / 10); }

}  // namespace Rules
