#pragma once
// Parties: asking to join (36 kind 0) or inviting (36 kind 1), the answer (37), removing a member
// or leaving (38), the members' health (62) and the members the party chat reaches. Parties live
// in memory only: a member who leaves the world leaves his party. A member's id is his character
// id.

#include "server/core/Log.h"
#include "server/game/Feature.h"
#include "server/game/chat/Chat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

class TParties : public IWorldFeature, public IPartyMembers {
public:
    static constexpr size_t kMaxMembers = 8;
    /// A request answered later than this is forgotten.
    static constexpr int64_t kRequestLifeMs = 60000;
    /// One request (36) per player in this time; a faster one is refused with a warning.
    static constexpr int64_t kRequestSpacingMs = 2000;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Tick(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    /// Client 36: invite true invites the named player, false asks to join his party.
    void Ask(TWorld& world, TPlayer& player, const std::string& name, bool invite);
    /// Client 37: the player accepts the named player's request of that kind.
    void Accept(TWorld& world, TPlayer& player, const std::string& requester, bool invite);
    /// Client 38: the player removes the member with that id (his own: he leaves).
    void Remove(TWorld& world, TPlayer& player, uint32_t memberId);

    std::vector<TPlayer*> PartyMembers(TWorld& world, const TPlayer& player) override;
    /// The character ids of the player's party in order (the leader first); empty without one.
    std::vector<int64_t> MembersOf(const TPlayer& player) const;
    /// The member's health as the party panel shows it: 0..20.
    static uint8_t Health(const TPlayer& player);

private:
    struct TParty {
        std::vector<int64_t> Members;
        /// The health values the members were last told, in member order.
        std::vector<uint8_t> Told;
    };
    /// (requester, asked, invite) -> the time the request is forgotten.
    using TRequestKey = std::tuple<int64_t, int64_t, bool>;

    std::shared_ptr<TParty> PartyOf(int64_t character) const;
    void Refuse(TPlayer& player, uint8_t reason);
    /// The refusal a request of the player to or about the target meets now, or -1.
    int Refusal(TWorld& world, const TPlayer& requester, const TPlayer& target, bool invite) const;
    /// The joiner joins the leader's party, which is made when the leader has none.
    void Join(TWorld& world, TPlayer& leader, TPlayer& joiner);
    /// Takes the member out: 60 to every member, the removed one included; a party left with one
    /// member ends with his own 60.
    void TakeOut(TWorld& world, const std::shared_ptr<TParty>& party, int64_t member);
    void LogIgnored(TWorld& world, const TPlayer& player, const std::string& what);

    std::unordered_map<int64_t, std::shared_ptr<TParty>> Parties;  ///< by member's character id
    std::map<TRequestKey, int64_t> Requests;
    std::unordered_map<int64_t, int64_t> LastAsked;  ///< by the requester's character id
    TLogBudget Ignored{5, 10000};
};

}  // namespace TarnelServer
