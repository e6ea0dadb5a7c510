/*
 * Keeps the inventory as a list with one entry per item id, plus a 56-bit occupancy mask rebuilt
 * from that list. Placement checks combine Inside's bounds test with a Rules::InventoryGrid built
 * from the placed entries, optionally leaving one item out. Every method that changes the list
 * ends in Rebuild, which refreshes the mask and emits InventoryChanged. An entry with no cell
 * keeps Column -1: it counts for amount and weight but covers no cells.
 */
#include "client/player/Inventory.h"

#include <limits>

#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "content/Content.h"

namespace {

using Rules::InventoryGrid;

// Both Load and Add keep stack amounts at or below the grid's maximum stack.
constexpr int64_t kMaxAmount = Rules::InventoryGrid::kMaxStack;

bool Inside(int column, int row, int width, int height) {
    // The whole rectangle must lie on the grid. With 14 columns, a 2-wide stack may start at
    // column 12 but not at column 13.
    return column >= 0 && row >= 0 && column <= InventoryGrid::kColumns - width && row <= InventoryGrid::kRows - height;
}

}  // namespace

void TInventory::Clear() {
    List.clear();
    MaxWeightValue = 0;
    Rebuild();
}

void TInventory::SetMaxWeight(int maxWeight) {
    MaxWeightValue = maxWeight;
    // Only the maximum changes, not the cells, so the event is emitted without a Rebuild.
    InventoryChanged.Emit();
}

void TInventory::Load(const std::vector<TCarriedEntry>& entries, int maxWeight) {
    List.clear();
    MaxWeightValue = maxWeight;
    for (const auto& e : entries) {
        const Tarn_ItemData* data = Content::Item(e.Item);
        // Entries at position 0 and unknown items are not kept at all, unlike unplaceable ones,
        // which are held unplaced.
        if (e.Position == 0 || !data) continue;
        if (IndexOf(e.Item) >= 0) {
            Log("inventory: item %d listed twice; the first kept", e.Item);
            continue;
        }
        TInventoryEntry entry;
        entry.ItemType = e.Item;
        // An oversized amount is capped rather than refused.
        entry.Amount = static_cast<int32_t>(std::min<int64_t>(e.Amount, kMaxAmount));
        entry.Width = data->Width;
        entry.Height = data->Height;
        const int column = InventoryGrid::Column(e.Position), row = InventoryGrid::Row(e.Position);
        if (e.Position <= InventoryGrid::kCells && data->Width > 0 && data->Height > 0 &&
            Inside(column, row, data->Width, data->Height) &&
            GridWithout(-1).Fits(column, row, data->Width, data->Height)) {
            entry.Column = column;
            entry.Row = row;
        } else {
            Log("inventory: item %d cannot lie at cell %d; held unplaced", e.Item, e.Position);
        }
        List.push_back(entry);
    }
    Rebuild();
}

bool TInventory::Add(int item, int64_t amount, int position) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data || data->Width <= 0 || data->Height <= 0 || amount < 1) {
        Log("inventory: cannot add %lld of item %d", static_cast<long long>(amount), item);
        return false;
    }
    if (TInventoryEntry* entry = Find(item)) {
        // When the item is already held, the position argument is ignored and only the amount
        // grows.
        if (entry->Amount + amount > kMaxAmount) {
            Log("inventory: item %d would pass %lld; ignored", item, static_cast<long long>(kMaxAmount));
            return false;
        }
        entry->Amount += static_cast<int32_t>(amount);
        Rebuild();
        return true;
    }
    if (amount > kMaxAmount) return false;
    TInventoryEntry entry;
    entry.ItemType = item;
    entry.Amount = static_cast<int32_t>(amount);
    entry.Width = data->Width;
    entry.Height = data->Height;
    // Whatever FindFreePlace returns still passes through the range and fit check below.
    if (position == 0) position = GridWithout(-1).FindFreePlace(data->Width, data->Height);
    const int column = InventoryGrid::Column(position), row = InventoryGrid::Row(position);
    // Only cell positions 1..56 are accepted; any other value leaves the stack unplaced.
    if (position >= 1 && position <= InventoryGrid::kCells && Fits(column, row, data->Width, data->Height)) {
        entry.Column = column;
        entry.Row = row;
    } else {
        // The server holds the stack all the same: keep it, counted but not drawn, until the
        // next entry into the game lays it out.
        Log("inventory: no place for item %d; held unplaced", item);
    }
    List.push_back(entry);
    Rebuild();
    return true;
}

