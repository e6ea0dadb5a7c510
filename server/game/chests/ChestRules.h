#pragma once
// What a chest holds and what may move in or out of it, apart from the store: the same order rule
// the item ledger applies to the chest's rows (a debit shrinks the entry at its index, an emptied
// entry goes and the later ones move down; a credit grows the first entry of the item or appends
// one), and the checks of a take and a store with the refusal each one answers.

#include "protocol/item_entries.h"
#include "protocol/storage_messages.h"
#include "server/core/AccountStore.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace TarnelServer {

using TChestEntries = std::vector<Protocol::ItemEntry>;
using TChestRefusal = Protocol::Server::ChestRefusalReason;

/// A chest holds at most this many entries.
inline constexpr size_t kChestCapacity = 15;

/// Adds amount of item: to the first entry of the item, or as a new entry at the end. False (and
/// nothing changed) when the entry would pass the stack cap or a new entry does not fit.
bool AddToChest(TChestEntries& entries, uint16_t item, uint32_t amount,
                size_t capacity = kChestCapacity);
/// Takes amount of item from the entry at index; an emptied entry goes. False (nothing changed)
/// when the entry is not there, holds another item or less.
bool TakeFromChest(TChestEntries& entries, size_t index, uint16_t item, uint32_t amount);

/// A take of the whole entry at row into the character's inventory.
struct TChestTake {
    std::optional<TChestRefusal> Refusal;  ///< set: refused with it
    Protocol::ItemEntry Entry;
    uint8_t Position = 0;  ///< the inventory place it goes to
};
TChestTake CheckTake(const TChestEntries& entries, size_t row, CharacterRecord& character);

/// A store of amount of item from the character's inventory. The amount must be held (the caller
/// checked it). Set: refused with it.
std::optional<TChestRefusal> CheckStore(const TChestEntries& entries, uint16_t item,
                                        uint32_t amount, size_t capacity = kChestCapacity);

}  // namespace TarnelServer
