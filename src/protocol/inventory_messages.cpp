/*
 * Reads and writes the inventory and paperdoll messages that the shared item templates do not
 * cover. Each Read returns false once the stream has read past the body's end, and each Write pads
 * to a byte. Amounts are clamped before writing, so an oversized value goes out as the field's
 * maximum. PickUpRefused needs the world widths for its owner, and Paperdoll's gender selects the
 * class, and so the width, of each equipped ordinal.
 */
#include "protocol/inventory_messages.h"

#include <algorithm>

namespace Protocol {
namespace Client {

bool DropItem::Read(TBitStream& stream) {
    MapNumber = static_cast<uint16_t>(stream.ReadBits(kMapNumberBits));
    X = static_cast<uint16_t>(stream.ReadBits(kFixedCoordinateBits));
    Y = static_cast<uint16_t>(stream.ReadBits(kFixedCoordinateBits));
    Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
    Amount = stream.ReadBits(kItemAmountBits);
    return !stream.ReadPastEnd();
}

void DropItem::Write(TBitStream& stream) const {
    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(X, kFixedCoordinateBits);
    stream.WriteBits(Y, kFixedCoordinateBits);
    stream.WriteBits(Item, kItemIdBits);
    // Saturates: 20,000,000 is sent as 16,777,215 (kMaxItemAmount), not as its low 24 bits.
    stream.WriteBits(std::min(Amount, kMaxItemAmount), kItemAmountBits);
    stream.PadToByte();
}

bool MoveInventoryItem::Read(TBitStream& stream) {
    Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
    // Six bits let values up to 63 read back as they are; only 1..56 name a grid cell.
    Position = static_cast<uint8_t>(stream.ReadBits(kCellPositionBits));
    return !stream.ReadPastEnd();
}

void MoveInventoryItem::Write(TBitStream& stream) const {
    stream.WriteBits(Item, kItemIdBits);
    stream.WriteBits(Position, kCellPositionBits);
    stream.PadToByte();
}

bool UseItem::Read(TBitStream& stream) {
    Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
    return !stream.ReadPastEnd();
}

void UseItem::Write(TBitStream& stream) const {
    stream.WriteBits(Item, kItemIdBits);
    stream.PadToByte();
}

bool ShowPaperdoll::Read(TBitStream& stream) {
    Name = ReadName(stream);
    return !stream.ReadPastEnd();
}

void ShowPaperdoll::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool PickUpRefused::Read(TBitStream& stream, const WorldWidths& widths) {
    Reason = static_cast<uint8_t>(stream.ReadBits(kReasonBits));
    // The owner follows only reason Protected; any other reason leaves Owner 0, which Write omits,
    // so a round trip compares equal.
    Owner =
        Reason == Code(PickUpRefusal::Protected) ? stream.ReadBits(widths.ObjectNumberBits()) : 0;
    return !stream.ReadPastEnd();
}

void PickUpRefused::Write(TBitStream& stream, const WorldWidths& widths) const {
    stream.WriteBits(Reason, kReasonBits);
    // The owner's width comes from the caller's WorldWidths, so both ends must use the same
    // widths.
    if (Reason == Code(PickUpRefusal::Protected))
        stream.WriteBits(Owner, widths.ObjectNumberBits());
    stream.PadToByte();
}

bool Unequipped::Read(TBitStream& stream) {
    Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
    Slot = static_cast<uint8_t>(stream.ReadBits(kPaperdollSlotBits));
    BackToInventory = stream.ReadBool();
    return !stream.ReadPastEnd();
}

void Unequipped::Write(TBitStream& stream) const {
    stream.WriteBits(Item, kItemIdBits);
    stream.WriteBits(Slot, kPaperdollSlotBits);
    stream.WriteBool(BackToInventory);
    stream.PadToByte();
}

bool Paperdoll::Read(TBitStream& stream) {
    Name = ReadName(stream);
    // Female has to be read before the ordinals, because PaperdollSlotClass uses it to pick each
    // slot's class and width.
    Female = stream.ReadBool();
    // Each text has its own length width from kTextLengthBits; the third is Text(4).
    for (size_t i = 0; i < Texts.size(); ++i) Texts[i] = ReadText(stream, kTextLengthBits[i]);
    // Ordinals arrive in wire order but are stored by slot: the first one read goes to
    // Ordinals[13], the sixth to Ordinals[0].
    for (uint8_t slot : kWireSlotOrder)
        Ordinals[slot] = ReadOrdinal(stream, PaperdollSlotClass(slot, Female));
    return !stream.ReadPastEnd();
}

void Paperdoll::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    stream.WriteBool(Female);
    for (size_t i = 0; i < Texts.size(); ++i) WriteText(stream, Texts[i], kTextLengthBits[i]);
    // Write follows the same slot order as Read, so both ends agree on which ordinal belongs to
    // which slot.
    for (uint8_t slot : kWireSlotOrder)
        WriteOrdinal(stream, PaperdollSlotClass(slot, Female), Ordinals[slot]);
    stream.PadToByte();
}

bool ItemDropped::Read(TBitStream& stream) {
    Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
    Amount = stream.ReadEscalating(kAmountBits1, kAmountBits2, kAmountBits3);
    ByNPC = stream.ReadBool();
    Sound = stream.ReadBool();
    YourDrop = stream.ReadBool();
    return !stream.ReadPastEnd();
}

void ItemDropped::Write(TBitStream& stream) const {
    stream.WriteBits(Item, kItemIdBits);
    // The amount is clamped to kMaxAmount, which is derived from the same three widths the field
    // is written with.
    stream.WriteEscalating(std::min(Amount, kMaxAmount), kAmountBits1, kAmountBits2, kAmountBits3);
    stream.WriteBool(ByNPC);
    stream.WriteBool(Sound);
    stream.WriteBool(YourDrop);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
