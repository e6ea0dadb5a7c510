/*
 * Reads and writes the bodies of the trade messages on a bit stream. Each Read fills its fields
 * from the stream in order and returns false if any read ran past the end of the body. Each Write
 * emits the same fields in the same order and then pads to a byte. Some fields exist only for
 * certain actions or update kinds, so the Read and Write of a message must test the same condition
 * before touching them.
 */
#include "protocol/trade_messages.h"

#include "protocol/encodings.h"

#include <algorithm>

namespace Protocol {
namespace Client {

bool TradeRequest::Read(TBitStream& stream) {
    Mode = static_cast<TradeRequestMode>(stream.ReadBits(kTradeModeBits));
    Name = ReadName(stream);
    return !stream.ReadPastEnd();
}

void TradeRequest::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint32_t>(Mode), kTradeModeBits);
    WriteName(stream, Name);
    stream.PadToByte();
}

bool TradeAction::Read(TBitStream& stream) {
    Action = static_cast<TradeActionKind>(stream.ReadBits(kTradeActionBits));
    // Cleared first so an action without an item leaves no stale Item or Amount from an earlier
    // read.
    Item = 0;
    Amount = 0;
    if (CarriesItem()) {
        Item = ReadItemId(stream);
        Amount = stream.ReadBits(kTradeAmountBits);
    }
    return !stream.ReadPastEnd();
}

void TradeAction::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint32_t>(Action), kTradeActionBits);
    if (CarriesItem()) {
        WriteItemId(stream, Item);
        // Amount is a uint32_t but the field holds 31 bits, so a value above 2^31 - 1 is written
        // as the field's maximum and never cut to its low bits.
        WriteSaturated(stream, Amount, kTradeAmountBits);
    }
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool TradeRequestOrStart::Read(TBitStream& stream) {
    Mode = static_cast<TradeOpening>(stream.ReadBits(kTradeModeBits));
    Name = ReadName(stream);
    return !stream.ReadPastEnd();
}

void TradeRequestOrStart::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint32_t>(Mode), kTradeModeBits);
    WriteName(stream, Name);
    stream.PadToByte();
}

namespace {

bool ReadOffer(TBitStream& stream, std::vector<ItemEntry>& items) {
    // The 8-bit count, up to 255, is read first and decides how many entries follow.
    items = ReadItemEntries(stream, stream.ReadBits(kTradeItemCountBits), kTradeAmountBits);
    return !stream.ReadPastEnd();
}

void WriteOffer(TBitStream& stream, const std::vector<ItemEntry>& items) {
    // A list longer than kMaxTradeItems is cut, and the same count goes into the count field and
    // to WriteItemEntries, so the reader meets exactly as many entries as the count announces.
    const size_t count = std::min(items.size(), kMaxTradeItems);
    stream.WriteBits(static_cast<uint32_t>(count), kTradeItemCountBits);
    WriteItemEntries(stream, items, count, kTradeAmountBits);
}

}  // namespace

bool TradeUpdate::Read(TBitStream& stream) {
    Kind = static_cast<TradeUpdateKind>(stream.ReadBits(kTradeActionBits));
    PartnerItems.clear();
    OwnItems.clear();
    // Reset so fields the kind does not carry compare equal to their defaults.
    OwnSide = Trading = false;
    if (Kind == TradeUpdateKind::Offers) {
        // The partner's offer comes before the own one, and a short first offer stops the read
        // there.
        if (!ReadOffer(stream, PartnerItems) || !ReadOffer(stream, OwnItems)) return false;
    } else if (Kind == TradeUpdateKind::Agreement) {
        OwnSide = stream.ReadBool();
        Trading = stream.ReadBool();
    }
    return !stream.ReadPastEnd();
}

void TradeUpdate::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint32_t>(Kind), kTradeActionBits);
    if (Kind == TradeUpdateKind::Offers) {
        WriteOffer(stream, PartnerItems);
        WriteOffer(stream, OwnItems);
    } else if (Kind == TradeUpdateKind::Agreement) {
        stream.WriteBool(OwnSide);
        stream.WriteBool(Trading);
    }
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
