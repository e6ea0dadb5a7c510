/*
 * Reads and writes the locker and chest messages whose layout branches on a flag or a result code.
 * A leading bool or result decides which fields follow, so Read first clears the fields of the
 * branch not taken. Entry lists send their count before the entries, and writers clamp the count
 * so it fits its field.
 */
#include "protocol/storage_messages.h"

namespace Protocol {
namespace Client {

bool Locker::Read(TBitStream& stream) {
    Store = stream.ReadBool();
    // Fields of the branch not taken are cleared so that, say, a store request leaves Index at 0
    // and compares equal to what was written.
    Item = 0;
    Amount = Index = 0;
    if (Store) {
        Item = ReadItemId(stream);
        Amount = kStoredAmountWidths.Read(stream);
    } else {
        Index = kIndexWidths.Read(stream);
    }
    return !stream.ReadPastEnd();
}

void Locker::Write(TBitStream& stream) const {
    stream.WriteBool(Store);
    if (Store) {
        WriteItemId(stream, Item);
        kStoredAmountWidths.Write(stream, Amount);
    } else {
        kIndexWidths.Write(stream, Index);
    }
    stream.PadToByte();
}

bool Chest::Read(TBitStream& stream) {
    Store = stream.ReadBool();
    // Unlike Locker, the container id comes before the branch and is sent for both store and take.
    ContainerId = static_cast<uint16_t>(stream.ReadBits(kContainerIdBits));
    Item = 0;
    Amount = 0;
    Row = 0;
    if (Store) {
        Item = ReadItemId(stream);
        Amount = kStoredAmountWidths.Read(stream);
    } else {
        Row = static_cast<uint8_t>(stream.ReadBits(kRowBits));
    }
    return !stream.ReadPastEnd();
}

void Chest::Write(TBitStream& stream) const {
    stream.WriteBool(Store);
    stream.WriteBits(ContainerId, kContainerIdBits);
    if (Store) {
        WriteItemId(stream, Item);
        kStoredAmountWidths.Write(stream, Amount);
    } else {
        stream.WriteBits(Row, kRowBits);
    }
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool LockerOpened::Read(TBitStream& stream) {
    Capacity = static_cast<uint8_t>(stream.ReadBits(kCapacityBits));
    // The 8-bit count is read first and tells ReadItemEntries how many entries follow.
    Entries = ReadItemEntries(stream, stream.ReadBits(kCountBits), kStoredAmountWidths);
    return !stream.ReadPastEnd();
}

void LockerOpened::Write(TBitStream& stream) const {
    // The count is clamped to kMaxEntries (255) so the count field and the entries written agree;
    // a locker with 300 entries sends count 255.
    const size_t count = std::min(Entries.size(), kMaxEntries);
    stream.WriteBits(Capacity, kCapacityBits);
    stream.WriteBits(static_cast<uint32_t>(count), kCountBits);
    WriteItemEntries(stream, Entries, count, kStoredAmountWidths);
    stream.PadToByte();
}

bool LockerResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kResultBits));
    Stored = false;
    Item = 0;
    Amount = 0;
    Index = 0;
    // Only a Done result carries the stored flag and its fields; every other outcome is the 4-bit
    // code alone.
    if (Result == Code(LockerOutcome::Done)) {
        Stored = stream.ReadBool();
        if (Stored) {
            Item = ReadItemId(stream);
            Amount = kStoredAmountWidths.Read(stream);
        } else {
            // The taken index here is a fixed 8 bits, not the escalating (7, 8) index of the
            // client's Locker request.
            Index = static_cast<uint8_t>(stream.ReadBits(kIndexBits));
        }
    }
    return !stream.ReadPastEnd();
}

void LockerResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kResultBits);
    if (Result == Code(LockerOutcome::Done)) {
        stream.WriteBool(Stored);
        if (Stored) {
            WriteItemId(stream, Item);
            kStoredAmountWidths.Write(stream, Amount);
        } else {
            stream.WriteBits(Index, kIndexBits);
        }
    }
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
