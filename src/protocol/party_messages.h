#pragma once
// Parties: the player's requests to join, invite, accept and remove, and the server's requests,
// refusals, member changes and health updates. Members are named by an id the server gives them.

#include "protocol/encodings.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

/// A member id: escalating integer (8, 16, 24); writers saturate.
inline constexpr int kMemberIdBits1 = 8, kMemberIdBits2 = 16, kMemberIdBits3 = 24;
inline constexpr uint32_t kMaxMemberId =
    static_cast<uint32_t>(EscalatingMax({kMemberIdBits1, kMemberIdBits2, kMemberIdBits3}));
/// A member's health, 0..20 in use (five pixels of the bar each).
inline constexpr int kPartyHealthBits = 5;
inline constexpr int kPartyLevelBits = 7;

/// Who asks whom, in the party requests (1 bit).
enum class PartyRequestKind : uint8_t { Join = 0, Invite = 1 };

uint32_t ReadMemberId(TBitStream& stream);
void WriteMemberId(TBitStream& stream, uint32_t id);

/// Party requests both ways (client 36, server 58): kind 1 bit (PartyRequestKind); a player's Name.
template <typename TypeEnum, TypeEnum Type>
struct PartyRequestMessage {
    static constexpr TypeEnum kType = Type;
    PartyRequestKind Kind = PartyRequestKind::Join;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PartyRequestMessage&) const = default;
};

namespace Client {

/// Client message 36, party request: Join asks to join the named player's party, Invite invites
/// him.
using PartyRequest = PartyRequestMessage<ClientType, ClientType::PartyRequest>;

/// Client message 37, party request accepted:
///   kind        1 bit   the kind of the request answered
///   accepted    1 bit   always 1 (declining sends nothing); a 0 is refused
///   requester   Name
struct PartyRequestAccepted {
    static constexpr ClientType kType = ClientType::PartyRequestAccepted;
    PartyRequestKind Kind = PartyRequestKind::Join;
    std::string Requester;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PartyRequestAccepted&) const = default;
};

/// Client message 38, remove a party member (the player's own id: leave): member id.
struct PartyRemove {
    static constexpr ClientType kType = ClientType::PartyRemove;
    uint32_t MemberId = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PartyRemove&) const = default;
};

}  // namespace Client

namespace Server {

/// Message 57's reasons.
enum class PartyRefusal : uint8_t {
    Trading = 0,
    InAnotherParty = 1,
    AlreadyInParty = 2,
    PartyFull = 3,
    CannotJoin = 4,
    CannotJoinYours = 5,
    CannotInvite = 6,
    CannotAccept = 7
};

/// Server message 57, party request refused: reason 4 bits (PartyRefusal).
using PartyRequestRefused = CodeMessage<ServerType::PartyRequestRefused, 4>;

/// Server message 58, party request: Join, the named player asks to join the player's party;
/// Invite, he invites the player.
using PartyRequest = PartyRequestMessage<ServerType, ServerType::PartyRequest>;

/// One member as messages 59 and 61 carry it: Name; health 5 bits; level 7 bits; member id.
struct PartyMember {
    std::string Name;
    uint8_t Health = 0;
    uint8_t Level = 0;
    uint32_t Id = 0;

    void Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PartyMember&) const = default;
};

/// Server message 59, a member joined (the player himself when the id is his): the member.
struct PartyMemberJoined {
    static constexpr ServerType kType = ServerType::PartyMemberJoined;
    PartyMember Member;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PartyMemberJoined&) const = default;
};

/// Server message 60, a member left (the player himself when the id is his): member id.
struct PartyMemberLeft {
    static constexpr ServerType kType = ServerType::PartyMemberLeft;
    uint32_t MemberId = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const PartyMemberLeft&) const = default;
};

/// Server message 61, the player joined a party:
///   own id     member id
///   count      escalating integer (4, 8, 24); writers saturate
///   members    each a member (59's layout), the first the leader
/// A count beyond the body fails the read.
struct JoinedParty {
    static constexpr ServerType kType = ServerType::JoinedParty;
    static constexpr int kCountBits1 = 4, kCountBits2 = 8, kCountBits3 = 24;
    static constexpr size_t kMaxMembers = EscalatingMax({kCountBits1, kCountBits2, kCountBits3});
    uint32_t OwnId = 0;
    std::vector<PartyMember> Members;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const JoinedParty&) const = default;
};

/// The number of members of the player's party, which message 62's length follows (0 without a
/// party).
struct PartySize {
    uint32_t Members = 0;
    bool operator==(const PartySize&) const = default;
};

/// Server message 62, party health: 5 bits per member, in the party's order. Writing a different
/// number of values than the party has members is a programming error.
struct PartyHealth {
    static constexpr ServerType kType = ServerType::PartyHealth;
    std::vector<uint8_t> Health;

    bool Read(TBitStream& stream, const PartySize& party);
    void Write(TBitStream& stream, const PartySize& party) const;
    bool operator==(const PartyHealth&) const = default;
};

}  // namespace Server
}  // namespace Protocol
