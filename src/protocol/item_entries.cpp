/*
 * Reads and writes runs of item entries, each an item id followed by an amount, where the amount
 * is either a plain field of fixed width or an escalating integer. The readers build on
 * ReadEntries, so they return only the entries that fit in the body. The writers put out exactly
 * count entries and no count field, which the enclosing message writes itself.
 */
#include "protocol/item_entries.h"

namespace Protocol {

std::vector<ItemEntry> ReadItemEntries(TBitStream& stream, uint32_t count, int amountBits) {
    std::vector<ItemEntry> entries;
    ReadEntries(stream, count, entries, [amountBits](TBitStream& s) {
        ItemEntry entry;
        entry.Item = ReadItemId(s);
        entry.Amount = s.ReadBits(amountBits);
        return entry;
    });
    return entries;
}

void WriteItemEntries(TBitStream& stream, const std::vector<ItemEntry>& entries, size_t count,
                      int amountBits) {
    // count must not exceed entries.size(), because entries[i] is indexed without a bounds check.
    for (size_t i = 0; i < count; ++i) {
        WriteItemId(stream, entries[i].Item);
        WriteSaturated(stream, entries[i].Amount, amountBits);
    }
}

std::vector<ItemEntry> ReadItemEntries(TBitStream& stream, uint32_t count,
                                       EscalatingWidths amount) {
    std::vector<ItemEntry> entries;
    ReadEntries(stream, count, entries, [amount](TBitStream& s) {
        ItemEntry entry;
        entry.Item = ReadItemId(s);
        entry.Amount = amount.Read(s);
        return entry;
    });
    return entries;
}

void WriteItemEntries(TBitStream& stream, const std::vector<ItemEntry>& entries, size_t count,
                      EscalatingWidths amount) {
    for (size_t i = 0; i < count; ++i) {
        WriteItemId(stream, entries[i].Item);
        amount.Write(stream, entries[i].Amount);
    }
}

}  // namespace Protocol
