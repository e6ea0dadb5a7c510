#pragma once
// Chat: what the player says, and the whispers, channel lines and refusals the server relays; the
// online player list and the request for the friend or the ignore list.

#include "protocol/message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Protocol {
namespace Client {

/// Client message 9, chat text:
///   length - 1   7 bits
///   characters   8 bits each
/// The text has 1 to 128 characters on the wire (the client sends at most 124); Write cuts a
/// longer one, and an empty text is a programming error.
struct ChatText {
    static constexpr ClientType kType = ClientType::ChatText;
    static constexpr int kLengthBits = 7;
    static constexpr size_t kMaxLength = size_t{1} << kLengthBits;
    std::string Text;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ChatText&) const = default;
};

/// Client message 22, show the friend or the ignore list:
///   kind      4 bits   0 friend list, 1 ignore list
///   checksum  32 bits  CRC-32 of the cached list's lower-cased names, 0 when none is cached
struct ShowFriendOrIgnoreList {
    static constexpr ClientType kType = ClientType::ShowFriendOrIgnoreList;
    static constexpr int kKindBits = 4;
    enum : uint8_t { kFriends = 0, kIgnored = 1 };
    uint8_t Kind = kFriends;
    uint32_t Checksum = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ShowFriendOrIgnoreList&) const = default;
};

/// Client message 41, online player list request: empty.
using OnlineListRequest = EmptyMessage<ClientType, ClientType::OnlineListRequest>;

}  // namespace Client

namespace Server {

/// Server message 17, whisper received: the sender's Name; the message HuffText.
struct WhisperReceived {
    static constexpr ServerType kType = ServerType::WhisperReceived;
    std::string Name;
    std::string Text;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const WhisperReceived&) const = default;
};

/// Server message 18, channel chat:
///   channel   3 bits  1 global, 2 guild, 3 party, 4 staff, 5 system, 6 announcement (0 and 7
///                     carry nothing the client shows)
///   name      Name    the speaker
///   message   HuffText
struct ChannelChat {
    static constexpr ServerType kType = ServerType::ChannelChat;
    static constexpr int kChannelBits = 3;
    uint8_t Channel = 0;
    std::string Name;
    std::string Text;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ChannelChat&) const = default;
};

/// Server message 33, whisper not delivered:
///   name     Text(4)  the addressee as typed: raw bytes, not the Name encoding
///   reason   4 bits   0 not found, 1 private messages off, 2 cannot receive, 3 ignores you
///                     (above 3: the consumer ignores the message)
struct WhisperNotDelivered {
    static constexpr ServerType kType = ServerType::WhisperNotDelivered;
    static constexpr int kNameBits = 4;
    static constexpr int kReasonBits = 4;
    std::string Name;  ///< at most 15 characters are written
    uint8_t Reason = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const WhisperNotDelivered&) const = default;
};

/// Server message 65, online player list:
///   count       16 bits
///   per player: flag 8      1 bit
///               flag 16     1 bit
///               kind        3 bits   selects the row's chat icon
///               name        Name
///               guild       1 bit, then the guild Tag
///               title       1 bit, then the title Text5
///               symbol      3 bits   the row shows "Peasant" when it is not 0
/// A count beyond the body reads the players that are wholly there; only a body too short for its
/// count field fails.
struct OnlinePlayerList {
    static constexpr ServerType kType = ServerType::OnlinePlayerList;
    static constexpr int kCountBits = 16;
    static constexpr int kKindBits = 3;
    static constexpr int kSymbolBits = 3;
    static constexpr size_t kMaxPlayers = (size_t{1} << kCountBits) - 1;

    struct Player {
        bool Flag8 = false;
        bool Flag16 = false;
        uint8_t Kind = 0;
        std::string Name;
        std::optional<std::string> Tag;
        std::optional<std::string> Title;  ///< at most 31 characters are written
        uint8_t Symbol = 0;
        bool operator==(const Player&) const = default;
    };
    std::vector<Player> Players;  ///< at most kMaxPlayers are written

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const OnlinePlayerList&) const = default;
};

}  // namespace Server
}  // namespace Protocol
