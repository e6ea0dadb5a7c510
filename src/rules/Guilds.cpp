/*
 * Implements the guild rules declared in Guilds.h. Text checks come down to length bounds through
 * LengthWithin, and the tag is also limited to A-Z after UpperTag. Each rank permission is a fixed
 * range of indices, lower indices holding more rights. LowestManagedRank gives the bound that
 * ParseAssignableRank takes as `lowest`, and ParseAssignableRank parses through ParseTypedAmount,
 * so both share its digits-only rule.
 */
#include "rules/Guilds.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Rules {

namespace {

bool LengthWithin(const std::string& text, size_t low, size_t high) {
    return text.size() >= low && text.size() <= high;
}

}  // namespace

std::string UpperTag(const std::string& tag) {
    std::string upper = tag;
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values;
    // non-letters come back unchanged.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

TTagCheck CheckGuildTag(const std::string& upperTag) {
    // Length is checked before the letters, so "a1b2" reports WrongLength, not NotLetters.
    if (!LengthWithin(upperTag, kMinGuildTag, kMaxGuildTag)) return TTagCheck::WrongLength;
    if (!std::all_of(upperTag.begin(), upperTag.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return TTagCheck::NotLetters;
    return TTagCheck::Valid;
}

bool IsValidGuildName(const std::string& name) { return LengthWithin(name, kMinGuildName, kMaxGuildName); }

bool IsValidGuildDescription(const std::string& description) {
    return LengthWithin(description, kMinGuildDescription, kMaxGuildDescription);
}

bool IsValidMemberName(const std::string& name) { return LengthWithin(name, kMinMemberName, kMaxMemberName); }

std::optional<int> LowestManagedRank(int rank) {
    switch (rank) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 4;
        case 3:
        case 4: return 7;
        default: return std::nullopt;
    }
}

// Each permission is an inclusive index range; a negative or too large rank gets none.
bool MayManage(int rank) { return rank >= 0 && rank <= 4; }
bool MayModifyGuild(int rank) { return rank >= 0 && rank <= 1; }
bool MayRenameRanks(int rank) { return rank >= 0 && rank <= 2; }
bool MayAssignRanks(int rank) { return rank >= 0 && rank <= 4; }
bool MayRemoveMembers(int rank) { return rank >= 0 && rank <= 3; }
bool MayDisband(int rank) { return rank == kOwnerRank; }

std::optional<uint32_t> ParseTypedAmount(const std::string& text) {
    if (text.empty()) return std::nullopt;
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // value never exceeds kMax before the multiply, so value × 10 + 9 stays within 64 bits and
        // the clamp holds: "99999999999" gives 4294967295.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), kMax);
    }
    return static_cast<uint32_t>(value);
}

std::optional<uint8_t> ParseAssignableRank(const std::string& text, int lowest) {
    const std::optional<uint32_t> number = ParseTypedAmount(text);
    // The index travels in 4 bits: a number above 12 must not arrive as another rank.
    if (!number || *number < 1 || *number > static_cast<uint32_t>(kGuildRanks)) return std::nullopt;
    // "3" becomes index 2; with lowest 4 (a rank-2 member) it is refused, with lowest 2 it is
    // accepted.
    const int index = static_cast<int>(*number) - 1;
    if (index < lowest) return std::nullopt;
    return static_cast<uint8_t>(index);
}

std::string RankNumberText(int rank) {
    const std::string number = std::to_string(rank + 1);
    // Index 0 shows as "01", index 11 as "12".
    return number.size() < 2 ? "0" + number : number;
}

}  // namespace Rules
