#pragma once
// What a guild's texts may be and what each rank may do. The guild master's forms check these
// before asking, and the server checks every request against them again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Rules {

/// Tags: 2 or 3 letters A-Z, kept in upper case.
inline constexpr size_t kMinGuildTag = 2, kMaxGuildTag = 3;
/// Guild names, and descriptions of any characters.
inline constexpr size_t kMinGuildName = 5, kMaxGuildName = 25;
inline constexpr size_t kMinGuildDescription = 3, kMaxGuildDescription = 250;
/// The members a form names (a recruiter, a member to rank or remove).
inline constexpr size_t kMinMemberName = 4, kMaxMemberName = 15;
/// Rank indices 0 (the owner) to 11, shown as the numbers 01 to 12.
inline constexpr int kGuildRanks = 12;
inline constexpr int kOwnerRank = 0;
/// A recruiter of this rank pays an applicant's fee himself; other recruiters take it from the bank.
inline constexpr int kPayingRecruiterRank = 6;

enum class TTagCheck : uint8_t { Valid, WrongLength, NotLetters };

/// The tag in upper case, as it is sent.
std::string UpperTag(const std::string& tag);
/// Checks a tag after UpperTag: the length first, then the letters.
TTagCheck CheckGuildTag(const std::string& upperTag);
bool IsValidGuildName(const std::string& name);
bool IsValidGuildDescription(const std::string& description);
/// Only the length: a member's name is looked up by the server.
bool IsValidMemberName(const std::string& name);

/// The lowest rank index a member of `rank` may rename or assign (0 for the owner, 2 for rank 1,
/// 4 for rank 2, 7 for ranks 3 and 4); none for the other ranks.
std::optional<int> LowestManagedRank(int rank);
/// What the guild master's management offers a member of `rank`.
bool MayManage(int rank);
bool MayModifyGuild(int rank);
bool MayRenameRanks(int rank);
bool MayAssignRanks(int rank);
bool MayRemoveMembers(int rank);
bool MayDisband(int rank);

/// A typed whole number: digits only, at least one; a value past 2^32 - 1 stays at 2^32 - 1
/// instead of wrapping. None for anything else.
std::optional<uint32_t> ParseTypedAmount(const std::string& text);
/// A typed rank number (1..12) as its index, when a member whose lowest managed index is `lowest`
/// may give it; none otherwise.
std::optional<uint8_t> ParseAssignableRank(const std::string& text, int lowest);
/// The rank number as shown: index + 1 with two digits.
std::string RankNumberText(int rank);

}  // namespace Rules
