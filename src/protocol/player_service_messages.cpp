/*
 * Encodes and decodes the player-service messages. Each Read pulls its fields from a TBitStream in
 * wire order and returns whether they decoded, and each Write emits the same fields in the same
 * order, then pads to a byte boundary. A read fails when it runs past the body, or when a lead,
 * rating or action field holds a refused value. The list messages (quest dialogue, quest progress,
 * pet list) write no more than their largest encodable count. When reading, they keep the entries
 * decoded whole if a count outruns the body. The two text-list helpers serve only the quest
 * dialogue.
 */
#include "protocol/player_service_messages.h"

#include "protocol/item_entries.h"

#include <algorithm>

namespace Protocol {

namespace {

// count texts of Text(lengthBits); a count beyond the body keeps the texts read whole.
bool ReadTexts(TBitStream& stream, std::vector<std::string>& texts, uint32_t count,
               int lengthBits) {
    // Returns ReadEntries' result so QuestDialogue can tell whether every text arrived, and passes
    // the same length width to each ReadText.
    return ReadEntries(stream, count, texts,
                       [lengthBits](TBitStream& s) { return ReadText(s, lengthBits); });
}

void WriteTexts(TBitStream& stream, const std::vector<std::string>& texts, size_t count,
                int lengthBits) {
    // Indexes texts without a check, so count must not exceed texts.size(); both callers pass the
    // size already cut to the list's maximum.
    for (size_t i = 0; i < count; ++i) WriteText(stream, texts[i], lengthBits);
}

}  // namespace

namespace Client {

bool NewCharacterName::Read(TBitStream& stream) {
    // The lead is consumed before the name so the name starts at its fixed offset, and a nonzero
    // lead is rejected only at the return, after Name has already been overwritten.
    const uint32_t lead = stream.ReadBits(kLeadBits);
    Name = ReadName(stream);
    return lead == 0 && !stream.ReadPastEnd();
}

void NewCharacterName::Write(TBitStream& stream) const {
    // Always writes a zero lead, the only value Read accepts.
    stream.WriteBits(0, kLeadBits);
    WriteName(stream, Name);
    stream.PadToByte();
}

bool NewPetName::Read(TBitStream& stream) {
    const uint32_t lead = stream.ReadBits(kLeadBits);
    Name = ReadText5(stream);
    return lead == 0 && !stream.ReadPastEnd();
}

void NewPetName::Write(TBitStream& stream) const {
    stream.WriteBits(0, kLeadBits);
    WriteText5(stream, Name);
    stream.PadToByte();
}

bool QuestAnswer::Read(TBitStream& stream) {
    // Index i pairs Numbers[i] with kNumberBits[i], so the four numbers take 30, 16, 8 and 8 bits
    // in that order.
    for (size_t i = 0; i < Numbers.size(); ++i) Numbers[i] = stream.ReadBits(kNumberBits[i]);
    Option = static_cast<uint8_t>(stream.ReadBits(kOptionBits));
    return !stream.ReadPastEnd();
}

void QuestAnswer::Write(TBitStream& stream) const {
    for (size_t i = 0; i < Numbers.size(); ++i) stream.WriteBits(Numbers[i], kNumberBits[i]);
    stream.WriteBits(Option, kOptionBits);
    stream.PadToByte();
}

bool ReputationAdjustment::Read(TBitStream& stream) {
    Name = ReadName(stream);
    Rating = static_cast<ReputationRating>(stream.ReadBits(kRatingBits));
    // The 2-bit field can carry 3, which has no enumerator; comparing against Raise rejects it, so
    // raw 3 returns false even when the body was complete.
    return Rating <= ReputationRating::Raise && !stream.ReadPastEnd();
}

void ReputationAdjustment::Write(TBitStream& stream) const {
    WriteName(stream, Name);
    stream.WriteBits(static_cast<uint8_t>(Rating), kRatingBits);
    stream.PadToByte();
}

bool SummonOrDismissPet::Read(TBitStream& stream) {
    Dismiss = stream.ReadBool();
    Name = ReadText5(stream);
    return !stream.ReadPastEnd();
}

void SummonOrDismissPet::Write(TBitStream& stream) const {
    stream.WriteBool(Dismiss);
    WriteText5(stream, Name);
    stream.PadToByte();
}

bool MarriageDecision::Read(TBitStream& stream) {
    // A single bit can only produce the two PriestService values, so no range check is needed.
    Service = static_cast<PriestService>(stream.ReadBits(1));
    Partner = ReadText(stream, kPartnerNameBits);
    return !stream.ReadPastEnd();
}

void MarriageDecision::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Service), 1);
    WriteText(stream, Partner, kPartnerNameBits);
    stream.PadToByte();
}

