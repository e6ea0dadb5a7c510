// Parties against the world: every request in every state gives its answer, the party forms on
// the first accept with the right leader, removals follow the leader rule and end a party of one,
// leaving the world leaves the party, health reaches every member at most once a tick, and the
// party chat reaches the other members only.

#include "WorldFixture.h"

#include "protocol/chat_messages.h"
#include "protocol/friend_list_messages.h"
#include "protocol/party_messages.h"
#include "protocol/player_service_messages.h"
#include "server/game/Ignoring.h"
#include "server/game/friends/Friends.h"
#include "server/game/parties/Parties.h"
#include "server/game/trade/Trade.h"
#include "support/TestStore.h"

#include <functional>
#include <tuple>

namespace WorldTest {
namespace {

namespace S = Protocol::Server;

// The helpers of every party test; PartiesOn puts them on a store engine.
class PartiesFixture : public WorldFixture {
public:
    TParties& Parties() { return *World->Feature<TParties>(); }

    TPlayer& At(const std::string& name) {
        const int n = static_cast<int>(Players.size());
        TPlayer& p = Join(name, 2 + 2 * (n % 10), 16 + n / 10);
        Players.push_back(&p);
        Told(p);  // the greeting
        return p;
    }
    void Invite(TPlayer& from, const std::string& to) { Parties().Ask(*World, from, to, true); }
    void AskToJoin(TPlayer& from, const std::string& to) { Parties().Ask(*World, from, to, false); }
    void Accept(TPlayer& p, const std::string& requester, bool invite) {
        Parties().Accept(*World, p, requester, invite);
    }
    /// Invites and is accepted, then waits out the request spacing.
    /// listener puts speaker on his ignore list, as a request of his own would.
    void Ignore(TPlayer& listener, const TPlayer& speaker) {
        World->Feature<TFriends>()->Change(
            *World, listener, {Protocol::kIgnoreList, 0, true, speaker.Character.Name, 0});
        ASSERT_TRUE(Ignores(*World, listener, speaker));
    }

    void Form(TPlayer& leader, TPlayer& joiner) {
        Invite(leader, joiner.Character.Name);
        Accept(joiner, leader.Character.Name, true);
        Skip(TParties::kRequestSpacingMs);
    }
    std::string Members(const TPlayer& p) {
        std::string names;
        for (int64_t id : Parties().MembersOf(p))
            names += (names.empty() ? "" : ",") + World->FindCharacter(id)->Character.Name;
        return names;
    }
    uint32_t Id(const TPlayer& p) { return static_cast<uint32_t>(p.Character.Id); }
    std::string IdText(const TPlayer& p) { return std::to_string(p.Character.Id); }

