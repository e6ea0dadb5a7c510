#pragma once
// Lockers (the player's bank of items) and chests on the map: storing and taking, the contents the
// server shows, and its results and refusals.

#include "protocol/inventory_messages.h"
#include "protocol/item_entries.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Protocol {

inline constexpr int kContainerIdBits = 16;
/// Amounts stored in a locker or a chest, and the locker's contents.
inline constexpr EscalatingWidths kStoredAmountWidths{7, 16, 31};

/// A container id (16 bits).
///   client 48  chest window closed
///   server 77  chest closed
template <typename TypeEnum, TypeEnum Type>
struct ContainerIdMessage {
    static constexpr TypeEnum kType = Type;
    uint16_t ContainerId = 0;

    bool Read(TBitStream& stream) {
        ContainerId = static_cast<uint16_t>(stream.ReadBits(kContainerIdBits));
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        stream.WriteBits(ContainerId, kContainerIdBits);
        stream.PadToByte();
    }
    bool operator==(const ContainerIdMessage&) const = default;
};

namespace Client {

/// Client message 46, locker store or take:
///   store    1 bit    1 store, 0 take
///   store:   item 10 bits; amount escalating (7, 16, 31)
///   take:    index of the entry in the locker's list, escalating (7, 8)
struct Locker {
    static constexpr ClientType kType = ClientType::Locker;
    static constexpr EscalatingWidths kIndexWidths{7, 8};
    bool Store = false;
    uint16_t Item = 0;    ///< store only
    uint32_t Amount = 0;  ///< store only
    uint32_t Index = 0;   ///< take only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Locker&) const = default;
};

/// Client message 48, chest window closed: container id 16 bits.
using ChestClosed = ContainerIdMessage<ClientType, ClientType::ChestClosed>;

/// Client message 49, chest store or take:
///   store          1 bit    1 store, 0 take
///   container id   16 bits
///   store:         item 10 bits; amount escalating (7, 16, 31)
///   take:          row 4 bits (0..4 are shown)
struct Chest {
    static constexpr ClientType kType = ClientType::Chest;
    static constexpr int kRowBits = 4;
    bool Store = false;
    uint16_t ContainerId = 0;
    uint16_t Item = 0;    ///< store only
    uint32_t Amount = 0;  ///< store only
    uint8_t Row = 0;      ///< take only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Chest&) const = default;
};

}  // namespace Client

namespace Server {

/// Server message 70, locker opened:
///   capacity   8 bits   entries the locker may hold
///   count      8 bits
///   entries    per entry: item 10 bits, amount escalating (7, 16, 31)
/// At most 255 entries are written.
struct LockerOpened {
    static constexpr ServerType kType = ServerType::LockerOpened;
    static constexpr int kCapacityBits = 8;
    static constexpr int kCountBits = 8;
    static constexpr size_t kMaxEntries = FieldMax(kCountBits);
    uint8_t Capacity = 0;
    std::vector<ItemEntry> Entries;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const LockerOpened&) const = default;
};

/// Server messages 71 (chest contents: fill the chest window, opening it if need be) and 76 (chest
/// contents changed: refill the open one):
///   container id   16 bits
///   count          4 bits
///   entries        per entry: item 10 bits, amount escalating (6, 16, 31)
/// At most 15 entries are written; the window shows the first five.
template <ServerType Type>
struct ChestContentsMessage {
    static constexpr ServerType kType = Type;
    static constexpr int kCountBits = 4;
    static constexpr size_t kMaxEntries = FieldMax(kCountBits);
    static constexpr EscalatingWidths kAmountWidths{6, 16, 31};
    uint16_t ContainerId = 0;
    std::vector<ItemEntry> Entries;

    bool Read(TBitStream& stream) {
        ContainerId = static_cast<uint16_t>(stream.ReadBits(kContainerIdBits));
        Entries = ReadItemEntries(stream, stream.ReadBits(kCountBits), kAmountWidths);
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        const size_t count = std::min(Entries.size(), kMaxEntries);
        stream.WriteBits(ContainerId, kContainerIdBits);
        stream.WriteBits(static_cast<uint32_t>(count), kCountBits);
        WriteItemEntries(stream, Entries, count, kAmountWidths);
        stream.PadToByte();
    }
    bool operator==(const ChestContentsMessage&) const = default;
};

using ChestContents = ChestContentsMessage<ServerType::ChestContents>;
using ChestContentsChanged = ChestContentsMessage<ServerType::ChestContentsChanged>;

/// Message 72.
enum class LockerOutcome : uint8_t {
    Done = 0,
    NoSpace = 1,
    TooHeavy = 2,
    CannotRetrieve = 3,
    NoGold = 4,
    CannotStore = 5,
    Full = 6,
    TooManyOfItem = 7
};

/// Server message 72, locker result:
///   result   4 bits   LockerOutcome
///   Done:    stored 1 bit; stored: item 10 bits, amount escalating (7, 16, 31) (added to that
///            item's entry); taken: index 8 bits (the entry removed)
struct LockerResult {
    static constexpr ServerType kType = ServerType::LockerResult;
    static constexpr int kResultBits = 4;
    static constexpr int kIndexBits = 8;
    uint8_t Result = 0;
    bool Stored = false;  ///< Done only
    uint16_t Item = 0;    ///< Done and stored only
    uint32_t Amount = 0;  ///< Done and stored only
    uint8_t Index = 0;    ///< Done and taken only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const LockerResult&) const = default;
};

/// Server message 77, chest closed: container id 16 bits; the chest window showing it closes.
using ChestClosed = ContainerIdMessage<ServerType, ServerType::ChestClosed>;

/// Message 78; None shows nothing.
enum class ChestRefusalReason : uint8_t {
    None = 0,
    NoSpace = 1,
    TooHeavy = 2,
    CannotRetrieve = 3,
    CannotStore = 4,
    Full = 5,
    TooManyOfItem = 6
};

/// Server message 78, chest refusal: reason 4 bits (ChestRefusalReason).
using ChestRefusal = CodeMessage<ServerType::ChestRefusal, 4>;

}  // namespace Server
}  // namespace Protocol