bool StartWedding::Read(TBitStream& stream) {
    NPC = stream.ReadBits(kNPCInstanceIdBits);
    return !stream.ReadPastEnd();
}

void StartWedding::Write(TBitStream& stream) const {
    stream.WriteBits(NPC, kNPCInstanceIdBits);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool QuestDialogue::Read(TBitStream& stream) {
    // Every field is reset before branching, so a Close or a refused action leaves Numbers zero
    // and the texts empty, and operator== compares such messages reliably.
    Action = static_cast<QuestDialogueAction>(stream.ReadBits(kActionBits));
    Numbers = {};
    Title.clear();
    Lines.clear();
    Options.clear();
    // A Close carries nothing after the action field.
    if (Action == QuestDialogueAction::Close) return !stream.ReadPastEnd();
    // Actions 2 through 15 fit in the 4-bit field but are refused here.
    if (Action != QuestDialogueAction::Open) return false;
    for (size_t i = 0; i < Numbers.size(); ++i)
        Numbers[i] = stream.ReadEscalating(kNumberWidths[i][0], kNumberWidths[i][1]);
    Title = ReadText(stream, kTextBits);
    const uint32_t lines = stream.ReadEscalating(kLineCountBits1, kLineCountBits2);
    // Failing here means the header itself was cut short, which fails the whole read, unlike a
    // short line list below.
    if (stream.ReadPastEnd()) return false;
    // A server's count past its body costs the entries it did not send, not the whole page.
    if (!ReadTexts(stream, Lines, lines, kTextBits)) return true;
    const uint32_t options = stream.ReadEscalating(kOptionCountBits1, kOptionCountBits2);
    // Options are read only if the stream still had data after their count; a short option list
    // keeps the entries read whole and the read still succeeds.
    if (!stream.ReadPastEnd()) ReadTexts(stream, Options, options, kTextBits);
    return true;
}

void QuestDialogue::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Action), kActionBits);
    if (Action == QuestDialogueAction::Open) {
        for (size_t i = 0; i < Numbers.size(); ++i)
            stream.WriteEscalating(std::min(Numbers[i], MaxNumber(i)), kNumberWidths[i][0],
                                   kNumberWidths[i][1]);
        WriteText(stream, Title, kTextBits);
        // Lines past kMaxLines are dropped so the written count and the entries that follow it
        // agree.
        const size_t lines = std::min(Lines.size(), kMaxLines);
        stream.WriteEscalating(static_cast<uint32_t>(lines), kLineCountBits1, kLineCountBits2);
        WriteTexts(stream, Lines, lines, kTextBits);
        const size_t options = std::min(Options.size(), kMaxOptions);
        stream.WriteEscalating(static_cast<uint32_t>(options), kOptionCountBits1,
                               kOptionCountBits2);
        WriteTexts(stream, Options, options, kTextBits);
    }
    // For Close, only the action field and the padding are written.
    stream.PadToByte();
}