    /// What the player was told since the last Told, the party's messages and the chat only:
    /// "57 3", "58 1 Alba", "61 <own id> Alba:20,Bruno:20", "59 Cara", "60 <id>", "62 20,7",
    /// "105 2", "18/3 Alba: hello", "18/5 You are not in a group.".
    std::string Told(TPlayer& p) {
        std::string told;
        auto add = [&](const std::string& line) { told += (told.empty() ? "" : "; ") + line; };
        for (const auto& seen : SinkOf(p).Messages) {
            std::visit(
                [&](const auto& m) {
                    using M = std::decay_t<decltype(m)>;
                    if constexpr (std::is_same_v<M, S::PartyRequestRefused>)
                        add("57 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::PartyRequest>)
                        add("58 " + std::to_string(static_cast<int>(m.Kind)) + " " + m.Name);
                    else if constexpr (std::is_same_v<M, S::JoinedParty>) {
                        std::string line = "61 " + std::to_string(m.OwnId);
                        for (size_t i = 0; i < m.Members.size(); ++i)
                            line += (i ? "," : " ") + m.Members[i].Name + ":" +
                                    std::to_string(m.Members[i].Health);
                        add(line);
                    } else if constexpr (std::is_same_v<M, S::PartyMemberJoined>)
                        add("59 " + m.Member.Name);
                    else if constexpr (std::is_same_v<M, S::PartyMemberLeft>)
                        add("60 " + std::to_string(m.MemberId));
                    else if constexpr (std::is_same_v<M, S::PartyHealth>) {
                        std::string line = "62";
                        for (size_t i = 0; i < m.Health.size(); ++i)
                            line += (i ? "," : " ") + std::to_string(m.Health[i]);
                        add(line);
                    } else if constexpr (std::is_same_v<M, S::RequestRefusedWithWarning>)
                        add("105 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::ChannelChat>)
                        add("18/" + std::to_string(m.Channel) + " " +
                            (m.Name.empty() ? "" : m.Name + ": ") + m.Text);
                },
                seen.Message);
        }
        SinkOf(p).Messages.clear();
        return told;
    }
    void Quiet() {
        for (TPlayer* p : Players) Told(*p);
    }

    std::vector<TPlayer*> Players;
};

// On each store engine. Param is the engine, or the engine and a case of a table.
template <typename Param = TestEngine>
class PartiesOn : public TEngineStoreOf<Param>, public PartiesFixture {
protected:
    PartiesOn() : TEngineStoreOf<Param>(DatabasePath) {}
    ~PartiesOn() override { DatabasePath = ":memory:"; }
};
using PartiesTest = PartiesOn<>;
INSTANTIATE_TEST_SUITE_P(Engines, PartiesTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

// Alba asks (or invites) Bruno in a state each case sets up; the requester's answer, or 58 to
// Bruno when nothing stands in the way.
struct RequestCase {
    const char* what;
    bool invite;
    std::function<void(PartiesFixture&, TPlayer& alba, TPlayer& bruno)> setUp;
    const char* target;
    const char* albaHears;
};

const RequestCase kRequestCases[] = {
    {"invite: nothing in the way", true, nullptr, "Bruno", ""},
    {"join: nothing in the way", false, nullptr, "Bruno", ""},
    {"invite: target not in the world", true, nullptr, "Nobody", "57 5"},
    {"join: target not in the world", false, nullptr, "Nobody", "57 4"},
    {"invite: oneself", true, nullptr, "Alba", "57 5"},
    {"join: oneself", false, nullptr, "Alba", "57 4"},
    {"invite: target trading", true,
     [](PartiesFixture& t, TPlayer&, TPlayer& b) {
         TPlayer& c = t.At("Cara");
         t.World->Feature<TTrade>()->Ask(*t.World, c, "Bruno");
         t.World->Feature<TTrade>()->Answer(*t.World, b, "Cara", true);
     },
     "Bruno", "57 0"},
    {"join: target trading", false,
     [](PartiesFixture& t, TPlayer&, TPlayer& b) {
         TPlayer& c = t.At("Cara");
         t.World->Feature<TTrade>()->Ask(*t.World, c, "Bruno");
         t.World->Feature<TTrade>()->Answer(*t.World, b, "Cara", true);
     },
     "Bruno", "57 0"},
    {"invite: target in another party", true,
     [](PartiesFixture& t, TPlayer&, TPlayer& b) { t.Form(t.At("Cara"), b); }, "Bruno", "57 1"},
    {"invite: target already in the own party", true,
     [](PartiesFixture& t, TPlayer& a, TPlayer& b) { t.Form(a, b); }, "Bruno", "57 1"},
    {"join: requester in a party", false,
     [](PartiesFixture& t, TPlayer& a, TPlayer&) { t.Form(a, t.At("Cara")); }, "Bruno", "57 2"},
    {"invite: requester a member, not the leader", true,
     [](PartiesFixture& t, TPlayer& a, TPlayer&) { t.Form(t.At("Cara"), a); }, "Bruno", "57 6"},
    {"join: target a member, not the leader", false,
     [](PartiesFixture& t, TPlayer&, TPlayer& b) { t.Form(t.At("Cara"), b); }, "Bruno", "57 7"},
    {"join: the target's party is full", false,
     [](PartiesFixture& t, TPlayer&, TPlayer& b) {
         for (const char* name : {"Cara", "Dora", "Emil", "Fynn", "Gina", "Hugo", "Ivan"})
             t.Form(b, t.At(name));
     },
     "Bruno", "57 3"},
    {"invite: the own party is full", true,
     [](PartiesFixture& t, TPlayer& a, TPlayer&) {
         for (const char* name : {"Cara", "Dora", "Emil", "Fynn", "Gina", "Hugo", "Ivan"})
             t.Form(a, t.At(name));
     },
     "Bruno", "57 3"},
    {"invite: the target ignores the requester", true,
     [](PartiesFixture& t, TPlayer& a, TPlayer& b) { t.Ignore(b, a); }, "Bruno", "57 5"},
    {"join: the target ignores the requester", false,
     [](PartiesFixture& t, TPlayer& a, TPlayer& b) { t.Ignore(b, a); }, "Bruno", "57 4"},
    {"a second request within two seconds", true,
     [](PartiesFixture& t, TPlayer& a, TPlayer&) { t.Invite(a, t.At("Cara").Character.Name); },
     "Bruno", "105 2"},
};

using PartyRequestTest = PartiesOn<std::tuple<TestEngine, RequestCase>>;

TEST_P(PartyRequestTest, GetsItsAnswer) {
    const RequestCase& c = std::get<1>(GetParam());
    SCOPED_TRACE(c.what);
    TPlayer& a = At("Alba");
    TPlayer& b = At("Bruno");
    if (c.setUp) c.setUp(*this, a, b);
    if (std::string(c.albaHears) != "105 2") Skip(TParties::kRequestSpacingMs);
    Quiet();
    if (c.invite)
        Invite(a, c.target);
    else
        AskToJoin(a, c.target);
    EXPECT_EQ(Told(a), c.albaHears);
    const std::string asked = std::string("58 ") + (c.invite ? "1" : "0") + " Alba";
    EXPECT_EQ(Told(b), c.albaHears[0] ? "" : asked);
}

INSTANTIATE_TEST_SUITE_P(Engines, PartyRequestTest, EachEngineAndCase(kRequestCases),
                         EngineCaseName());

TEST_P(PartiesTest, TheFirstAcceptFormsThePartyWithTheAskedOrTheInviterAsLeader) {
    TPlayer& alba = At("Alba");
    TPlayer& bruno = At("Bruno");
    TPlayer& cara = At("Cara");
    TPlayer& dora = At("Dora");
    // Bruno asks to join Alba: Alba leads.
    AskToJoin(bruno, "Alba");
    EXPECT_EQ(Told(alba), "58 0 Bruno");
    Accept(alba, "Bruno", false);
    EXPECT_EQ(Members(alba), "Alba,Bruno");
    EXPECT_EQ(Told(alba), "61 " + IdText(alba) + " Alba:20,Bruno:20");
    EXPECT_EQ(Told(bruno), "61 " + IdText(bruno) + " Alba:20,Bruno:20");
    // Alba invites Cara into the party that stands: 61 to Cara, 59 to the others.
    Invite(alba, "Cara");
    Accept(cara, "Alba", true);
    EXPECT_EQ(Members(cara), "Alba,Bruno,Cara");
    EXPECT_EQ(Told(cara), "58 1 Alba; 61 " + IdText(cara) + " Alba:20,Bruno:20,Cara:20");
    EXPECT_EQ(Told(alba), "59 Cara");
    EXPECT_EQ(Told(bruno), "59 Cara");
    // Dora invites nobody yet; her invitation to Bruno, a member, is refused.
    Invite(dora, "Bruno");
    EXPECT_EQ(Told(dora), "57 1");
}

TEST_P(PartiesTest, AnAnswerWithoutALiveRequestIsIgnoredAndAStaleOneIsCheckedAgain) {
    TPlayer& alba = At("Alba");
    TPlayer& bruno = At("Bruno");
    TPlayer& cara = At("Cara");
    // No request, the wrong kind, the wrong requester: nothing happens.
    Accept(bruno, "Alba", true);
    Invite(alba, "Bruno");
    Accept(bruno, "Alba", false);
    Accept(bruno, "Cara", true);
    EXPECT_EQ(Members(bruno), "");
    // A request lives 60 s.
    Advance(TParties::kRequestLifeMs);
    Accept(bruno, "Alba", true);
    EXPECT_EQ(Members(bruno), "");
    Quiet();
    // Bruno joined Cara's party meanwhile: Alba's invitation, accepted, is refused to him.
    Invite(alba, "Bruno");
    Skip(TParties::kRequestSpacingMs);
    Form(cara, bruno);
    Quiet();
    Accept(bruno, "Alba", true);
    EXPECT_EQ(Told(bruno), "57 2");
    EXPECT_EQ(Members(alba), "");
    // An answer counts once.
    TPlayer& dora = At("Dora");
    Skip(TParties::kRequestSpacingMs);
    Invite(alba, "Dora");
    Accept(dora, "Alba", true);
    EXPECT_EQ(Members(alba), "Alba,Dora");
    Quiet();
    Accept(dora, "Alba", true);
    EXPECT_EQ(Told(dora), "");
    EXPECT_EQ(Told(alba), "");
    EXPECT_EQ(Members(alba), "Alba,Dora");
}

TEST_P(PartiesTest, TheLeaderRemovesAnyoneAMemberOnlyHimselfAndAPartyOfOneEnds) {
    TPlayer& alba = At("Alba");
    TPlayer& bruno = At("Bruno");
    TPlayer& cara = At("Cara");
    Form(alba, bruno);
    Form(alba, cara);
    Quiet();
    // A member cannot remove another.
    Parties().Remove(*World, bruno, Id(cara));
    EXPECT_EQ(Members(alba), "Alba,Bruno,Cara");
    EXPECT_EQ(Told(cara), "");
    // Nor anyone outside the party, nor someone he does not know.
    Parties().Remove(*World, bruno, 999999);
    EXPECT_EQ(Members(alba), "Alba,Bruno,Cara");
    // The leader removes Cara: everyone hears, Cara too.
    Parties().Remove(*World, alba, Id(cara));
    EXPECT_EQ(Members(alba), "Alba,Bruno");
    EXPECT_EQ(Members(cara), "");
    for (TPlayer* p : {&alba, &bruno, &cara}) EXPECT_EQ(Told(*p), "60 " + IdText(cara));
    // Bruno leaves: Alba alone ends the party with her own 60.
    Parties().Remove(*World, bruno, Id(bruno));
    EXPECT_EQ(Told(bruno), "60 " + IdText(bruno));
    EXPECT_EQ(Told(alba), "60 " + IdText(bruno) + "; 60 " + IdText(alba));
    EXPECT_EQ(Members(alba), "");
    EXPECT_EQ(Members(bruno), "");
}

TEST_P(PartiesTest, TheLeaderLeavingPassesTheLeadAndLeavingTheWorldLeavesTheParty) {
    TPlayer& alba = At("Alba");
    TPlayer& bruno = At("Bruno");
    TPlayer& cara = At("Cara");
    Form(alba, bruno);
    Form(alba, cara);
    Parties().Remove(*World, alba, Id(alba));
    EXPECT_EQ(Members(bruno), "Bruno,Cara");
    // Bruno leads now: he removes Cara, which ends the party.
    Quiet();
    const std::string caraId = IdText(cara);
    World->Leave(cara);
    EXPECT_EQ(Told(bruno), "60 " + caraId + "; 60 " + IdText(bruno));
    EXPECT_EQ(Members(bruno), "");
    // A pending request of one who left is gone with him.
    TPlayer& dora = At("Dora");
    Invite(dora, "Alba");
    World->Leave(dora);
    Accept(alba, "Dora", true);
    EXPECT_EQ(Members(alba), "");
}

TEST_P(PartiesTest, HealthReachesEveryMemberWhenAValueChangesAtMostOnceATick) {
    TPlayer& alba = At("Alba");
    TPlayer& bruno = At("Bruno");
    Form(alba, bruno);
    Advance(125);
    Quiet();
    // 20 x HP / max rounded up: a point lost from 100 still shows 20; 74 of 100 is 15.
    const uint16_t max = bruno.Character.MaxHitPoints;
    bruno.Character.HitPoints = static_cast<uint16_t>(max - 1);
    Advance(125);
    EXPECT_EQ(Told(alba), "");
    bruno.Character.HitPoints = static_cast<uint16_t>(max / 2);
    alba.Character.HitPoints = 1;
    Advance(125);
    EXPECT_EQ(Told(alba), "62 1,10");
    EXPECT_EQ(Told(bruno), "62 1,10");
    Advance(500);
    EXPECT_EQ(Told(alba), "");
    for (auto [points, maximum, health] : {std::tuple{0, 100, 0},
                                           {1, 100, 1},
                                           {5, 100, 1},
                                           {6, 100, 2},
                                           {99, 100, 20},
                                           {100, 100, 20},
                                           {300, 100, 20},
                                           {7, 0, 0}}) {
        alba.Character.HitPoints = static_cast<uint16_t>(points);
        alba.Character.MaxHitPoints = static_cast<uint16_t>(maximum);
        EXPECT_EQ(TParties::Health(alba), health) << points << "/" << maximum;
    }
}

TEST_P(PartiesTest, PartyChatReachesTheOtherMembersOnly) {
    TPlayer& alba = At("Alba");
    TPlayer& bruno = At("Bruno");
    TPlayer& cara = At("Cara");
    TPlayer& dora = At("Dora");
    Chat(alba, "'anyone there?");
    EXPECT_EQ(Told(alba), "18/5 You are not in a group.");
    Form(alba, bruno);
    Form(alba, cara);
    Quiet();
    Chat(bruno, "'to the hollow");
    EXPECT_EQ(Told(alba), "18/3 Bruno: to the hollow");
    EXPECT_EQ(Told(cara), "18/3 Bruno: to the hollow");
    EXPECT_EQ(Told(bruno), "");
    EXPECT_EQ(Told(dora), "");
}

}  // namespace
}  // namespace WorldTest
