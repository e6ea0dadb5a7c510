#pragma once
// Pieces the item-exchange messages (trade, shops, lockers, chests, market) share: escalating
// integers described once by their widths, an item with an amount, and reading a counted list.

#include "library/TBitStream.h"
#include "protocol/content_widths.h"
#include "protocol/encodings.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Protocol {

/// The widths of an escalating integer (unused widths 0). Writers saturate at Max(), since a
/// larger value would end in a last field of all ones, which reads back as 0.
struct EscalatingWidths {
    int W1 = 0, W2 = 0, W3 = 0;

    constexpr uint32_t Max() const { return static_cast<uint32_t>(EscalatingMax({W1, W2, W3})); }
    uint32_t Read(TBitStream& stream) const { return stream.ReadEscalating(W1, W2, W3); }
    void Write(TBitStream& stream, uint32_t value) const {
        stream.WriteEscalating(std::min(value, Max()), W1, W2, W3);
    }
};

/// The largest value of a plain field of this width.
constexpr uint32_t FieldMax(int bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << bits) - 1;
}

/// Writes value in bits, saturated at the field's largest value.
inline void WriteSaturated(TBitStream& stream, uint32_t value, int bits) {
    stream.WriteBits(std::min(value, FieldMax(bits)), bits);
}

inline uint16_t ReadItemId(TBitStream& stream) {
    return static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
}
inline void WriteItemId(TBitStream& stream, uint16_t item) { stream.WriteBits(item, kItemIdBits); }

/// An item id (10 bits on the wire, may reach 1023) and its amount, whose encoding each message
/// states.
struct ItemEntry {
    uint16_t Item = 0;
    uint32_t Amount = 0;
    bool operator==(const ItemEntry&) const = default;
};

/// Reads count entries into list; stops at the first entry that runs past the body, so a count
/// larger than the body never allocates beyond it. True when all count entries were there.
template <typename Entry, typename ReadEntry>
bool ReadEntries(TBitStream& stream, uint32_t count, std::vector<Entry>& list,
                 ReadEntry readEntry) {
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        Entry entry = readEntry(stream);
        if (stream.ReadPastEnd()) return false;
        list.push_back(std::move(entry));
    }
    return true;
}

/// Items with amounts, each as the item id then the amount in amountBits plain bits.
std::vector<ItemEntry> ReadItemEntries(TBitStream& stream, uint32_t count, int amountBits);
void WriteItemEntries(TBitStream& stream, const std::vector<ItemEntry>& entries, size_t count,
                      int amountBits);
/// Items with amounts, each as the item id then the amount as an escalating integer.
std::vector<ItemEntry> ReadItemEntries(TBitStream& stream, uint32_t count, EscalatingWidths amount);
void WriteItemEntries(TBitStream& stream, const std::vector<ItemEntry>& entries, size_t count,
                      EscalatingWidths amount);

}  // namespace Protocol
