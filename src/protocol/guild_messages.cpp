/*
 * Reads and writes the guild messages in both directions. An action or change code chosen first
 * decides which fields follow. Read clears the optional fields, reads only those the code names,
 * and returns false for an unknown code or a read past the end. Some Reads also reject a tag that
 * IsValidTag refuses. Write emits the same fields under the same conditions and pads to a byte.
 * Counts and amounts that are written are clamped to their kMax constants.
 */
#include "protocol/guild_messages.h"

#include "protocol/encodings.h"

#include <algorithm>

namespace Protocol {
namespace Client {

bool GuildLookup::Read(TBitStream& stream) {
    // Mode is a single bit, so it is 0 or 1.
    Mode = static_cast<uint8_t>(stream.ReadBits(1));
    Tag = ReadTag(stream);
    // A 5-bit letter past Z is no tag letter: such a body is refused, never written back.
    return !stream.ReadPastEnd() && IsValidTag(Tag);
}

void GuildLookup::Write(TBitStream& stream) const {
    stream.WriteBits(Mode, 1);
    WriteTag(stream, Tag);
    stream.PadToByte();
}

bool GuildMembership::Read(TBitStream& stream) {
    // The fields are cleared before the switch so fields from an earlier read never survive into a
    // Leave.
    Action = static_cast<GuildMembershipAction>(stream.ReadBits(kActionBits));
    Tag.clear();
    Recruiter.clear();
    GuildName.clear();
    Description.clear();
    switch (Action) {
        case GuildMembershipAction::Join:
            Tag = ReadTag(stream);
            Recruiter = ReadText(stream, kGuildMemberNameBits);
            break;
        case GuildMembershipAction::Leave: break;
        case GuildMembershipAction::Register:
            Tag = ReadTag(stream);
            GuildName = ReadText(stream, kGuildNameBits);
            Description = ReadText(stream, kGuildDescriptionBits);
            break;
        // An unknown action returns false at once, before any field or end check.
        default: return false;
    }
    // An empty Tag, as after Leave, skips the tag check.
    return !stream.ReadPastEnd() && (Tag.empty() || IsValidTag(Tag));
}

void GuildMembership::Write(TBitStream& stream) const {
    // An action other than Join or Register writes only its code.
    stream.WriteBits(static_cast<uint8_t>(Action), kActionBits);
    if (Action == GuildMembershipAction::Join) {
        WriteTag(stream, Tag);
        WriteText(stream, Recruiter, kGuildMemberNameBits);
    } else if (Action == GuildMembershipAction::Register) {
        WriteTag(stream, Tag);
        WriteText(stream, GuildName, kGuildNameBits);
        WriteText(stream, Description, kGuildDescriptionBits);
    }
    stream.PadToByte();
}

bool GuildManagement::Read(TBitStream& stream) {
    Action = static_cast<GuildManagementAction>(stream.ReadBits(kGuildManagementActionBits));
    // All four fields are reset because each action fills at most two of them.
    Description.clear();
    RankNames.clear();
    Member.clear();
    Rank = 0;
    switch (Action) {
        case GuildManagementAction::SetDescription:
            Description = ReadText(stream, kGuildDescriptionBits);
            break;
        case GuildManagementAction::RenameRanks: {
            // A count is followed by that many rank names, each a text of kGuildRankNameBits.
            const uint32_t count = stream.ReadBits(kRankCountBits);
            for (uint32_t i = 0; i < count; ++i)
                RankNames.push_back(ReadText(stream, kGuildRankNameBits));
            break;
        }
        case GuildManagementAction::AssignRank:
            Member = ReadText(stream, kGuildMemberNameBits);
            Rank = static_cast<uint8_t>(stream.ReadBits(kGuildRankBits));
            break;
        case GuildManagementAction::RemoveMember:
            Member = ReadText(stream, kGuildMemberNameBits);
            break;
        case GuildManagementAction::Disband: break;
        default: return false;
    }
    return !stream.ReadPastEnd();
}

void GuildManagement::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Action), kGuildManagementActionBits);
    switch (Action) {
        case GuildManagementAction::SetDescription:
            WriteText(stream, Description, kGuildDescriptionBits);
            break;
        case GuildManagementAction::RenameRanks: {
            // Clamped to kMaxRankNames so the written count always matches the names that follow.
            const size_t count = std::min(RankNames.size(), kMaxRankNames);
            stream.WriteBits(static_cast<uint32_t>(count), kRankCountBits);
            for (size_t i = 0; i < count; ++i) WriteText(stream, RankNames[i], kGuildRankNameBits);
            break;
        }
        case GuildManagementAction::AssignRank:
            WriteText(stream, Member, kGuildMemberNameBits);
            stream.WriteBits(Rank, kGuildRankBits);
            break;
        case GuildManagementAction::RemoveMember:
            WriteText(stream, Member, kGuildMemberNameBits);
            break;
        // Disband and any other action write only the action code.
        default: break;
    }
    stream.PadToByte();
}

