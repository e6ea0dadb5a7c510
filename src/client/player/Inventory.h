#pragma once
// The player's inventory, part of the player's model: one stack per item id laid out on the
// 14 × 4 grid, the weight derived from it, and the operations features use. Every change of
// content follows a server confirmation; only a stack's place in the grid is the client's own
// decision (it tells the server with client 11). Every change emits InventoryChanged.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/InventoryGrid.h"

/// A stack as the enter-game message lists it, checked: a known item, position 0 when it stands
/// on no cell.
struct TCarriedEntry {
    int Item = 0;
    uint32_t Amount = 0;
    int Position = 0;
};

/// One stack (the data of a `Tarn_Inventory_Item`).
struct TInventoryEntry {
    int Column = -1;  ///< left cell 0..13; -1 held but not placed in the grid
    int Row = 0;      ///< top cell 0..3
    int ItemType = 0;
    int32_t Amount = 0;
    int Width = 0, Height = 0;  ///< copied from the item record
    int32_t LastClickTick = -100;

    bool Placed() const { return Column >= 0; }
    int Position() const { return Placed() ? Rules::InventoryGrid::Position(Column, Row) : 0; }
};

class TInventory {
public:
    /// Fills the list from the enter-game message's entries (position 0 skipped; a duplicate
    /// item, a position past 56, a rectangle leaving the grid or overlapping another stays
    /// unplaced, with one stderr line each).
    void Load(const std::vector<TCarriedEntry>& entries, int maxWeight);
    void Clear();

    /// Adds an amount: to the item's entry, else as a new entry at a cell position (1..56) or,
    /// with position 0, at the first free place. A new stack with no place is held unplaced
    /// (column -1) and reported once. False (nothing changed) for an unknown item, a size-0
    /// item, an amount below 1 or a total past 2^31 - 1.
    bool Add(int item, int64_t amount, int position = 0);
    /// Removes an amount the entry holds; an entry at 0 goes, except gold, which stays at 0.
    /// False (nothing changed) when the amount is below 1 or more than held.
    bool Remove(int item, int64_t amount);
    /// Whether at least amount of the item is held.
    bool Holds(int item, int64_t amount) const { return amount >= 1 && AmountOf(item) >= amount; }
    int64_t AmountOf(int item) const;
    /// Index of the item's entry, -1 when none.
    int IndexOf(int item) const;
    TInventoryEntry* Find(int item);
    /// Weight in whole units: the tenths of every entry summed, a remainder counting as one.
    int GetIntWeight() const;
    int MaxWeight() const { return MaxWeightValue; }
    /// A new maximum from the server (message 94); the weight text follows.
    void SetMaxWeight(int maxWeight);
    /// "weight / maximum", as the panel shows it.
    std::string WeightText() const;

    /// A stack dragged inside the grid to (column, row): true when it took the cell (the caller
    /// then sends client 11); an occupied or outside target leaves it.
    bool Move(int item, int column, int row);
    /// Whether a width × height stack fits at (column, row), ignoring one item's own cells.
    bool Fits(int column, int row, int width, int height, int ignoredItem = -1) const;

    const std::vector<TInventoryEntry>& Entries() const { return List; }
    /// The 56 cells: rows 0 and 1 in the first word, rows 2 and 3 in the second.
    uint32_t MaskWord(int word) const { return Mask[word & 1]; }

private:
    void Rebuild();
    Rules::InventoryGrid GridWithout(int ignoredItem) const;

    std::vector<TInventoryEntry> List;
    uint32_t Mask[2] = {0, 0};
    int MaxWeightValue = 0;
};

/// The player's inventory: CharacterState.Inventory.
extern TInventory& Inventory;
