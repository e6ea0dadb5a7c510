/*
 * Rules on a chest's entry list and a character record, with no store access. AddToChest and
 * TakeFromChest change the list only when the whole change fits. CheckTake and CheckStore pick a
 * refusal before any store commit. CheckStore runs AddToChest on a copy, so the caller's later
 * real add matches what was checked.
 */
#include "server/game/chests/ChestRules.h"

#include "content/Content.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"

#include <algorithm>

namespace TarnelServer {

namespace {

constexpr uint64_t kMaxStack = Rules::InventoryGrid::kMaxStack;
constexpr uint16_t kGold = 0;
constexpr uint8_t kCategoryNone = 0;

TChestEntries::iterator EntryOf(TChestEntries& entries, uint16_t item) {
    return std::find_if(entries.begin(), entries.end(),
                        [item](const auto& e) { return e.Item == item; });
}

}  // namespace

bool AddToChest(TChestEntries& entries, uint16_t item, uint32_t amount, size_t capacity) {
    if (amount == 0) return false;
    if (auto it = EntryOf(entries, item); it != entries.end()) {
        // The sum is taken in 64 bits so that two 32-bit amounts cannot wrap around below the cap.
        if (uint64_t{it->Amount} + amount > kMaxStack) return false;
        it->Amount += amount;
        return true;
    }
    // Merging into an existing entry needs no slot; only a new entry counts against capacity.
    if (entries.size() >= capacity || amount > kMaxStack) return false;
    entries.push_back({item, amount});
    return true;
}

bool TakeFromChest(TChestEntries& entries, size_t index, uint16_t item, uint32_t amount) {
    if (amount == 0 || index >= entries.size()) return false;
    Protocol::ItemEntry& e = entries[index];
    if (e.Item != item || e.Amount < amount) return false;
    e.Amount -= amount;
    // Erasing moves every later row down by one, so the row numbers that viewers hold change.
    if (e.Amount == 0) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

TChestTake CheckTake(const TChestEntries& entries, size_t row, CharacterRecord& character) {
    TChestTake take;
    const Tarn_ItemData* data = row < entries.size() ? Content::Item(entries[row].Item) : nullptr;
    if (!data) {
        take.Refusal = TChestRefusal::CannotRetrieve;
        return take;
    }
    take.Entry = entries[row];
    const InventoryEntry* held = FindEntry(character, take.Entry.Item);
    // An item already carried goes to its existing place; otherwise it gets a free place, where 0
    // means there is none.
    take.Position = held ? held->Position : FreePlace(character, *data);
    if (take.Position == 0) {
        take.Refusal = TChestRefusal::NoSpace;
        return take;
    }
    // Weight is summed in tenths, with the chest entry weighed at its target place, and then
    // rounded to whole units before it is compared with MaxWeight.
    const uint64_t tenths = CarriedTenths(character) +
                            Rules::CarriedTenths(take.Entry.Item, take.Entry.Amount, take.Position);
    if (Rules::WholeWeight(tenths) > character.MaxWeight) {
        take.Refusal = TChestRefusal::TooHeavy;
        return take;
    }
    // This check comes last, so Entry and Position stay filled even when this refusal is set.
    if (uint64_t{held ? held->Amount : 0} + take.Entry.Amount > kMaxStack)
        take.Refusal = TChestRefusal::CannotRetrieve;
    return take;
}

std::optional<TChestRefusal> CheckStore(const TChestEntries& entries, uint16_t item,
                                        uint32_t amount, size_t capacity) {
    const Tarn_ItemData* data = Content::Item(item);
    // Gold and items without a category are never stored.
    if (item == kGold || !data || data->Category == kCategoryNone)
        return TChestRefusal::CannotStore;
    TChestEntries after = entries;
    if (AddToChest(after, item, amount, capacity)) return std::nullopt;
    const bool held = std::any_of(entries.begin(), entries.end(),
                                  [item](const auto& e) { return e.Item == item; });
    // When the dry run fails and the item is already present, its stack would pass the cap;
    // otherwise no slot was left.
    return held ? TChestRefusal::TooManyOfItem : TChestRefusal::Full;
}

}  // namespace TarnelServer
