#pragma once
// Inventory and equipment: the player's requests to drop, move, junk, use, equip and unequip
// items and to see a paperdoll, and the server's confirmations, refusals and gifts.
//
// Item ids travel in W(715) = 10 bits and may reach 1023; amounts in 24 bits; paperdoll slots in
// 4 bits and may reach 15. The consumer checks each against its tables.

#include "protocol/content_widths.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "protocol/world_widths.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace Protocol {

inline constexpr int kItemAmountBits = 24;
inline constexpr uint32_t kMaxItemAmount = (1u << kItemAmountBits) - 1;
/// A cell of the 14 x 4 inventory grid: row x 14 + column + 1 (1..56); 0 is no cell.
inline constexpr int kCellPositionBits = 6;
inline constexpr int kPaperdollSlotBits = 4;

/// An item id (10 bits) and an amount (24 bits; writers saturate at 2^24 - 1).
///   client 13  junk item
///   server 19  your drop happened, 20 you picked something up, 21 your junk happened,
///          41  item given, 42 item taken
template <typename TypeEnum, TypeEnum Type>
struct ItemAmountMessage {
    static constexpr TypeEnum kType = Type;
    uint16_t Item = 0;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream) {
        Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
        Amount = stream.ReadBits(kItemAmountBits);
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        stream.WriteBits(Item, kItemIdBits);
        stream.WriteBits(std::min(Amount, kMaxItemAmount), kItemAmountBits);
        stream.PadToByte();
    }
    bool operator==(const ItemAmountMessage&) const = default;
};

/// An item id (10 bits) and a paperdoll slot (4 bits, 0..14 in use).
///   client 20  unequip, 21 equip
///   server 34  equipped
template <typename TypeEnum, TypeEnum Type>
struct ItemSlotMessage {
    static constexpr TypeEnum kType = Type;
    uint16_t Item = 0;
    uint8_t Slot = 0;

    bool Read(TBitStream& stream) {
        Item = static_cast<uint16_t>(stream.ReadBits(kItemIdBits));
        Slot = static_cast<uint8_t>(stream.ReadBits(kPaperdollSlotBits));
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        stream.WriteBits(Item, kItemIdBits);
        stream.WriteBits(Slot, kPaperdollSlotBits);
        stream.PadToByte();
    }
    bool operator==(const ItemSlotMessage&) const = default;
};

namespace Client {

/// Client message 10, drop on the map: map number 10 bits; x 10 bits; y 10 bits; item 10 bits;
/// amount 24 bits.
struct DropItem {
    static constexpr ClientType kType = ClientType::DropItem;
    uint16_t MapNumber = 0;
    uint16_t X = 0, Y = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const DropItem&) const = default;
};

/// Client message 11, move a stack in the grid: item 10 bits; new cell position 6 bits.
struct MoveInventoryItem {
    static constexpr ClientType kType = ClientType::MoveInventoryItem;
    uint16_t Item = 0;
    uint8_t Position = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MoveInventoryItem&) const = default;
};

/// Client message 13, junk: item 10 bits; amount 24 bits.
using JunkItem = ItemAmountMessage<ClientType, ClientType::JunkItem>;
/// Client message 20, unequip: item 10 bits; the slot it is worn in, 4 bits.
using Unequip = ItemSlotMessage<ClientType, ClientType::Unequip>;
/// Client message 21, equip: item 10 bits; the slot to wear it in, 4 bits.
using Equip = ItemSlotMessage<ClientType, ClientType::Equip>;

/// Client message 25, use an item: item 10 bits.
struct UseItem {
    static constexpr ClientType kType = ClientType::UseItem;
    uint16_t Item = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const UseItem&) const = default;
};

/// Client message 29, show a character's paperdoll: the character's Name.
struct ShowPaperdoll {
    static constexpr ClientType kType = ClientType::ShowPaperdoll;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ShowPaperdoll&) const = default;
};

}  // namespace Client

