#pragma once
// A character's place in a guild, as the character record carries it and messages 12 and 63 tell
// it: which guild, its name and tag, his rank index (0 the owner, 11 the lowest) and its name.

#include <cstddef>
#include <cstdint>
#include <string>

namespace TarnelServer {

inline constexpr size_t kGuildRanks = 12;
inline constexpr uint8_t kGuildOwnerRank = 0;
inline constexpr uint8_t kGuildLowestRank = kGuildRanks - 1;

struct GuildMembership {
    int64_t Guild = 0;
    std::string GuildName, Tag;
    uint8_t Rank = kGuildLowestRank;
    std::string RankName;
    bool operator==(const GuildMembership&) const = default;
};

}  // namespace TarnelServer
