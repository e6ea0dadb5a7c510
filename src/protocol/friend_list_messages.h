#pragma once
// Friend and ignore lists: adding and removing a name, and the server's list contents, online
// states and answers. The client caches each list and names it by a checksum, so the server sends
// the names only when they changed and then one online bit per cached name.
//
// Kinds are 4 bits: 0 the friend list; the server's messages count any other kind as the ignore
// list, the client's requests use 1.

#include "protocol/chat_messages.h"
#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

inline constexpr int kListKindBits = Client::ShowFriendOrIgnoreList::kKindBits;
inline constexpr uint8_t kFriendList = Client::ShowFriendOrIgnoreList::kFriends;
inline constexpr uint8_t kIgnoreList = Client::ShowFriendOrIgnoreList::kIgnored;
/// A name's index in the cached list.
inline constexpr int kListIndexBits = 16;
inline constexpr int kListNameCountBits = 16;
inline constexpr size_t kMaxListNames = (size_t{1} << kListNameCountBits) - 1;

namespace Client {

/// Client message 23, add or remove a name:
///   kind      4 bits
///   checksum  32 bits  of the cached list; all ones from the player menu, which has none
///   add       1 bit
///   add:      the Name
///   remove:   the name's index in the cached list, 16 bits
struct ChangeFriendOrIgnoreList {
    static constexpr ClientType kType = ClientType::ChangeFriendOrIgnoreList;
    static constexpr uint32_t kUnknownChecksum = 0xFFFFFFFFu;
    uint8_t Kind = kFriendList;
    uint32_t Checksum = 0;
    bool Add = false;
    std::string Name;    ///< add only
    uint16_t Index = 0;  ///< remove only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ChangeFriendOrIgnoreList&) const = default;
};

}  // namespace Client

namespace Server {

/// How many names the client holds in each cached list of the player: message 39 carries one bit
/// per name of the list it names. A list not cached counts 0.
struct CachedListSizes {
    uint32_t Friends = 0;
    uint32_t Ignored = 0;

    uint32_t Of(uint8_t kind) const { return kind == kFriendList ? Friends : Ignored; }
    bool operator==(const CachedListSizes&) const = default;
};

/// Server message 38, list contents:
///   kind      4 bits
///   changed   4 bits   1: the names follow and replace the cached list
///   changed:  count 16 bits, then each Name
/// A count beyond the body fails the read.
struct FriendOrIgnoreList {
    static constexpr ServerType kType = ServerType::FriendOrIgnoreList;
    static constexpr int kChangedBits = 4;
    static constexpr uint8_t kChanged = 1;
    uint8_t Kind = kFriendList;
    uint8_t Changed = 0;
    std::vector<std::string> Names;  ///< only when Changed is 1; at most kMaxListNames are written

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const FriendOrIgnoreList&) const = default;
};

/// Server message 39, list with online states: kind 4 bits; then one bit per name of that cached
/// list, in cache order (1 online). Its length follows the client's cache, so both ends pass the
/// list sizes; writing a different number of states is a programming error.
struct ListWithOnlineStates {
    static constexpr ServerType kType = ServerType::ListWithOnlineStates;
    uint8_t Kind = kFriendList;
    std::vector<bool> Online;

    bool Read(TBitStream& stream, const CachedListSizes& sizes);
    void Write(TBitStream& stream, const CachedListSizes& sizes) const;
    bool operator==(const ListWithOnlineStates&) const = default;
};

/// The results of message 40. A removal fails with any code but Done.
enum class FriendListChange : uint8_t {
    Done = 0,
    NoSuchPlayer = 1,
    AlreadyListed = 2,
    Refused = 3
};

/// Server message 40, the answer to 23:
///   kind     4 bits
///   action   4 bits   1 add, 0 remove
///   result   4 bits   FriendListChange
///   online   1 bit    only for an add that was done
struct FriendListChangeAnswer {
    static constexpr ServerType kType = ServerType::FriendListChangeAnswer;
    static constexpr int kActionBits = 4;
    static constexpr int kResultBits = 4;
    enum : uint8_t { kRemove = 0, kAdd = 1 };
    uint8_t Kind = kFriendList;
    uint8_t Action = kAdd;
    FriendListChange Result = FriendListChange::Done;
    bool Online = false;  ///< an add that was done only

    bool CarriesOnline() const { return Action == kAdd && Result == FriendListChange::Done; }
    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const FriendListChangeAnswer&) const = default;
};

}  // namespace Server
}  // namespace Protocol
