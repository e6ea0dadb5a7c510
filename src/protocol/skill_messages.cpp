/*
 * Reads and writes the wire form of the stat, spell and experience messages. Each Read fills the
 * fields in the order they are sent and then reports whether the stream ran out. Each Write sends
 * the same fields in the same order, clamps counters that could outgrow their width, and pads to a
 * byte.
 */
#include "protocol/skill_messages.h"

#include <algorithm>

namespace Protocol {
namespace Client {

bool RaiseStat::Read(TBitStream& stream) {
    Stat = static_cast<uint8_t>(stream.ReadBits(kStatIndexBits));
    // The past-end check comes only after every field is read, so a short message still assigns
    // fields; the false return alone marks it unusable.
    return !stream.ReadPastEnd();
}

void RaiseStat::Write(TBitStream& stream) const {
    stream.WriteBits(Stat, kStatIndexBits);
    // Every Write ends on a byte boundary so the next message starts on a whole byte.
    stream.PadToByte();
}

bool MoveSpell::Read(TBitStream& stream) {
    From = static_cast<uint8_t>(stream.ReadBits(kSpellSlotBits));
    To = static_cast<uint8_t>(stream.ReadBits(kSpellSlotBits));
    return !stream.ReadPastEnd();
}

void MoveSpell::Write(TBitStream& stream) const {
    stream.WriteBits(From, kSpellSlotBits);
    stream.WriteBits(To, kSpellSlotBits);
    stream.PadToByte();
}

bool LearnSpell::Read(TBitStream& stream) {
    NPC = stream.ReadBits(kNPCInstanceIdBits);
    Spell = static_cast<uint8_t>(stream.ReadBits(kSpellIdBits));
    return !stream.ReadPastEnd();
}

void LearnSpell::Write(TBitStream& stream) const {
    stream.WriteBits(NPC, kNPCInstanceIdBits);
    stream.WriteBits(Spell, kSpellIdBits);
    stream.PadToByte();
}

bool ForgetSpell::Read(TBitStream& stream) {
    Spell = static_cast<uint8_t>(stream.ReadBits(kSpellIdBits));
    return !stream.ReadPastEnd();
}

void ForgetSpell::Write(TBitStream& stream) const {
    stream.WriteBits(Spell, kSpellIdBits);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool StatRaiseResult::Read(TBitStream& stream) {
    Result = static_cast<StatRaiseOutcome>(stream.ReadBits(kSkillResultBits));
    // Stat is on the wire only for Raised; otherwise it is set to 0 so a read result compares
    // equal to what was written, e.g. a Refused result written with Stat 5 reads back with Stat 0.
    Stat = Result == StatRaiseOutcome::Raised
               ? static_cast<uint8_t>(stream.ReadBits(kStatIndexBits))
               : 0;
    return !stream.ReadPastEnd();
}

void StatRaiseResult::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Result), kSkillResultBits);
    if (Result == StatRaiseOutcome::Raised) stream.WriteBits(Stat, kStatIndexBits);
    stream.PadToByte();
}

bool ExperienceDetails::Read(TBitStream& stream) {
    // Values are read in the order of the Value enum, each with its own row of kWidths.
    for (size_t i = 0; i < Values.size(); ++i) {
        const auto& w = kWidths[i];
        Values[i] = stream.ReadEscalating(w[0], w[1], w[2]);
    }
    return !stream.ReadPastEnd();
}

void ExperienceDetails::Write(TBitStream& stream) const {
    for (size_t i = 0; i < Values.size(); ++i) {
        const auto& w = kWidths[i];
        // Each value is clamped to MaxValue(i), the largest its three widths can carry, so an
        // oversized total is sent as that maximum rather than cut short.
        stream.WriteEscalating(std::min(Values[i], MaxValue(static_cast<int>(i))), w[0], w[1],
                               w[2]);
    }
    stream.PadToByte();
}

bool SpellLearnResult::Read(TBitStream& stream) {
    Result = static_cast<SpellLearnOutcome>(stream.ReadBits(kSkillResultBits));
    // Spell, slot and gold follow whatever the result is, so they are read even on a refusal.
    Spell = static_cast<uint8_t>(stream.ReadBits(kSpellIdBits));
    Slot = static_cast<uint8_t>(stream.ReadBits(kSpellSlotBits));
    Gold = stream.ReadBits(kGoldBits);
    return !stream.ReadPastEnd();
}

void SpellLearnResult::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Result), kSkillResultBits);
    stream.WriteBits(Spell, kSpellIdBits);
    stream.WriteBits(Slot, kSpellSlotBits);
    // Gold above kMaxGold (16777215) is sent as 16777215, e.g. 20000000 arrives as 16777215.
    stream.WriteBits(std::min(Gold, kMaxGold), kGoldBits);
    stream.PadToByte();
}

bool SpellForgetResult::Read(TBitStream& stream) {
    Result = static_cast<SpellForgetOutcome>(stream.ReadBits(kSkillResultBits));
    Spell = static_cast<uint8_t>(stream.ReadBits(kSpellIdBits));
    return !stream.ReadPastEnd();
}

void SpellForgetResult::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Result), kSkillResultBits);
    stream.WriteBits(Spell, kSpellIdBits);
    stream.PadToByte();
}

bool BaseStatistics::Read(TBitStream& stream) {
    // Six 8-bit stats are read in stat index order.
    for (uint8_t& stat : Stats) stat = static_cast<uint8_t>(stream.ReadBits(kStatBits));
    return !stream.ReadPastEnd();
}

void BaseStatistics::Write(TBitStream& stream) const {
    for (uint8_t stat : Stats) stream.WriteBits(stat, kStatBits);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
