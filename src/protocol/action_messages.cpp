/*
 * Encodes and decodes the player's world requests on a bit stream. Each Write puts its fields in
 * the order its Read takes them back, then pads to a byte boundary. Each Read returns false once
 * the stream has read past its end, and may leave fields partly filled. A spell cast asks a lookup
 * the caller passes in whether a target part follows.
 */
#include "protocol/action_messages.h"

#include "library/TAssert.h"

#include <algorithm>
#include <utility>

namespace Protocol::Client {
namespace {

uint32_t ReadLoopTick(TBitStream& stream) {
    return stream.ReadEscalating(kLoopTickBits1, kLoopTickBits2);
}

void WriteLoopTick(TBitStream& stream, uint32_t tick) {
    // Clamping first keeps a tick too large for the escalating (24, 30) form off the wire, so a
    // reader sees kMaxLoopTick instead of the real tick.
    stream.WriteEscalating(std::min(tick, kMaxLoopTick), kLoopTickBits1, kLoopTickBits2);
}

}  // namespace

bool WalkOrTurn::Read(TBitStream& stream) {
    // Direction 1..4 travels as 0..3 in two bits, so a wire value of 3 reads back as 4.
    Direction = static_cast<uint8_t>(stream.ReadBits(kDirectionBits) + 1);
    Walk = stream.ReadBool();
    X = static_cast<uint16_t>(stream.ReadBits(kFixedCoordinateBits));
    Y = static_cast<uint16_t>(stream.ReadBits(kFixedCoordinateBits));
    LoopTick = ReadLoopTick(stream);
    return !stream.ReadPastEnd();
}

void WalkOrTurn::Write(TBitStream& stream) const {
    stream.WriteBits(Direction - 1u, kDirectionBits);
    stream.WriteBool(Walk);
    stream.WriteBits(X, kFixedCoordinateBits);
    stream.WriteBits(Y, kFixedCoordinateBits);
    WriteLoopTick(stream, LoopTick);
    stream.PadToByte();
}

bool Attack::Read(TBitStream& stream) {
    LoopTick = ReadLoopTick(stream);
    return !stream.ReadPastEnd();
}

void Attack::Write(TBitStream& stream) const {
    WriteLoopTick(stream, LoopTick);
    stream.PadToByte();
}

bool Emote::Read(TBitStream& stream) {
    Number = static_cast<uint8_t>(stream.ReadBits(kEmoteBits));
    return !stream.ReadPastEnd();
}

void Emote::Write(TBitStream& stream) const {
    stream.WriteBits(Number, kEmoteBits);
    stream.PadToByte();
}

template <ClientType Type>
bool TileRequest<Type>::Read(TBitStream& stream) {
    MapNumber = static_cast<uint16_t>(stream.ReadBits(kMapNumberBits));
    X = static_cast<uint16_t>(stream.ReadBits(kFixedCoordinateBits));
    Y = static_cast<uint16_t>(stream.ReadBits(kFixedCoordinateBits));
    return !stream.ReadPastEnd();
}

template <ClientType Type>
void TileRequest<Type>::Write(TBitStream& stream) const {
    stream.WriteBits(MapNumber, kMapNumberBits);
    stream.WriteBits(X, kFixedCoordinateBits);
    stream.WriteBits(Y, kFixedCoordinateBits);
    stream.PadToByte();
}

// Read and Write are defined only in this file, so only these two instantiations exist for other
// files to link against.
template struct TileRequest<ClientType::PickUp>;
template struct TileRequest<ClientType::UseTile>;

bool TalkToNPC::Read(TBitStream& stream) {
    InstanceId = stream.ReadBits(kNPCInstanceIdBits);
    return !stream.ReadPastEnd();
}

void TalkToNPC::Write(TBitStream& stream) const {
    stream.WriteBits(InstanceId, kNPCInstanceIdBits);
    stream.PadToByte();
}

bool CastSpell::Read(TBitStream& stream, SpellNeedsTarget needsTarget) {
    Spell = static_cast<uint8_t>(stream.ReadBits(kSpellIdBits));
    // Cleared first so that a reused message drops its previous target when this spell has none or
    // the read stops early.
    At.reset();
    // Past the table the layout (with or without a target) is unknown: the body cannot be read.
    if (Spell >= kSpellCount) return false;
    // A null lookup counts as no target, so the body then ends after the spell id.
    if (needsTarget && needsTarget(Spell)) {
        Target target;
        target.AtNPC = stream.ReadBool();
        if (target.AtNPC)
            target.InstanceId = stream.ReadBits(kNPCInstanceIdBits);
        else
            target.Name = ReadName(stream);
        At = std::move(target);
    }
    return !stream.ReadPastEnd();
}

void CastSpell::Write(TBitStream& stream, SpellNeedsTarget needsTarget) const {
    stream.WriteBits(Spell, kSpellIdBits);
    // Read makes the same test, so both sides agree on whether the target part is on the wire; At
    // must be set exactly when this is true.
    const bool targeted = needsTarget && needsTarget(Spell);
    TARN_ASSERT(targeted == At.has_value(), "NeedsTarget==At.has_value()", "action_messages");
    if (At) {
        stream.WriteBool(At->AtNPC);
        if (At->AtNPC)
            stream.WriteBits(At->InstanceId, kNPCInstanceIdBits);
        else
            WriteName(stream, At->Name);
    }
    stream.PadToByte();
}

}  // namespace Protocol::Client
