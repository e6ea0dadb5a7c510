// Parties. The server holds every party; the clients only show the members they are told of.
// A refusal names what stands in the way (57); a request that cannot stand any more when it is
// accepted is refused to the one accepting.

#include "server/game/parties/Parties.h"

#include "protocol/party_messages.h"
#include "protocol/player_service_messages.h"
#include "server/game/Ignoring.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/trade/Trade.h"

#include <algorithm>
#include <unordered_set>

namespace TarnelServer {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using R = S::PartyRefusal;

namespace {

// Above the client's pace of one request per two seconds, so the warning can answer the excess.
constexpr TRate kRequestRate{4, 1000};
constexpr TRate kAnswerRate{4, 1000};
// This is sent with the warning when a player asks again too soon.
constexpr uint8_t kPartyRequestWarning = 2;
// Health travels on a scale of 0 to this value.
constexpr uint8_t kMaxHealth = 20;

uint32_t MemberId(int64_t character) {
    // Character ids are clamped into the range a member id can carry.
    return static_cast<uint32_t>(std::clamp<int64_t>(character, 0, Protocol::kMaxMemberId));
}

S::PartyMember MemberOf(const TPlayer& player) {
    // The level is capped at the largest value kPartyLevelBits can hold.
    const auto level =
        std::min<uint32_t>(player.Character.Level, (1u << Protocol::kPartyLevelBits) - 1);
    return {player.Character.Name, TParties::Health(player), static_cast<uint8_t>(level),
            MemberId(player.Character.Id)};
}

}  // namespace

uint8_t TParties::Health(const TPlayer& player) {
    const uint32_t points = player.Character.HitPoints, maximum = player.Character.MaxHitPoints;
    // A zero maximum gives 0 instead of dividing by zero.
    if (maximum == 0) return 0;
    // Rounding is up, and points above the maximum count as the maximum. 1 of 100 gives 1, 50 of
    // 100 gives 10, and 100 of 100 gives 20, so a member with any points left shows at least 1.
    const uint32_t health = (kMaxHealth * std::min(points, maximum) + maximum - 1) / maximum;
    return static_cast<uint8_t>(health);
}

void TParties::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    table.Add({
        WorldRow<C::PartyRequest>(world, kRequestRate,
                                  [this](W& w, TSession&, P& p, const C::PartyRequest& m) {
                                      Ask(w, p, m.Name,
                                          m.Kind == Protocol::PartyRequestKind::Invite);
                                  }),
        WorldRow<C::PartyRequestAccepted>(
            world, kAnswerRate,
            [this](W& w, TSession&, P& p, const C::PartyRequestAccepted& m) {
                Accept(w, p, m.Requester, m.Kind == Protocol::PartyRequestKind::Invite);
            }),
        WorldRow<C::PartyRemove>(
            world, kAnswerRate,
            [this](W& w, TSession&, P& p, const C::PartyRemove& m) { Remove(w, p, m.MemberId); }),
    });
}

std::shared_ptr<TParties::TParty> TParties::PartyOf(int64_t character) const {
    // Parties holds each party once under every member's character id, and all of those entries
    // share one pointer.
    auto it = Parties.find(character);
    return it == Parties.end() ? nullptr : it->second;
}

std::vector<int64_t> TParties::MembersOf(const TPlayer& player) const {
    const auto party = PartyOf(player.Character.Id);
    return party ? party->Members : std::vector<int64_t>{};
}

std::vector<TPlayer*> TParties::PartyMembers(TWorld& world, const TPlayer& player) {
    std::vector<TPlayer*> members;
    // Members who are not online are left out.
    for (int64_t id : MembersOf(player))
        if (TPlayer* member = world.FindCharacter(id)) members.push_back(member);
    return members;
}

void TParties::Refuse(TPlayer& player, uint8_t reason) {
    Send(player, S::PartyRequestRefused{reason});
}

void TParties::LogIgnored(TWorld& world, const TPlayer& player, const std::string& what) {
    Ignored.Log(world.Now(), "ignored " + what + " from '" + player.Character.Name + "'");
}

