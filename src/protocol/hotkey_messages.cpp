/*
 * Encodes the hotkey assignment as slot bits, an assigned flag, and the item id only when the flag
 * is set; Read returns false if the body ran short.
 */
#include "protocol/hotkey_messages.h"

namespace Protocol::Client {

bool HotkeyAssignment::Read(TBitStream& stream) {
    Slot = static_cast<uint8_t>(stream.ReadBits(kSlotBits));
    const bool assigned = stream.ReadBool();
    // An unassigned slot reads back as kNoneItem, which Write sends as a clearing.
    Item = assigned ? static_cast<uint16_t>(stream.ReadBits(kItemIdBits)) : kNoneItem;
    return !stream.ReadPastEnd();
}

void HotkeyAssignment::Write(TBitStream& stream) const {
    stream.WriteBits(Slot, kSlotBits);
    const bool assigned = Item != kNoneItem;
    stream.WriteBool(assigned);
    if (assigned) stream.WriteBits(Item, kItemIdBits);
    stream.PadToByte();
}

}  // namespace Protocol::Client