bool TInventory::Remove(int item, int64_t amount) {
    TInventoryEntry* entry = Find(item);
    if (!entry || amount < 1 || amount > entry->Amount) {
        Log("inventory: cannot remove %lld of item %d (held %lld)", static_cast<long long>(amount), item,
            static_cast<long long>(AmountOf(item)));
        return false;
    }
    entry->Amount -= static_cast<int32_t>(amount);
    // Gold keeps its entry even at 0. The index is looked up again because erase needs an
    // iterator, not the entry pointer.
    if (entry->Amount == 0 && item != GOLD_ITEM) List.erase(List.begin() + IndexOf(item));
    Rebuild();
    return true;
}

int64_t TInventory::AmountOf(int item) const {
    const int index = IndexOf(item);
    // An item that is not held counts as 0.
    return index < 0 ? 0 : List[static_cast<size_t>(index)].Amount;
}

int TInventory::IndexOf(int item) const {
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].ItemType == item) return static_cast<int>(i);
    return -1;
}

TInventoryEntry* TInventory::Find(int item) {
    const int index = IndexOf(item);
    return index < 0 ? nullptr : &List[static_cast<size_t>(index)];
}

int TInventory::GetIntWeight() const {
    uint64_t tenths = 0;
    for (const auto& e : List)
        tenths += Rules::CarriedTenths(e.ItemType, static_cast<uint32_t>(std::max(0, e.Amount)), e.Position());
    return static_cast<int>(Rules::WholeWeight(tenths));
}

std::string TInventory::WeightText() const {
    return std::to_string(GetIntWeight()) + " / " + std::to_string(MaxWeightValue);
}

bool TInventory::Fits(int column, int row, int width, int height, int ignoredItem) const {
    return Inside(column, row, width, height) && GridWithout(ignoredItem).Fits(column, row, width, height);
}

bool TInventory::Move(int item, int column, int row) {
    TInventoryEntry* entry = Find(item);
    // Ignoring the item's own cells lets a stack overlap its old place, for example a 2-wide stack
    // sliding one column right.
    if (!entry || !Fits(column, row, entry->Width, entry->Height, item)) return false;
    // A drop on the same cell returns false with no Rebuild or event, so the caller sends no move
    // message.
    if (entry->Column == column && entry->Row == row) return false;
    entry->Column = column;
    entry->Row = row;
    Rebuild();
    return true;
}

Rules::InventoryGrid TInventory::GridWithout(int ignoredItem) const {
    InventoryGrid grid;
    for (const auto& e : List)
        if (e.Placed() && e.ItemType != ignoredItem) grid.Occupy(e.Position(), e.Width, e.Height);
    return grid;
}

void TInventory::Rebuild() {
    Mask[0] = Mask[1] = 0;
    for (const auto& e : List) {
        if (!e.Placed()) continue;
        for (int r = e.Row; r < e.Row + e.Height; ++r)
            for (int c = e.Column; c < e.Column + e.Width; ++c) {
                const int bit = r * InventoryGrid::kColumns + c;
                // Each word holds 28 cells, which is two rows of 14. For example, row 2, column 3
                // is bit 31: word 1, bit 3.
                Mask[bit / 28] |= uint32_t{1} << (bit % 28);
            }
    }
    InventoryChanged.Emit();
}
