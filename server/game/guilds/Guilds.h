#pragma once
// Guilds: the guild master (role `guildmaster`) opens his window (52 kind 1); lookups (39 -> 64),
// joining through a recruiter (40/0 -> 68 to him, his 44 -> 67), leaving (40/1), registering a
// guild with a party (40/2 -> 120), the management requests (42 -> 66), deposits to the bank
// (43) and the members the guild chat reaches. The tables are the truth: every request reads
// the requester's rank anew, and each change is one transaction before anyone is told. A
// member's record carries his guild (message 12's block, the tag others see in 14); every change
// tells the members in the world with 63 and shows a changed tag to those who see him.

#include "server/core/GuildStore.h"
#include "server/core/Log.h"
#include "server/game/Feature.h"
#include "server/game/chat/Chat.h"

#include "protocol/guild_messages.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

class TGuilds : public IWorldFeature, public IGuildMembers {
public:
    /// Guild masters serve this close.
    static constexpr int kReach = 4;
    /// Every member of a registering party stands this close to the guild master.
    static constexpr int kRegisterReach = 10;
    static constexpr size_t kRegisterPartySize = 7;
    static constexpr uint32_t kRegistrationFee = 25000;
    static constexpr uint32_t kRecruitFee = 1000;
    /// Ranks up to this index recruit; the holder of exactly this one pays the fee himself.
    static constexpr uint8_t kRecruiterRank = 6;
    /// A join request the recruiter leaves unanswered this long is declined.
    static constexpr int64_t kJoinRequestLifeMs = 60000;
    /// Lines of message 64 hold at most this many characters.
    static constexpr size_t kLookupLineLength = 63;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Tick(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;
    /// A deleted owner's successor in the world learns his new rank.
    void CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) override;

    void Talk(TWorld& world, TPlayer& player, TCreature& creature);
    void Lookup(TWorld& world, TPlayer& player, const Protocol::Client::GuildLookup& request);
    void Membership(TWorld& world, TPlayer& player,
                    const Protocol::Client::GuildMembership& request);
    void Manage(TWorld& world, TPlayer& player, const Protocol::Client::GuildManagement& request);
    void Deposit(TWorld& world, TPlayer& player, uint32_t amount);
    void AnswerJoin(TWorld& world, TPlayer& recruiter, bool accept, const std::string& applicant);

    std::vector<TPlayer*> GuildMembers(TWorld& world, const TPlayer& player) override;

    /// The lowest rank index a member of this rank may rename or assign, or -1 for none (the rank
    /// table the client's menus apply).
    static int LowestManagedRank(uint8_t rank);
    /// The rules of the client's forms, checked again: tag 2-3 letters A-Z; guild name 5-25 and
    /// rank names 2-20 characters of letters, digits, spaces, "'" and "-" beginning with a
    /// letter; a description 3-250 printable characters.
    static bool ValidTag(const std::string& tag);
    static bool ValidGuildName(const std::string& name);
    static bool ValidRankName(const std::string& name);
    static bool ValidDescription(const std::string& text);
    /// Splits a text into lines of at most `width` characters at spaces (a longer word is cut).
    static std::vector<std::string> WrapLines(const std::string& text, size_t width);

private:
    struct JoinRequest {
        int64_t Guild = 0, Recruiter = 0;
        int64_t Expires = 0;
    };

    void Register(TWorld& world, TPlayer& player, const Protocol::Client::GuildMembership& m);
    void Join(TWorld& world, TPlayer& player, const std::string& tag, const std::string& name);
    void LeaveGuild(TWorld& world, TPlayer& player);
    uint8_t ManageResult(TWorld& world, TPlayer& player,
                         const Protocol::Client::GuildManagement& request);
    /// Reads the character's guild anew: 63 tells him what changed, and a changed tag is shown
    /// to those who see him. Nothing for a character not in the world.
    void Refresh(TWorld& world, int64_t character);
    /// The guild master the player opened last, on his map within `reach`, or nullptr.
    const TCreature* OpenedMaster(TWorld& world, const TPlayer& player, int reach);
    void LogIgnored(TWorld& world, const TPlayer& player, const std::string& what);

    TPlayerTable<uint32_t> Opened;
    std::unordered_map<int64_t, JoinRequest> Pending;  ///< by the applicant's character id
    TLogBudget Ignored{5, 10000};
};

}  // namespace TarnelServer