bool GuildDeposit::Read(TBitStream& stream) {
    // The amount is taken as read; only Write clamps it.
    Amount = stream.ReadBits(kAmountBits);
    return !stream.ReadPastEnd();
}

void GuildDeposit::Write(TBitStream& stream) const {
    // An amount above kMaxAmount is written as kMaxAmount, so such a value reads back smaller than
    // it was set.
    stream.WriteBits(std::min(Amount, kMaxAmount), kAmountBits);
    stream.PadToByte();
}

bool GuildJoinAnswer::Read(TBitStream& stream) {
    Accept = stream.ReadBool();
    Applicant = ReadName(stream);
    return !stream.ReadPastEnd();
}

void GuildJoinAnswer::Write(TBitStream& stream) const {
    stream.WriteBool(Accept);
    WriteName(stream, Applicant);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool GuildStateChanged::Read(TBitStream& stream) {
    // Left carries nothing. Joined reads the guild name and tag, then falls through to the rank
    // and rank name it shares with RankChanged.
    Change = static_cast<GuildStateChange>(stream.ReadBits(kChangeBits));
    GuildName.clear();
    Tag.clear();
    Rank = 0;
    RankName.clear();
    switch (Change) {
        case GuildStateChange::Left: break;
        case GuildStateChange::Joined:
            GuildName = ReadText(stream, kGuildNameBits);
            Tag = ReadTag(stream);
            [[fallthrough]];
        case GuildStateChange::RankChanged:
            Rank = static_cast<uint8_t>(stream.ReadBits(kGuildRankBits));
            RankName = ReadText(stream, kGuildRankNameBits);
            break;
        default: return false;
    }
    return !stream.ReadPastEnd() && (Tag.empty() || IsValidTag(Tag));
}

void GuildStateChanged::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Change), kChangeBits);
    // These two tests mirror Read's fallthrough: name and tag only for Joined, then rank and rank
    // name for both Joined and RankChanged.
    if (Change == GuildStateChange::Joined) {
        WriteText(stream, GuildName, kGuildNameBits);
        WriteTag(stream, Tag);
    }
    if (Change == GuildStateChange::Joined || Change == GuildStateChange::RankChanged) {
        stream.WriteBits(Rank, kGuildRankBits);
        WriteText(stream, RankName, kGuildRankNameBits);
    }
    stream.PadToByte();
}

bool GuildLookupResult::Read(TBitStream& stream) {
    Result = static_cast<GuildLookupOutcome>(stream.ReadBits(kGuildResultBits));
    Lines.clear();
    // Lines follow only when Found. The loop stops once the stream is exhausted, so a large count
    // in a short body fails the read.
    if (Result == GuildLookupOutcome::Found) {
        const uint32_t count = stream.ReadBits(kLineCountBits);
        for (uint32_t i = 0; i < count && !stream.ReadPastEnd(); ++i)
            Lines.push_back(ReadText(stream, kLineBits));
    }
    return !stream.ReadPastEnd();
}

void GuildLookupResult::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Result), kGuildResultBits);
    if (Result == GuildLookupOutcome::Found) {
        // Clamped to kMaxLines so the written count matches the lines that follow.
        const size_t count = std::min(Lines.size(), kMaxLines);
        stream.WriteBits(static_cast<uint32_t>(count), kLineCountBits);
        for (size_t i = 0; i < count; ++i) WriteText(stream, Lines[i], kLineBits);
    }
    stream.PadToByte();
}

bool GuildManagementResult::Read(TBitStream& stream) {
    Action = static_cast<GuildManagementAction>(stream.ReadBits(kGuildManagementActionBits));
    // Result is a plain number here, taken as read without a range check.
    Result = static_cast<uint8_t>(stream.ReadBits(kGuildResultBits));
    return !stream.ReadPastEnd();
}

void GuildManagementResult::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint8_t>(Action), kGuildManagementActionBits);
    stream.WriteBits(Result, kGuildResultBits);
    stream.PadToByte();
}

bool GuildJoinRequest::Read(TBitStream& stream) {
    Applicant = ReadName(stream);
    return !stream.ReadPastEnd();
}

void GuildJoinRequest::Write(TBitStream& stream) const {
    WriteName(stream, Applicant);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
