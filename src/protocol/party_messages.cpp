/*
 * Encodes and decodes the party messages. Member ids travel as escalating integers through
 * ReadMemberId and WriteMemberId, which clamp on write. Join and invite requests share one
 * template, whose members are defined here and explicitly instantiated for the client and server
 * message types. PartyMember reads without reporting failure, and the messages that embed it check
 * ReadPastEnd afterwards. PartyHealth has no count on the wire: its length comes from the
 * PartySize the caller passes to both Read and Write.
 */
#include "protocol/party_messages.h"

#include "library/TAssert.h"

#include <algorithm>

namespace Protocol {

uint32_t ReadMemberId(TBitStream& stream) {
    return stream.ReadEscalating(kMemberIdBits1, kMemberIdBits2, kMemberIdBits3);
}

void WriteMemberId(TBitStream& stream, uint32_t id) {
    // An id above kMaxMemberId is clamped to that maximum rather than cut to its low bits.
    stream.WriteEscalating(std::min(id, kMaxMemberId), kMemberIdBits1, kMemberIdBits2,
                           kMemberIdBits3);
}

namespace {

PartyRequestKind ReadKind(TBitStream& stream) {
    // A single bit can only yield Join (0) or Invite (1), so the cast always produces a named
    // kind.
    return static_cast<PartyRequestKind>(stream.ReadBits(1));
}

void WriteKind(TBitStream& stream, PartyRequestKind kind) {
    stream.WriteBits(static_cast<uint8_t>(kind), 1);
}

}  // namespace

template <typename TypeEnum, TypeEnum Type>
bool PartyRequestMessage<TypeEnum, Type>::Read(TBitStream& stream) {
    Kind = ReadKind(stream);
    Name = ReadName(stream);
    return !stream.ReadPastEnd();
}

template <typename TypeEnum, TypeEnum Type>
void PartyRequestMessage<TypeEnum, Type>::Write(TBitStream& stream) const {
    WriteKind(stream, Kind);
    WriteName(stream, Name);
    stream.PadToByte();
}

// These explicit instantiations are needed because the template's Read and Write are defined only
// in this file. Code using PartyRequest elsewhere links against them.
template struct PartyRequestMessage<ClientType, ClientType::PartyRequest>;
template struct PartyRequestMessage<ServerType, ServerType::PartyRequest>;

namespace Client {

bool PartyRequestAccepted::Read(TBitStream& stream) {
    Kind = ReadKind(stream);
    const bool accepted = stream.ReadBool();
    Requester = ReadName(stream);
    // A 0 in the accepted bit fails the read even when the body is complete. The requester is
    // still read first, so the stream position stays consistent.
    return accepted && !stream.ReadPastEnd();
}

void PartyRequestAccepted::Write(TBitStream& stream) const {
    WriteKind(stream, Kind);
    stream.WriteBool(true);
    WriteName(stream, Requester);
    stream.PadToByte();
}

bool PartyRemove::Read(TBitStream& stream) {
    MemberId = ReadMemberId(stream);
    return !stream.ReadPastEnd();
}

void PartyRemove::Write(TBitStream& stream) const {
    WriteMemberId(stream, MemberId);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

// There is no result here: JoinedParty and PartyMemberJoined check ReadPastEnd after calling this.
void PartyMember::Read(TBitStream& stream) {
    Name = ReadName(stream);
    Health = static_cast<uint8_t>(stream.ReadBits(kPartyHealthBits));
    Level = static_cast<uint8_t>(stream.ReadBits(kPartyLevelBits));
    Id = ReadMemberId(stream);
}

void PartyMember::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    stream.WriteBits(Health, kPartyHealthBits);
    stream.WriteBits(Level, kPartyLevelBits);
    WriteMemberId(stream, Id);
}

bool PartyMemberJoined::Read(TBitStream& stream) {
    Member.Read(stream);
    return !stream.ReadPastEnd();
}

void PartyMemberJoined::Write(TBitStream& stream) const {
    Member.Write(stream);
    stream.PadToByte();
}

bool PartyMemberLeft::Read(TBitStream& stream) {
    MemberId = ReadMemberId(stream);
    return !stream.ReadPastEnd();
}

void PartyMemberLeft::Write(TBitStream& stream) const {
    WriteMemberId(stream, MemberId);
    stream.PadToByte();
}

bool JoinedParty::Read(TBitStream& stream) {
    OwnId = ReadMemberId(stream);
    const uint32_t count = stream.ReadEscalating(kCountBits1, kCountBits2, kCountBits3);
    Members.clear();
    // The loop stops once the stream has overrun. A huge count in a short body therefore does not
    // create that many members: reading ends shortly after the data runs out, and the result is
    // false.
    for (uint32_t i = 0; i < count && !stream.ReadPastEnd(); ++i)
        Members.emplace_back().Read(stream);
    return !stream.ReadPastEnd();
}

void JoinedParty::Write(TBitStream& stream) const {
    WriteMemberId(stream, OwnId);
    // The count is clamped to what the escalating field can hold, and exactly that many members
    // are written.
    const size_t count = std::min(Members.size(), kMaxMembers);
    stream.WriteEscalating(static_cast<uint32_t>(count), kCountBits1, kCountBits2, kCountBits3);
    for (size_t i = 0; i < count; ++i) Members[i].Write(stream);
    stream.PadToByte();
}

bool PartyHealth::Read(TBitStream& stream, const PartySize& party) {
    Health.clear();
    // The length comes from party.Members. For example, 3 members read 15 bits, which Write pads
    // to 2 bytes.
    for (uint32_t i = 0; i < party.Members && !stream.ReadPastEnd(); ++i)
        Health.push_back(static_cast<uint8_t>(stream.ReadBits(kPartyHealthBits)));
    return !stream.ReadPastEnd();
}

void PartyHealth::Write(TBitStream& stream, const PartySize& party) const {
    TARN_ASSERT(Health.size() == party.Members, "Health.size()==party members", "party_messages");
    for (uint8_t health : Health) stream.WriteBits(health, kPartyHealthBits);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