namespace Server {

using DropHappened = ItemAmountMessage<ServerType, ServerType::DropHappened>;
using PickedUp = ItemAmountMessage<ServerType, ServerType::PickedUp>;
using JunkHappened = ItemAmountMessage<ServerType, ServerType::JunkHappened>;
using ItemGiven = ItemAmountMessage<ServerType, ServerType::ItemGiven>;
using ItemTaken = ItemAmountMessage<ServerType, ServerType::ItemTaken>;
using Equipped = ItemSlotMessage<ServerType, ServerType::Equipped>;

/// The reasons of the item refusals, as both ends name them; `Code` gives the number on the wire.
/// Message 22: above 1 the client shows "cannot be dropped".
enum class DropRefusal : uint8_t { OutOfRange = 0, NotAllowed = 1, NoRoom = 2 };
/// Message 23: above 3 the client shows "cannot pick up".
enum class PickUpRefusal : uint8_t {
    OutOfReach = 0,
    Protected = 1,
    NoSpace = 2,
    TooHeavy = 3,
    Refused = 4
};
/// Message 36.
enum class EquipRefusal : uint8_t {
    SlotTaken = 0,
    WrongGender = 1,
    LevelTooLow = 2,
    NotPossible = 3,
    WrongClass = 4
};
/// Message 37.
enum class UnequipRefusal : uint8_t { NoSpace = 0, Cursed = 1, NotPossible = 2 };
template <typename Reason>
constexpr uint8_t Code(Reason reason) {
    return static_cast<uint8_t>(reason);
}

/// Server message 22, drop refused: reason 8 bits (DropRefusal).
using DropRefused = CodeMessage<ServerType::DropRefused, 8>;
/// Server message 36, equip refused: reason 4 bits (EquipRefusal).
using EquipRefused = CodeMessage<ServerType::EquipRefused, 4>;
/// Server message 37, unequip refused: reason 4 bits (UnequipRefusal).
using UnequipRefused = CodeMessage<ServerType::UnequipRefused, 4>;

/// Server message 23, pick-up refused:
///   reason   3 bits   PickUpRefusal
///   owner    W(L+1)   reason 1 only: the object number of the protecting character, 0 none
/// The owner may lie beyond the awareness list or name something other than a character: the
/// consumer then shows the text without a name, so Read does not refuse it.
struct PickUpRefused {
    static constexpr ServerType kType = ServerType::PickUpRefused;
    static constexpr int kReasonBits = 3;
    uint8_t Reason = 0;
    uint32_t Owner = 0;  ///< reason 1 only

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const PickUpRefused&) const = default;
};

/// Server message 35, unequipped: item 10 bits; slot 4 bits; back in the inventory 1 bit.
struct Unequipped {
    static constexpr ServerType kType = ServerType::Unequipped;
    uint16_t Item = 0;
    uint8_t Slot = 0;
    bool BackToInventory = false;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Unequipped&) const = default;
};

/// Server message 51, paperdoll of a character:
///   name      Name
///   female    1 bit
///   texts     seven Text(n), n = 5, 5, 4, 5, 5, 5, 5 (the third is the partner)
///   equipped  fifteen ordinals (0 = empty), each of its slot's class and width, in the slot
///             order 13 (armour of the gender's class), 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 12, 11, 14,
///             10
/// Ordinals may exceed their class list (up to the field's capacity); the consumer checks them.
struct Paperdoll {
    static constexpr ServerType kType = ServerType::Paperdoll;
    static constexpr std::array<int, 7> kTextLengthBits = {5, 5, 4, 5, 5, 5, 5};
    static constexpr std::array<uint8_t, kPaperdollSlotCount> kWireSlotOrder = {
        13, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 12, 11, 14, 10};

    std::string Name;
    bool Female = false;
    std::array<std::string, kTextLengthBits.size()> Texts;  ///< cut to their fields when written
    std::array<uint8_t, kPaperdollSlotCount> Ordinals{};    ///< by paperdoll slot

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Paperdoll&) const = default;
};

/// Server message 74, item dropped by an NPC or a player:
///   item        10 bits
///   amount      escalating integer (3, 12, 31); writers saturate
///   by an NPC   1 bit   0: by a player
///   sound       1 bit
///   your drop   1 bit
struct ItemDropped {
    static constexpr ServerType kType = ServerType::ItemDropped;
    static constexpr int kAmountBits1 = 3, kAmountBits2 = 12, kAmountBits3 = 31;
    static constexpr uint32_t kMaxAmount =
        static_cast<uint32_t>(EscalatingMax({kAmountBits1, kAmountBits2, kAmountBits3}));
    uint16_t Item = 0;
    uint32_t Amount = 0;
    bool ByNPC = false;
    bool Sound = false;
    bool YourDrop = false;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ItemDropped&) const = default;
};

}  // namespace Server
}  // namespace Protocol
