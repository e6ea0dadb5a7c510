#pragma once
// The order of a locker's entries, which the server's list and the client's must share: every
// take names an entry by its index. A store grows the first entry holding the item, else appends
// one at the end; a take removes the whole entry and the later ones move down one.

#include "protocol/item_entries.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Rules {

using LockerEntries = std::vector<Protocol::ItemEntry>;

/// The index of the entry a store of the item grows, or entries.size() for a new one.
inline size_t StoreIndex(const LockerEntries& entries, uint16_t item) {
    size_t i = 0;
    while (i < entries.size() && entries[i].Item != item) ++i;
    return i;
}

/// The amount the item's entry holds after a store of amount (amount itself for a new entry).
inline uint64_t AmountAfterStore(const LockerEntries& entries, uint16_t item, uint32_t amount) {
    const size_t i = StoreIndex(entries, item);
    return (i < entries.size() ? entries[i].Amount : 0) + uint64_t{amount};
}

/// Stores: the caller has checked the entry's amount and the capacity.
inline void StoreEntry(LockerEntries& entries, uint16_t item, uint32_t amount) {
    const size_t i = StoreIndex(entries, item);
    if (i < entries.size())
        entries[i].Amount += amount;
    else
        entries.push_back({item, amount});
}

/// Takes the entry at index, which the caller has checked lies in the list.
inline void TakeEntry(LockerEntries& entries, size_t index) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace Rules
