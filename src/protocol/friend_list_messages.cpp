/*
 * Reads and writes the friend and ignore list messages bit by bit. Each Read overwrites or clears
 * its fields and returns false once the stream was read past its end. Each Write pads to a byte
 * boundary. A field that depends on another (Name or Index on Add, Names on Changed, Online on
 * CarriesOnline) is read and written under the same condition, so both ends stay aligned.
 */
#include "protocol/friend_list_messages.h"

#include "library/TAssert.h"
#include "protocol/encodings.h"

#include <algorithm>

namespace Protocol {
namespace Client {

bool ChangeFriendOrIgnoreList::Read(TBitStream& stream) {
    Kind = static_cast<uint8_t>(stream.ReadBits(kListKindBits));
    Checksum = stream.ReadBits(32);
    Add = stream.ReadBool();
    // Add chooses whether Name or Index is on the wire. The other is reset, so a reused object
    // compares equal after a round trip.
    Name = Add ? ReadName(stream) : std::string();
    Index = Add ? 0 : static_cast<uint16_t>(stream.ReadBits(kListIndexBits));
    return !stream.ReadPastEnd();
}

void ChangeFriendOrIgnoreList::Write(TBitStream& stream) const {
    stream.WriteBits(Kind, kListKindBits);
    stream.WriteBits(Checksum, 32);
    stream.WriteBool(Add);
    if (Add)
        WriteName(stream, Name);
    else
        stream.WriteBits(Index, kListIndexBits);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool FriendOrIgnoreList::Read(TBitStream& stream) {
    Kind = static_cast<uint8_t>(stream.ReadBits(kListKindBits));
    Changed = static_cast<uint8_t>(stream.ReadBits(kChangedBits));
    Names.clear();
    // Any value other than kChanged means no names follow, and Names stays empty.
    if (Changed == kChanged) {
        const uint32_t count = stream.ReadBits(kListNameCountBits);
        // The loop stops once the stream is exhausted, so a large count in a short body adds at
        // most one name past the end before the read fails.
        for (uint32_t i = 0; i < count && !stream.ReadPastEnd(); ++i)
            Names.push_back(ReadName(stream));
    }
    return !stream.ReadPastEnd();
}

void FriendOrIgnoreList::Write(TBitStream& stream) const {
    stream.WriteBits(Kind, kListKindBits);
    stream.WriteBits(Changed, kChangedBits);
    if (Changed == kChanged) {
        // Capped at kMaxListNames so the count fits its 16 bits; names beyond it are not written.
        const size_t count = std::min(Names.size(), kMaxListNames);
        stream.WriteBits(static_cast<uint32_t>(count), kListNameCountBits);
        for (size_t i = 0; i < count; ++i) WriteName(stream, Names[i]);
    }
    stream.PadToByte();
}

bool ListWithOnlineStates::Read(TBitStream& stream, const CachedListSizes& sizes) {
    Kind = static_cast<uint8_t>(stream.ReadBits(kListKindBits));
    // The count is not on the wire: with 3 cached friends, a friend-list message holds exactly 3
    // bits after the kind.
    const uint32_t count = sizes.Of(Kind);
    Online.clear();
    for (uint32_t i = 0; i < count && !stream.ReadPastEnd(); ++i)
        Online.push_back(stream.ReadBool());
    return !stream.ReadPastEnd();
}

void ListWithOnlineStates::Write(TBitStream& stream, const CachedListSizes& sizes) const {
    // Read takes its bit count from the same sizes, so a different number of states would shift
    // every later bit.
    TARN_ASSERT(Online.size() == sizes.Of(Kind), "Online.size()==cached names",
                "friend_list_messages");
    stream.WriteBits(Kind, kListKindBits);
    for (bool online : Online) stream.WriteBool(online);
    stream.PadToByte();
}

bool FriendListChangeAnswer::Read(TBitStream& stream) {
    Kind = static_cast<uint8_t>(stream.ReadBits(kListKindBits));
    Action = static_cast<uint8_t>(stream.ReadBits(kActionBits));
    Result = static_cast<FriendListChange>(stream.ReadBits(kResultBits));
    // The online bit is read only for an add that was done; otherwise Online becomes false without
    // consuming a bit.
    Online = CarriesOnline() && stream.ReadBool();
    return !stream.ReadPastEnd();
}

void FriendListChangeAnswer::Write(TBitStream& stream) const {
    stream.WriteBits(Kind, kListKindBits);
    stream.WriteBits(Action, kActionBits);
    stream.WriteBits(static_cast<uint8_t>(Result), kResultBits);
    if (CarriesOnline()) stream.WriteBool(Online);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