// This returns the first obstacle's refusal code, or -1 when nothing stands in the way.
// Members.front() is always the leader. An invite needs the requester to lead any party he is in
// and the target to be in none. A join needs the requester to be in no party and the target to
// lead any party he is in.
int TParties::Refusal(TWorld& world, const TPlayer& requester, const TPlayer& target,
                      bool invite) const {
    const TTrade* trade = world.Feature<TTrade>();
    if (trade && trade->Trading(target)) return S::Code(R::Trading);
    const auto own = PartyOf(requester.Character.Id);
    const auto theirs = PartyOf(target.Character.Id);
    if (invite) {
        if (own && own->Members.front() != requester.Character.Id) return S::Code(R::CannotInvite);
        if (theirs) return S::Code(R::InAnotherParty);
        if (own && own->Members.size() >= kMaxMembers) return S::Code(R::PartyFull);
    } else {
        if (own) return S::Code(R::AlreadyInParty);
        if (theirs && theirs->Members.front() != target.Character.Id)
            return S::Code(R::CannotAccept);
        if (theirs && theirs->Members.size() >= kMaxMembers) return S::Code(R::PartyFull);
    }
    return -1;
}

void TParties::Ask(TWorld& world, TPlayer& player, const std::string& name, bool invite) {
    const int64_t now = world.Now();
    if (auto it = LastAsked.find(player.Character.Id);
        it != LastAsked.end() && now - it->second < kRequestSpacingMs)
        return Send(player, S::RequestRefusedWithWarning{kPartyRequestWarning});
    // The stamp is set before the target checks, so a refused request still restarts the spacing.
    LastAsked[player.Character.Id] = now;
    // This code is used for a target who is not online, who is the requester himself, or whose
    // ignore list holds the requester.
    const uint8_t gone = S::Code(invite ? R::CannotJoinYours : R::CannotJoin);
    TPlayer* target = world.FindPlayer(name);
    // A target whose ignore list holds the requester refuses like one who is gone (57 reason 4
    // for a join, 5 for an invitation): the requester cannot tell the two apart.
    if (!target || target == &player || Ignores(world, *target, player))
        return Refuse(player, gone);
    if (const int refusal = Refusal(world, player, *target, invite); refusal >= 0)
        return Refuse(player, static_cast<uint8_t>(refusal));
    // A request is keyed by requester, target and kind. Asking again only renews its expiry.
    Requests[{player.Character.Id, target->Character.Id, invite}] = now + kRequestLifeMs;
    Send(*target, S::PartyRequest{invite ? Protocol::PartyRequestKind::Invite
                                         : Protocol::PartyRequestKind::Join,
                                  player.Character.Name});
}

void TParties::Accept(TWorld& world, TPlayer& player, const std::string& requesterName,
                      bool invite) {
    TPlayer* requester = world.FindPlayer(requesterName);
    auto it = requester ? Requests.find({requester->Character.Id, player.Character.Id, invite})
                        : Requests.end();
    // A request whose time has passed counts as absent even before Tick erases it.
    if (it == Requests.end() || it->second <= world.Now())
        return LogIgnored(world, player, "a party answer without a request");
    // The request is erased before the re-check, so an acceptance that is refused cannot be
    // repeated.
    Requests.erase(it);
    // The request was fine when it was made; whatever changed since is refused to the one
    // accepting, as if he had asked.
    if (const int refusal = Refusal(world, player, *requester, !invite); refusal >= 0)
        return Refuse(player, static_cast<uint8_t>(refusal));
    // Refusal above was asked with the acceptor as the one asking and the kind reversed, which
    // fits these roles. For an invite the requester leads; for a join the acceptor leads.
    if (invite)
        Join(world, *requester, player);
    else
        Join(world, player, *requester);
}

