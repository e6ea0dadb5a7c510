#pragma once
// Guilds as stored: the guild (tag and name unique in any letter case, the description, the
// bank's gold), its twelve rank names, and its members with their rank index (0 the owner, 11 the
// lowest) and the time they joined. Every change is one transaction; gold moves through the item
// ledger in the same transaction (a registration fee, a recruit's fee, a bank lost).

#include "server/core/Database.h"
#include "server/core/GuildMembership.h"
#include "server/core/ItemLedger.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace TarnelServer {

struct GuildRecord {
    int64_t Id = 0;
    std::string Tag, Name, Description;
    uint32_t Bank = 0;
    std::array<std::string, kGuildRanks> Ranks;
    bool operator==(const GuildRecord&) const = default;
};

struct GuildMemberRecord {
    int64_t Character = 0;
    std::string Name;
    uint8_t Rank = kGuildLowestRank;
    bool operator==(const GuildMemberRecord&) const = default;
};

class IGuildStore {
public:
    virtual ~IGuildStore() = default;
    /// The guild of that tag (letter case ignored), or none.
    virtual std::optional<GuildRecord> FindGuild(const std::string& tag) = 0;
    virtual std::optional<GuildRecord> Guild(int64_t id) = 0;
    virtual bool NameTaken(const std::string& name) = 0;
    /// The character's guild, or none.
    virtual std::optional<GuildMembership> MembershipOf(int64_t character) = 0;
    /// The members by rank index, then by the time they joined.
    virtual std::vector<GuildMemberRecord> Members(int64_t guild) = 0;
    /// A new guild with its rank names and members (the first listed its owner at rank 0, the
    /// others at the lowest rank), the fee's transfers in the same transaction; its id, or none
    /// when anything failed (a tag or name taken meanwhile, the fee not held), and then nothing
    /// changed.
    virtual std::optional<int64_t> Register(const GuildRecord& guild,
                                            std::span<const int64_t> members,
                                            std::span<const ItemTransfer> fee) = 0;
    /// The character joins at the rank, the fee's transfers in the same transaction.
    virtual bool AddMember(int64_t guild, int64_t character, uint8_t rank,
                           std::span<const ItemTransfer> fee) = 0;
    virtual bool RemoveMember(int64_t guild, int64_t character) = 0;
    /// Each (character, rank index) at once, so an owner's rank passes in one step.
    virtual bool SetRanks(int64_t guild, std::span<const std::pair<int64_t, uint8_t>> ranks) = 0;
    virtual bool SetDescription(int64_t guild, const std::string& description) = 0;
    /// Each (rank index, name) at once.
    virtual bool RenameRanks(int64_t guild,
                             std::span<const std::pair<uint8_t, std::string>> names) = 0;
    /// The guild ends: its bank's gold leaves the game (logged with the reason), its ranks and
    /// members go with it.
    virtual bool EndGuild(int64_t guild, const char* reason) = 0;
};

class TGuildStore : public IGuildStore {
public:
    explicit TGuildStore(TDatabase& db);
    ~TGuildStore() override;

    std::optional<GuildRecord> FindGuild(const std::string& tag) override;
    std::optional<GuildRecord> Guild(int64_t id) override;
    bool NameTaken(const std::string& name) override;
    std::optional<GuildMembership> MembershipOf(int64_t character) override;
    std::vector<GuildMemberRecord> Members(int64_t guild) override;
    std::optional<int64_t> Register(const GuildRecord& guild, std::span<const int64_t> members,
                                    std::span<const ItemTransfer> fee) override;
    bool AddMember(int64_t guild, int64_t character, uint8_t rank,
                   std::span<const ItemTransfer> fee) override;
    bool RemoveMember(int64_t guild, int64_t character) override;
    bool SetRanks(int64_t guild, std::span<const std::pair<int64_t, uint8_t>> ranks) override;
    bool SetDescription(int64_t guild, const std::string& description) override;
    bool RenameRanks(int64_t guild,
                     std::span<const std::pair<uint8_t, std::string>> names) override;
    bool EndGuild(int64_t guild, const char* reason) override;

private:
    /// Runs the change in one transaction; false (logged) when it threw.
    template <typename F>
    bool Change(const char* what, F&& change);

    TDatabase& Db;
    TItemLedger Ledger;
};

/// The character's guild, read inside whatever transaction the caller holds.
std::optional<GuildMembership> LoadGuildMembership(TDatabase& db, int64_t character);

/// Inside the caller's transaction, before a character's rows go: an owner's guild passes to the
/// member of the lowest rank index who joined first, or ends (its bank leaving the game through
/// the ledger) when he was alone. The successor, when the guild passed on.
std::optional<int64_t> ReleaseGuildOf(TDatabase& db, TItemLedger& ledger, int64_t character,
                                      int64_t now);

}  // namespace TarnelServer