bool QuestProgress::Read(TBitStream& stream) {
    const uint32_t count = stream.ReadEscalating(kCountBits1, kCountBits2);
    Quests.clear();
    // A truncated count fails the read and leaves Quests empty.
    if (stream.ReadPastEnd()) return false;
    // A count past the body keeps the entries read whole.
    ReadEntries(stream, count, Quests, [](TBitStream& s) {
        Quest quest;
        quest.State = static_cast<uint8_t>(s.ReadBits(kStateBits));
        quest.Name = ReadText(s, kNameBits);
        quest.Description = ReadText(s, kDescriptionBits);
        quest.Step = static_cast<uint8_t>(s.ReadBits(kStepBits));
        quest.Progress = ReadText(s, kProgressBits);
        return quest;
    });
    return true;
}

void QuestProgress::Write(TBitStream& stream) const {
    const size_t count = std::min(Quests.size(), kMaxQuests);
    stream.WriteEscalating(static_cast<uint32_t>(count), kCountBits1, kCountBits2);
    for (size_t i = 0; i < count; ++i) {
        const Quest& quest = Quests[i];
        stream.WriteBits(quest.State, kStateBits);
        WriteText(stream, quest.Name, kNameBits);
        WriteText(stream, quest.Description, kDescriptionBits);
        stream.WriteBits(quest.Step, kStepBits);
        WriteText(stream, quest.Progress, kProgressBits);
    }
    stream.PadToByte();
}

bool PetList::Read(TBitStream& stream) {
    const uint32_t count = stream.ReadEscalating(kCountBits1, kCountBits2);
    // The flag sits between the count and the entries, so it is read before any pet.
    FirstSummoned = stream.ReadBool();
    Pets.clear();
    if (stream.ReadPastEnd()) return false;
    // A count past the body keeps the entries read whole.
    ReadEntries(stream, count, Pets, [](TBitStream& s) {
        Pet pet;
        // Kind is narrowed to uint8_t, and the header gives its NPC id width as 8 bits.
        pet.Kind = static_cast<uint8_t>(s.ReadBits(kNPCIdBits));
        pet.Name = ReadText5(s);
        pet.Level = static_cast<uint8_t>(s.ReadBits(kLevelBits));
        pet.Value = static_cast<uint8_t>(s.ReadBits(kValueBits));
        return pet;
    });
    return true;
}

void PetList::Write(TBitStream& stream) const {
    const size_t count = std::min(Pets.size(), kMaxPets);
    stream.WriteEscalating(static_cast<uint32_t>(count), kCountBits1, kCountBits2);
    // Written after the count and before the entries, mirroring Read's order.
    stream.WriteBool(FirstSummoned);
    for (size_t i = 0; i < count; ++i) {
        const Pet& pet = Pets[i];
        stream.WriteBits(pet.Kind, kNPCIdBits);
        WriteText5(stream, pet.Name);
        stream.WriteBits(pet.Level, kLevelBits);
        stream.WriteBits(pet.Value, kValueBits);
    }
    stream.PadToByte();
}

bool PriestServiceResult::Read(TBitStream& stream) {
    Service = static_cast<PriestService>(stream.ReadBits(1));
    Result = static_cast<uint8_t>(stream.ReadBits(kServiceResultBits));
    return !stream.ReadPastEnd();
}

void PriestServiceResult::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Service), 1);
    stream.WriteBits(Result, kServiceResultBits);
    stream.PadToByte();
}

bool MarriedOrDivorced::Read(TBitStream& stream) {
    Divorced = stream.ReadBool();
    // A divorce carries no name, and Partner is set empty so a decoded divorce equals one built
    // with an empty Partner.
    Partner = Divorced ? std::string() : ReadName(stream);
    return !stream.ReadPastEnd();
}

void MarriedOrDivorced::Write(TBitStream& stream) const {
    stream.WriteBool(Divorced);
    // A divorce omits Partner even when it is non-empty, so such a struct does not read back
    // unchanged.
    if (!Divorced) WriteName(stream, Partner);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