void TParties::Join(TWorld& world, TPlayer& leader, TPlayer& joiner) {
    std::shared_ptr<TParty> party = PartyOf(leader.Character.Id);
    std::vector<TPlayer*> told;
    // A new party puts the leader first, and its Told holds the leader's health.
    if (!party) {
        party = std::make_shared<TParty>();
        party->Members = {leader.Character.Id};
        party->Told = {Health(leader)};
        Parties[leader.Character.Id] = party;
        told.push_back(&leader);
    } else {
        // The existing members hear of the joiner before he is added, so he is not sent his own
        // joining.
        for (TPlayer* member : PartyMembers(world, leader))
            Send(*member, S::PartyMemberJoined{MemberOf(joiner)});
    }
    // Told is kept parallel to Members, index by index.
    party->Members.push_back(joiner.Character.Id);
    party->Told.push_back(Health(joiner));
    Parties[joiner.Character.Id] = party;
    told.push_back(&joiner);
    // A forming party is news to both; a joiner learns the whole party.
    S::JoinedParty joined;
    // Only online members are listed.
    for (int64_t id : party->Members)
        if (TPlayer* member = world.FindCharacter(id)) joined.Members.push_back(MemberOf(*member));
    // Only the joiner, and a leader whose party has just formed, get the whole party. OwnId is set
    // for each recipient.
    for (TPlayer* member : told) {
        joined.OwnId = MemberId(member->Character.Id);
        Send(*member, joined);
    }
}

void TParties::Remove(TWorld& world, TPlayer& player, uint32_t memberId) {
    const auto party = PartyOf(player.Character.Id);
    if (!party) return LogIgnored(world, player, "a party removal without a party");
    auto it = std::find_if(party->Members.begin(), party->Members.end(),
                           [&](int64_t id) { return MemberId(id) == memberId; });
    if (it == party->Members.end())
        return LogIgnored(world, player, "a party removal of a stranger");
    const bool leader = party->Members.front() == player.Character.Id;
    // A leader may remove anyone, while any other member may only remove himself.
    if (!leader && *it != player.Character.Id)
        return LogIgnored(world, player, "a party removal by a member who does not lead");
    TakeOut(world, party, *it);
}

void TParties::TakeOut(TWorld& world, const std::shared_ptr<TParty>& party, int64_t member) {
    // The departure is sent before the erase, so the one leaving is told too.
    for (int64_t id : party->Members)
        if (TPlayer* p = world.FindCharacter(id)) Send(*p, S::PartyMemberLeft{MemberId(member)});
    const auto at = std::find(party->Members.begin(), party->Members.end(), member);
    // The health entry at the same index is erased, which keeps Told parallel to Members.
    party->Told.erase(party->Told.begin() + (at - party->Members.begin()));
    party->Members.erase(at);
    Parties.erase(member);
    // A party left with one member dissolves: he is told he left and loses his entry. If the
    // leader is taken out of a larger party, the next member stands at the front and leads.
    if (party->Members.size() == 1) {
        const int64_t last = party->Members.front();
        if (TPlayer* p = world.FindCharacter(last)) Send(*p, S::PartyMemberLeft{MemberId(last)});
        Parties.erase(last);
    }
}

void TParties::Tick(TWorld& world) {
    const int64_t now = world.Now();
    std::erase_if(Requests, [&](const auto& request) { return request.second <= now; });
    // Each party is listed under every member: it is looked at once.
    std::unordered_set<const TParty*> seen;
    for (auto& [id, party] : Parties) {
        if (!seen.insert(party.get()).second) continue;
        std::vector<TPlayer*> members;
        std::vector<uint8_t> health;
        for (int64_t member : party->Members) {
            TPlayer* p = world.FindCharacter(member);
            members.push_back(p);
            // An offline member counts as health 0.
            health.push_back(p ? Health(*p) : 0);
        }
        // Online members are only sent health when any value differs from what they were last
        // told.
        if (health == party->Told) continue;
        party->Told = health;
        for (TPlayer* p : members)
            if (p) Send(*p, S::PartyHealth{health});
    }
}

void TParties::Leave(TWorld& world, TPlayer& player) {
    const int64_t id = player.Character.Id;
    if (const auto party = PartyOf(id)) TakeOut(world, party, id);
    // Requests are dropped whether the leaving player made them or was asked, and the request
    // spacing is forgotten with them.
    std::erase_if(Requests, [&](const auto& request) {
        return std::get<0>(request.first) == id || std::get<1>(request.first) == id;
    });
    LastAsked.erase(id);
}

}  // namespace TarnelServer
