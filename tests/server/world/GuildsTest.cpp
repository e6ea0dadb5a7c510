// Guilds against the world on the market map, whose guild master stands at (8, 8): every code of
// registration (120), joining (67) and management (66) in the state that earns it, the rows they
// leave, what the members are told (63) and what those around them see (the tag in 14), lookups
// (64), deposits kept in the books, and the guild chat with an ignoring member.

#include "WorldFixture.h"

#include "protocol/chat_messages.h"
#include "protocol/guild_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/shop_messages.h"
#include "server/core/ItemLedger.h"
#include "server/game/Ignoring.h"
#include "server/game/friends/Friends.h"
#include "server/game/guilds/Guilds.h"
#include "server/game/parties/Parties.h"
#include "support/TestStore.h"

#include <functional>
#include <tuple>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::GuildManagementAction;
using Protocol::GuildMembershipAction;

// The market map's number; TalkToMaster looks for the guild master at (8, 8) on it, and Near puts
// every player on it.
constexpr uint16_t kMarket = 7;

// The helpers of every guild test; GuildsOn puts them on a store engine.
class GuildsFixture : public WorldFixture {
public:
    // Dereferences the world's guild feature without a check, so every test assumes the world was
    // built with TGuilds.
    TGuilds& Guilds() { return *World->Feature<TGuilds>(); }
    // The store's guild tables, used by Made and SetRank to set up guilds and ranks directly,
    // without the world's rules or messages.
    IGuildStore& Tables() { return *Store.Guilds(); }

    /// A player near the guild master (each a tile of his own around him).
    TPlayer& Near(const std::string& name) {
        // Twelve tiles around the guild master at (8, 8), none of them his own tile, so each
        // player stands within reach of him and apart from the others.
        static const int kSpots[][2] = {{6, 6}, {7, 6}, {8, 6},  {9, 6}, {10, 6}, {6, 7},
                                        {7, 7}, {9, 7}, {10, 7}, {6, 9}, {10, 9}, {7, 10}};
        // Placed counts players set down in this test; past twelve the tiles repeat, e.g. the
        // thirteenth player (Placed 12) gets (6, 6) again.
        const auto* spot = kSpots[Placed++ % std::size(kSpots)];
        TPlayer& p = Join(name, spot[0], spot[1], kMarket);
        // Clears what the join sent, so the first Told on this player reports only what the test
        // itself caused.
        SinkOf(p).Messages.clear();
        return p;
    }
    // The guild feature decides whether the player is within reach; the first test shows a player
    // at (1, 1) gets no window.
    void TalkToMaster(TPlayer& p) { Guilds().Talk(*World, p, CreatureAt(8, 8, kMarket)); }
    /// Each joins the first one's party on his invitation.
    void Form(const std::vector<TPlayer*>& party) {
        auto& parties = *World->Feature<TParties>();
        for (size_t i = 1; i < party.size(); ++i) {
            // The first member invites and the other accepts by name; the invitations run in the
            // order of the vector.
            parties.Ask(*World, *party[0], party[i]->Character.Name, true);
            parties.Accept(*World, *party[i], party[0]->Character.Name, true);
            // Advances world time by the parties feature's request spacing between invitations, as
            // the bot test also does between its invites.
            Skip(TParties::kRequestSpacingMs);
        }
    }
    /// Seven players in a party near the guild master, the first with the fee and the window.
    std::vector<TPlayer*> Founders(const std::string& prefix = "") {
        std::vector<TPlayer*> party;
        // The prefix lets one test build a second set of founders whose names don't clash with the
        // first.
        for (const char* name : {"Alba", "Bruno", "Cara", "Dario", "Elin", "Falk", "Gero"})
            party.push_back(&Near(prefix + name));
        Form(party);
        // Only the first founder gets the registration fee; the "one gold short" case trims
        // exactly this gold.
        Give(*party[0], 0, TGuilds::kRegistrationFee);
        // Opens the guild master's window for the registrant; without it registration answers 7,
        // as the "no guild master opened" case shows.
        TalkToMaster(*party[0]);
        // Drops the party and window messages from every founder, so Told after registration shows
        // only its own effects.
        for (TPlayer* p : party) SinkOf(*p).Messages.clear();
        return party;
    }
    C::GuildMembership Registration(const std::string& tag = "AB",
                                    const std::string& name = "Alpha guild") {
        // Tag, recruiter (empty for a registration), guild name and description; the default tag
        // "AB" and name "Alpha guild" are what the "tag taken" and "name in other letters" cases
        // collide with.
        return {GuildMembershipAction::Register, tag, "", name, "We hunt wolves."};
    }
    /// A guild made straight in the tables: the owner first, the others at the lowest rank.
    int64_t Made(const std::string& tag, const std::string& name,
                 const std::vector<TPlayer*>& members) {
        // Bank 0; the ranks are filled next, index r named "Rank" r+1, so index 11 reads "Rank12",
        // as Hana's join and the member lookup show.
        GuildRecord g{0, tag, name, "Made for a test.", 0, {}};
        for (size_t r = 0; r < kGuildRanks; ++r) g.Ranks[r] = "Rank" + std::to_string(r + 1);
        std::vector<int64_t> ids;
        for (TPlayer* p : members) ids.push_back(p->Character.Id);
        // EXPECT rather than ASSERT, since an ASSERT can't return from a function with a value; a
        // failed register gives id 0.
        const auto id = Tables().Register(g, ids, {});
        EXPECT_TRUE(id);
        // Refreshes each member's in-memory membership from the tables, so the world treats them
        // as members without joining anew; the owner gets rank 0 and the rest 11.
        for (TPlayer* p : members) p->Character.Guild = Tables().MembershipOf(p->Character.Id);
        return id.value_or(0);
    }
    void SetRank(TPlayer& p, uint8_t rank) {
        // SetRanks takes a list of (character id, rank index) pairs; here one pair.
        const std::pair<int64_t, uint8_t> r[] = {{p.Character.Id, rank}};
        // Requires the player to be in a guild already, since his Guild is dereferenced; ASSERT
        // fits here because the function returns void.
        ASSERT_TRUE(Tables().SetRanks(p.Character.Guild->Guild, r));
        // Re-reads the membership so the in-memory rank matches the row just written.
        p.Character.Guild = Tables().MembershipOf(p.Character.Id);
    }
    int64_t Query(const std::string& sql) {
        TStatement s(Db, sql.c_str());
        // First column of the first row as an integer, or -1 when the query yields no row.
        return s.Step() ? s.Int(0) : -1;
    }
    std::string Rows(const std::string& sql) {
        TStatement s(Db, sql.c_str());
        std::string rows;
        while (s.Step()) rows += (rows.empty() ? "" : ", ") + s.Text(0);
        return rows;
    }
    std::string Balance() {
        // Lists the item column of each row kItemBalanceQuery yields; every money-moving test
        // expects no rows. The subquery gets an alias because some SQL engines demand one in FROM.
        return Rows(std::string("SELECT item FROM (") + kItemBalanceQuery + ") AS balance");
    }

    /// What the player was told since: "120 c", "67 c", "68 Name", "63 0", "63 1 Name TAG r Rank",
    /// "63 2 r Rank", "64 r line|line", "66 sub r", "42 amount", "104 text", "105 c",
    /// "18/2 Name: text", "52 kind"; with views also "14 Name TAG" (a character entering the
    /// view, with his tag, "-" for none).
    std::string Told(TPlayer& p, bool views = false) {
        std::string told;
        // Joins the lines with "; " in the order the messages arrived, so tests can check order,
        // e.g. "42 25000; 120 0; 63 1 ...".
        auto add = [&](const std::string& line) { told += (told.empty() ? "" : "; ") + line; };
        for (const auto& seen : SinkOf(p).Messages) {
            std::visit(
                [&](const auto& m) {
                    using M = std::decay_t<decltype(m)>;
                    // if constexpr picks a format by the message's type at compile time; types
                    // with no branch add nothing.
                    if constexpr (std::is_same_v<M, S::GuildRegistrationResult>)
                        add("120 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::GuildJoinResult>)
                        add("67 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::GuildJoinRequest>)
                        add("68 " + m.Applicant);
                    else if constexpr (std::is_same_v<M, S::GuildStateChanged>) {
                        // Change 0 gives only "63 0"; 1 adds guild name and tag; every nonzero
                        // change adds rank index and rank name, e.g. "63 1 Alpha guild AB 11
                        // Recruit" or "63 2 9 Sentry".
                        const int change = static_cast<int>(m.Change);
                        std::string line = "63 " + std::to_string(change);
                        if (change == 1) line += " " + m.GuildName + " " + m.Tag;
                        if (change != 0) line += " " + std::to_string(m.Rank) + " " + m.RankName;
                        add(line);
                    } else if constexpr (std::is_same_v<M, S::GuildLookupResult>) {
                        // The result code, then the lines with a space before the first and "|"
                        // between the rest, e.g. "64 0 Guild: Alpha guild|Tag: AB|...".
                        std::string line = "64 " + std::to_string(static_cast<int>(m.Result));
                        for (size_t i = 0; i < m.Lines.size(); ++i)
                            line += (i ? "|" : " ") + m.Lines[i];
                        add(line);
                    } else if constexpr (std::is_same_v<M, S::GuildManagementResult>)
                        add("66 " + std::to_string(static_cast<int>(m.Action)) + " " +
                            std::to_string(m.Result));
                    else if constexpr (std::is_same_v<M, S::ItemTaken>)
                        add("42 " + std::to_string(m.Amount));
                    else if constexpr (std::is_same_v<M, S::ServerNotice>)
                        add("104 " + m.Text);
                    else if constexpr (std::is_same_v<M, S::RequestRefusedWithWarning>)
                        add("105 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::ChannelChat>)
                        add("18/" + std::to_string(m.Channel) + " " + m.Name + ": " + m.Text);
                    else if constexpr (std::is_same_v<M, S::NPCWindowOpens>)
                        add("52 " + std::to_string(static_cast<int>(m.Kind)) + " " + m.Name);
                    else if constexpr (std::is_same_v<M, S::ObjectEntersView>) {
                        // Entering objects are skipped unless asked for, since players standing
                        // near each other would flood most expectations.
                        if (!views) return;
                        // Only characters count; one without a tag shows "-".
                        if (const auto* pc = std::get_if<S::EnteringCharacter>(&m.Object))
                            add("14 " + pc->Name + " " + pc->Tag.value_or("-"));
                    }
                },
                seen.Message);
        }
        // Each call consumes the sink, so a bare Told(p) discards earlier messages and the next
        // call starts fresh.
        SinkOf(p).Messages.clear();
        return told;
    }

    // Tiles used so far in this test; a fresh fixture starts at 0.
    int Placed = 0;
};

// On each store engine: the same answers and rows. Param is the engine, or the engine and a case of
// a table.
template <typename Param = TestEngine>
class GuildsOn : public TEngineStoreOf<Param>, public GuildsFixture {
protected:
    // TEngineStoreOf is listed first among the bases, so it is built from DatabasePath before
    // GuildsFixture and its world.
    GuildsOn() : TEngineStoreOf<Param>(DatabasePath) {}
    // Puts DatabasePath back to ":memory:" so a path set for this test doesn't carry into the
    // next.
    ~GuildsOn() override { DatabasePath = ":memory:"; }
};
using GuildsTest = GuildsOn<>;
// Each GuildsTest runs once on SQLite and once on Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, GuildsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(GuildsTest, TalkingToTheGuildMasterOpensHisWindowWithinReach) {
    TPlayer& near = Near("Alba");
    TalkToMaster(near);
    // Kind 1 with the master's name; the far player below is sent nothing at all, not even a
    // refusal.
    EXPECT_EQ(Told(near), "52 1 Gunther");
    TPlayer& far = Join("Bruno", 1, 1, kMarket);
    SinkOf(far).Messages.clear();
    TalkToMaster(far);
    EXPECT_EQ(Told(far), "");
}

// Alba (the first of seven founders) registers a guild in a state each case sets up.
struct RegisterCase {
    // A label for the trace of a failing case.
    const char* what;
    // Changes the founders or the request before registering; null for the case with nothing in
    // the way.
    std::function<void(GuildsFixture&, std::vector<TPlayer*>& party, C::GuildMembership& request)>
        setUp;
    // The code the registrant is expected to see in her 120 answer.
    int code;
};

const RegisterCase kRegisterCases[] = {
    {"a party of six",
     [](GuildsFixture& t, std::vector<TPlayer*>& party, C::GuildMembership&) {
         // Drops the seventh founder, leaving six, which is too few and answers 1.
         t.World->Feature<TParties>()->Remove(*t.World, *party[0],
                                              static_cast<uint32_t>(party[6]->Character.Id));
     },
     1},
    {"a member in a guild",
     [](GuildsFixture& t, std::vector<TPlayer*>& party, C::GuildMembership&) {
         // Dario already belongs to another guild, so the founders can't found one: 2.
         t.Made("ZZ", "Zeta guild", {party[3]});
     },
     2},
    {"a tag of one letter",
     [](GuildsFixture&, std::vector<TPlayer*>&, C::GuildMembership& r) { r.Tag = "A"; }, 3},
    {"a tag with a letter beyond Z",
     [](GuildsFixture&, std::vector<TPlayer*>&, C::GuildMembership& r) { r.Tag = "A["; }, 3},
    {"a name of four",
     [](GuildsFixture&, std::vector<TPlayer*>&, C::GuildMembership& r) { r.GuildName = "Abcd"; },
     3},
    {"a name of 26",
     [](GuildsFixture&, std::vector<TPlayer*>&, C::GuildMembership& r) {
         // Too long a name; with "a name of four" it brackets the name length from both sides,
         // each answering 3.
         r.GuildName = std::string(26, 'a');
     },
     3},
    {"a description of two",
     [](GuildsFixture&, std::vector<TPlayer*>&, C::GuildMembership& r) { r.Description = "Hi"; },
     3},
    {"the name in other letters",
     [](GuildsFixture& t, std::vector<TPlayer*>&, C::GuildMembership&) {
         // A taken name in other letter case still counts as taken (4), so names are compared
         // without regard to case.
         t.Made("ZZ", "ALPHA GUILD", {&t.Near("Owner")});
     },
     4},
    {"the tag taken",
     [](GuildsFixture& t, std::vector<TPlayer*>&, C::GuildMembership&) {
         // Another guild already holds the default tag "AB": 5.
         t.Made("AB", "Another guild", {&t.Near("Owner")});
     },
     5},
    {"one gold short",
     [](GuildsFixture& t, std::vector<TPlayer*>& party, C::GuildMembership&) {
         auto& c = party[0]->Character;
         // Leaves her exactly one gold below the fee: holding 25000 with a fee of 25000, excess is
         // 1 and she keeps 24999.
         const uint32_t excess = FindEntry(c, 0)->Amount - (TGuilds::kRegistrationFee - 1);
         const ItemTransfer take{0, excess, ItemPlace::Inventory(c.Id, FindEntry(c, 0)->Position),
                                 ItemPlace::Outside(), "test"};
         // The store is changed first and the character's inventory after, so the books and the
         // world agree and Balance stays empty.
         ASSERT_TRUE(t.Store.CommitItems({&take, 1}));
         TakeFromInventory(c, 0, excess);
     },
     6},
    {"a member on another map",
     [](GuildsFixture& t, std::vector<TPlayer*>& party, C::GuildMembership&) {
         // Drops the seventh founder so that Zora, below, can fill the party back to seven.
         t.World->Feature<TParties>()->Remove(*t.World, *party[0],
                                              static_cast<uint32_t>(party[6]->Character.Id));
         TPlayer& elsewhere = t.Join("Zora", 3, 3, 5);
         // Zora joins from map 5; the party has seven but one is away from the market, which
         // answers 7.
         t.Form({party[0], &elsewhere});
     },
     7},
    {"no guild master opened",
     [](GuildsFixture& t, std::vector<TPlayer*>& party, C::GuildMembership&) {
         // Calls the guild feature's Leave on the registrant; the case's label calls this the
         // window not being open, and the answer is 7, as for a member away.
         t.World->Feature<TGuilds>()->Leave(*t.World, *party[0]);
     },
     7},
    {"nothing in the way", nullptr, 0},
};

using RegisterTest = GuildsOn<std::tuple<TestEngine, RegisterCase>>;

TEST_P(RegisterTest, AnswersItsCode) {
    // The second half of the parameter is the case; the first is the engine.
    const RegisterCase& c = std::get<1>(GetParam());
    SCOPED_TRACE(c.what);
    std::vector<TPlayer*> party = Founders();
    C::GuildMembership request = Registration();
    if (c.setUp) c.setUp(*this, party, request);
    // Counted after setUp, since some cases make a guild of their own first.
    const int64_t before = Query("SELECT COUNT(*) FROM guilds");
    Guilds().Membership(*World, *party[0], request);
    const std::string told = Told(*party[0]);
    // Searched within all she was told, since a success also brings 42 and 63 lines.
    EXPECT_NE(told.find("120 " + std::to_string(c.code)), std::string::npos) << told;
    // Only code 0 adds a guild row; every refusal leaves the count as it was.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM guilds"), before + (c.code == 0 ? 1 : 0));
    // Refused or not, the books stay balanced: on refusal no gold moves.
    EXPECT_EQ(Balance(), "");
}

// Crosses both engines with every register case.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest, EachEngineAndCase(kRegisterCases),
                         EngineCaseName());

TEST_P(GuildsTest, ARegisteredGuildTellsEachFounderAndShowsTheTagToThoseAround) {
    std::vector<TPlayer*> party = Founders();
    TPlayer& watcher = Near("Watcher");
    // Her gold before registering, including whatever she held besides the fee.
    const uint32_t held = FindEntry(party[0]->Character, 0)->Amount;
    Guilds().Membership(*World, *party[0], Registration());
    // The fee is taken (42) before the 120 answer, and the registrant becomes rank 0, named
    // "Owner".
    EXPECT_EQ(Told(*party[0]), "42 25000; 120 0; 63 1 Alpha guild AB 0 Owner");
    // Every other founder is told he joined at rank 11, named "Recruit".
    for (size_t i = 1; i < party.size(); ++i)
        EXPECT_EQ(Told(*party[i]), "63 1 Alpha guild AB 11 Recruit");
    // Those around see each founder again, with the tag.
    const std::string seen = Told(watcher, true);
    for (TPlayer* p : party)
        EXPECT_NE(seen.find("14 " + p->Character.Name + " AB"), std::string::npos) << seen;

    // Bank 0: the fee goes outside the game, not into the guild's bank.
    EXPECT_EQ(Rows("SELECT tag || ' ' || name || ' ' || bank FROM guilds"), "AB Alpha guild 0");
    // One row per rank of the new guild: twelve.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM guild_ranks"), 12);
    EXPECT_EQ(Rows("SELECT c.name || ':' || m.rank FROM guild_members m JOIN characters c ON "
                   "c.id = m.character_id ORDER BY m.rank, c.name"),
              "Alba:0, Bruno:11, Cara:11, Dario:11, Elin:11, Falk:11, Gero:11");
    // The ledger records the fee going to "outside" under its own reason.
    EXPECT_EQ(Rows("SELECT amount || ' ' || to_place || ' ' || reason FROM item_log WHERE "
                   "reason = 'guild registration'"),
              "25000 outside guild registration");
    // Her stored gold dropped by exactly the fee.
    EXPECT_EQ(Query("SELECT amount FROM inventory WHERE item = 0 AND character_id = " +
                    std::to_string(party[0]->Character.Id)),
              held - TGuilds::kRegistrationFee);
    // The tag is also his when he enters anew.
    EXPECT_EQ(BuildEnterGame(party[1]->Character).GuildTag, "AB");
}

// Hana asks to join guild AB through a recruiter in a state each case sets up: the answer she
// gets, or the request (68) the recruiter gets.
struct JoinCase {
    // A label for the trace of a failing case.
    const char* what;
    // Changes the state before Hana asks; null when the base state already gives the answer.
    std::function<void(GuildsFixture&, TPlayer& owner, TPlayer& recruiter, TPlayer& hana)> setUp;
    const char* tag;
    const char* recruiterName;
    // What Hana should be told; an empty string means nothing at all.
    const char* hanaHears;
    // What the recruiter should be told, checked only while he is still in the world.
    const char* recruiterHears;
};

// In the base state Ivo is at rank 2 in guild AB and the bank holds nothing.
const JoinCase kJoinCases[] = {
    {"already in a guild",
     [](GuildsFixture& t, TPlayer&, TPlayer&, TPlayer& hana) {
         // Hana already belongs to another guild: 1.
         t.Made("ZZ", "Zeta guild", {&hana});
     },
     "AB", "Ivo", "67 1", ""},
    {"no such guild", nullptr, "XY", "Ivo", "67 2", ""},
    {"not a member of the guild", nullptr, "AB", "Hana", "67 3", ""},
    {"a member below the recruiting ranks",
     [](GuildsFixture& t, TPlayer&, TPlayer& recruiter, TPlayer&) { t.SetRank(recruiter, 7); },
     "AB", "Ivo", "67 3", ""},
    {"the recruiter not in the world",
     [](GuildsFixture& t, TPlayer&, TPlayer& recruiter, TPlayer&) { t.World->Leave(recruiter); },
     "AB", "Ivo", "67 4", ""},
    {"the recruiter ignores the applicant",
     [](GuildsFixture& t, TPlayer&, TPlayer& recruiter, TPlayer&) {
         t.World->Feature<TFriends>()->Change(*t.World, recruiter,
                                              {Protocol::kIgnoreList, 0, true, "Hana", 0});
     },
     "AB", "Ivo", "67 4", ""},
    {"a bank below the fee", nullptr, "AB", "ivo", "67 5", ""},
    {"rank 6 pays himself and has no gold",
     [](GuildsFixture& t, TPlayer&, TPlayer& recruiter, TPlayer&) { t.SetRank(recruiter, 6); },
     "AB", "Ivo", "67 5", ""},
    {"rank 6 holds the fee",
     [](GuildsFixture& t, TPlayer&, TPlayer& recruiter, TPlayer&) {
         // As rank 6 with exactly the fee in hand, the request reaches him (68) and Hana hears
         // nothing yet.
         t.SetRank(recruiter, 6);
         t.Give(recruiter, 0, TGuilds::kRecruitFee);
     },
     "AB", "Ivo", "", "68 Hana"},
};

using JoinTest = GuildsOn<std::tuple<TestEngine, JoinCase>>;

TEST_P(JoinTest, AnswersItsCodeOrReachesTheRecruiter) {
    const JoinCase& c = std::get<1>(GetParam());
    SCOPED_TRACE(c.what);
    TPlayer& owner = Near("Owner");
    TPlayer& recruiter = Near("Ivo");
    TPlayer& hana = Near("Hana");
    // Owner at rank 0 and Ivo at the lowest rank, then raised to 2 for the base state.
    Made("AB", "Alpha guild", {&owner, &recruiter});
    SetRank(recruiter, 2);
    // Kept apart because one case takes the recruiter out of the world, after which the reference
    // can't be used.
    const int64_t recruiterId = recruiter.Character.Id;
    if (c.setUp) c.setUp(*this, owner, recruiter, hana);
    Guilds().Membership(*World, hana,
                        {GuildMembershipAction::Join, c.tag, c.recruiterName, "", ""});
    EXPECT_EQ(Told(hana), c.hanaHears);
    // Only a recruiter still in the world is checked; once he has left there is nothing to read.
    if (TPlayer* present = World->FindCharacter(recruiterId)) {
        EXPECT_EQ(Told(*present), c.recruiterHears);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, JoinTest, EachEngineAndCase(kJoinCases), EngineCaseName());

TEST_P(GuildsTest, TheRecruitersAnswerAddsTheMemberOrRefusesAndSilenceRefusesAfterAMinute) {
    TPlayer& owner = Near("Owner");
    TPlayer& hana = Near("Hana");
    TPlayer& ivo = Near("Ivo");
    const int64_t guild = Made("AB", "Alpha guild", {&owner});
    // Deposits 5000 into the bank, enough for the recruit fee, which the owner's rank takes from
    // the bank.
    Give(owner, 0, 5000);
    Guilds().Deposit(*World, owner, 5000);
    EXPECT_EQ(Told(owner), "42 5000");
    const C::GuildMembership join{GuildMembershipAction::Join, "AB", "Owner", "", ""};

    Guilds().Membership(*World, hana, join);
    EXPECT_EQ(Told(owner), "68 Hana");
    // A refusal tells Hana 1 and ends her request.
    Guilds().AnswerJoin(*World, owner, false, "Hana");
    EXPECT_EQ(Told(hana), "67 1");
    // The request is gone, so a late acceptance adds nothing and tells nothing.
    Guilds().AnswerJoin(*World, owner, true, "Hana");  // answered already: nothing
    EXPECT_EQ(Told(hana), "");

    Guilds().Membership(*World, ivo, join);
    // Half a second past the request's life, the silent recruiter counts as a refusal and Ivo is
    // told 1.
    Advance(TGuilds::kJoinRequestLifeMs + 500);
    EXPECT_EQ(Told(ivo), "67 1");

    Guilds().Membership(*World, hana, join);
    // Only the recruiter she named may answer; Ivo's acceptance is ignored.
    Guilds().AnswerJoin(*World, ivo, true, "Hana");  // not her recruiter
    EXPECT_EQ(Told(hana), "");
    Guilds().AnswerJoin(*World, owner, true, "Hana");
    // Accepted: 0, then she is told she joined at rank 11, "Rank12".
    EXPECT_EQ(Told(hana), "67 0; 63 1 Alpha guild AB 11 Rank12");
    // The 1000 recruit fee left the bank: 5000 - 1000 = 4000.
    EXPECT_EQ(Query("SELECT bank FROM guilds WHERE id = " + std::to_string(guild)), 4000);
    // The ledger names the guild's bank, "guild:" and its id, as where the fee came from.
    EXPECT_EQ(Rows("SELECT from_place || ' ' || amount || ' ' || reason FROM item_log WHERE "
                   "reason = 'guild recruit fee'"),
              "guild:" + std::to_string(guild) + " 1000 guild recruit fee");
    EXPECT_EQ(Balance(), "");
}

TEST_P(GuildsTest, LeavingTellsTheMemberAndAnOwnerLeavesOnlyAlone) {
    TPlayer& owner = Near("Owner");
    TPlayer& bruno = Near("Bruno");
    const int64_t guild = Made("AB", "Alpha guild", {&owner, &bruno});
    Give(owner, 0, 300);
    Guilds().Deposit(*World, owner, 300);
    Told(owner);
    const C::GuildMembership leave{GuildMembershipAction::Leave, "", "", "", ""};

    // An owner with members isn't let go; he gets only a notice starting "[Warning]".
    Guilds().Membership(*World, owner, leave);
    // rfind at position 0 checks that the text begins with the prefix.
    EXPECT_EQ(Told(owner).rfind("104 [Warning]", 0), 0u);
    Guilds().Membership(*World, bruno, leave);
    // A plain member leaves at once and is told 63 0.
    EXPECT_EQ(Told(bruno), "63 0");
    // His in-memory membership is cleared too, not only the row.
    EXPECT_FALSE(bruno.Character.Guild);
    // Alone now, the owner may leave, and the guild ends with him.
    Guilds().Membership(*World, owner, leave);
    EXPECT_EQ(Told(owner), "63 0");
    // No guild row remains.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM guilds"), 0);
    // The bank's 300 leaves with the guild, recorded under its own reason.
    EXPECT_EQ(Rows("SELECT amount || ' ' || reason FROM item_log WHERE from_place = 'guild:" +
                   std::to_string(guild) + "'"),
              "300 guild ended by its owner");
    EXPECT_EQ(Balance(), "");
}

TEST_P(GuildsTest, ADeletedOwnersSuccessorInTheWorldLearnsHisRankAtOnce) {
    TPlayer& owner = Near("Owner");
    TPlayer& hana = Near("Hana");
    TPlayer& ivo = Near("Ivo");
    Made("AB", "Alpha guild", {&owner, &hana, &ivo});
    // Ivo at rank 2 outranks Hana at 11, so he is the one expected to succeed the owner.
    SetRank(ivo, 2);
    // Clears the rank message from the line above and earlier messages, so only the succession's
    // effects remain.
    Told(hana);
    Told(ivo);
    const int64_t id = owner.Character.Id, account = owner.Character.AccountId;
    // The owner leaves the world first, as the character is deleted from his account.
    World->Leave(owner);
    const auto deleted = Accounts.DeleteCharacter(account, id, 0);
    ASSERT_TRUE(deleted);
    // The deletion names Ivo as the guild's successor.
    ASSERT_EQ(deleted->GuildSuccessor, ivo.Character.Id);
    // The world is told of the deletion; Ivo, being in it, learns rank 0 at once.
    World->CharacterDeleted(*deleted);
    // Rank index 0 with its name "Rank1" from Made.
    EXPECT_EQ(Told(ivo), "63 2 0 Rank1");
    EXPECT_EQ(ivo.Character.Guild->Rank, kGuildOwnerRank);
    // Other members are told nothing of the change.
    EXPECT_EQ(Told(hana), "");
    // As the owner now, he may pass the guild on.
    Guilds().Manage(*World, ivo, {GuildManagementAction::AssignRank, "", {}, "Hana", 1});
    // Action 2 answers 0, so Ivo holds the owner's powers.
    EXPECT_EQ(Told(ivo), "66 2 0");
}

TEST_P(GuildsTest, LookupsAnswerDetailsToAnyoneAndTheMemberListToMembersOnly) {
    TPlayer& owner = Near("Owner");
    TPlayer& bruno = Near("Bruno");
    TPlayer& stranger = Near("Stranger");
    const int64_t guild = Made("AB", "Alpha guild", {&owner, &bruno});
    const std::string longWords(40, 'x');
    // Two 40-letter words and one 70-letter word, to show how the description is broken into
    // lookup lines.
    ASSERT_TRUE(
        Tables().SetDescription(guild, longWords + " " + longWords + " " + std::string(70, 'y')));

    Guilds().Lookup(*World, stranger, {C::GuildLookup::kDetails, "XY"});
    // An unknown tag answers 1.
    EXPECT_EQ(Told(stranger), "64 1");
    Guilds().Lookup(*World, stranger, {C::GuildLookup::kDetails, "AB"});
    // Each word gets its own line, and the 70-letter word is cut into 63 letters and the remaining
    // 7.
    EXPECT_EQ(Told(stranger),
              "64 0 Guild: Alpha guild|Tag: AB|Owner: Owner|Members: 2|"
              "Description:|" +
                  longWords + "|" + longWords + "|" + std::string(63, 'y') + "|yyyyyyy");
    Guilds().Lookup(*World, stranger, {C::GuildLookup::kMembers, "AB"});
    // Non-members are refused the member list with 2.
    EXPECT_EQ(Told(stranger), "64 2");
    Guilds().Lookup(*World, bruno, {C::GuildLookup::kMembers, "AB"});
    // Each member is listed as rank index plus one in two digits, the rank name, then his name.
    EXPECT_EQ(Told(bruno), "64 0 01 Rank1: Owner|12 Rank12: Bruno");
}

// A management request (42) from a member of a rank each case sets, about Bruno (rank 5) or
// Cara (rank 8); the 66 answer.
struct ManageCase {
    const char* what;
    // SetRank gives the requester this rank before the request, even when it is the owner's rank
    // 0.
    uint8_t rank;  ///< the requester's
    // Built with the helpers below.
    C::GuildManagement request;
    // The result expected in the 66 answer for the request's action.
    int result;
};

// Gives a rank index, not the number shown to players.
C::GuildManagement Assign(const char* member, uint8_t rank) {
    return {GuildManagementAction::AssignRank, "", {}, member, rank};
}
C::GuildManagement Removal(const char* member) {
    return {GuildManagementAction::RemoveMember, "", {}, member, 0};
}
C::GuildManagement Describe(const char* text) {
    return {GuildManagementAction::SetDescription, text, {}, "", 0};
}
C::GuildManagement Rename(size_t count) {
    // Count copies of one name, to probe how many rank names one request may set.
    std::vector<std::string> names(count, "Sentry");
    return {GuildManagementAction::RenameRanks, "", names, "", 0};
}
// Disbanding needs no member, text or rank.
const C::GuildManagement kDisband{GuildManagementAction::Disband, "", {}, "", 0};

// Bruno is rank 5 and Cara rank 8 in every case; the codes come from the rank table the case names
// probe.
const ManageCase kManageCases[] = {
    {"describe as rank 1", 1, Describe("Good folk."), 0},
    {"describe as rank 2", 2, Describe("Good folk."), 1},
    {"describe with two characters", 0, Describe("No"), 1},
    {"rename 10 ranks as rank 1", 1, Rename(10), 0},
    {"rename 12 ranks as rank 1", 1, Rename(12), 1},
    {"rename as rank 3", 3, Rename(5), 1},
    {"assign 3 to Bruno as rank 1", 1, Assign("bruno", 3), 0},
    {"assign 2 to Bruno as rank 1 (the lowest managed)", 1, Assign("Bruno", 2), 0},
    {"assign 1 to Bruno as rank 1", 1, Assign("Bruno", 1), 2},
    {"assign number 13 (index 12)", 0, Assign("Bruno", 12), 2},
    {"assign number 16 (index 15)", 0, Assign("Bruno", 15), 2},
    {"assign to Bruno (rank 5) as rank 3", 3, Assign("Bruno", 9), 1},
    {"assign to Cara as rank 3", 3, Assign("Cara", 9), 0},
    {"assign as rank 5", 5, Assign("Cara", 9), 1},
    {"assign to oneself", 0, Assign("Owner", 3), 3},
    {"assign to a stranger", 0, Assign("Stranger", 3), 4},
    {"remove Cara as rank 3", 3, Removal("Cara"), 0},
    {"remove Bruno (rank 5) as rank 3", 3, Removal("Bruno"), 1},
    {"remove as rank 4", 4, Removal("Cara"), 1},
    {"remove oneself", 0, Removal("Owner"), 2},
    {"remove a stranger", 0, Removal("Stranger"), 3},
    {"disband as rank 1", 1, kDisband, 1},
    {"disband as the owner", 0, kDisband, 0},
};

using ManageTest = GuildsOn<std::tuple<TestEngine, ManageCase>>;

// Two engines times every manage case.
TEST_P(ManageTest, AnswersItsCodeByTheRankTable) {
    const ManageCase& c = std::get<1>(GetParam());
    SCOPED_TRACE(c.what);
    TPlayer& owner = Near("Owner");
    TPlayer& bruno = Near("Bruno");
    TPlayer& cara = Near("Cara");
    Near("Stranger");
    // Everyone starts at the lowest rank before the ranks below are set.
    Made("AB", "Alpha guild", {&owner, &bruno, &cara});
    SetRank(bruno, 5);
    SetRank(cara, 8);
    // Set last, so the requester's rank is the case's own even for rank 0.
    SetRank(owner, c.rank);
    // Drops the rank messages the setup sent him.
    Told(owner);
    Guilds().Manage(*World, owner, c.request);
    const std::string told = Told(owner);
    const std::string answer =
        "66 " + std::to_string(static_cast<int>(c.request.Action)) + " " + std::to_string(c.result);
    // Found anywhere in what he was told, since a success can bring 63 lines first.
    EXPECT_NE(told.find(answer), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(Engines, ManageTest, EachEngineAndCase(kManageCases), EngineCaseName());

TEST_P(GuildsTest, ChangesReachTheirHoldersAndTheOwnerHandingOnRankZeroStepsDown) {
    TPlayer& owner = Near("Owner");
    TPlayer& bruno = Near("Bruno");
    TPlayer& cara = Near("Cara");
    const int64_t guild = Made("AB", "Alpha guild", {&owner, &bruno, &cara});
    SetRank(cara, 9);

    // As owner, renames all twelve ranks to one name.
    Guilds().Manage(*World, owner, Rename(12));
    // Each member is told his new rank name; the owner's own 63 comes before his 66 answer.
    EXPECT_EQ(Told(owner), "63 2 0 Sentry; 66 1 0");
    EXPECT_EQ(Told(cara), "63 2 9 Sentry");
    EXPECT_EQ(Told(bruno), "63 2 11 Sentry");
    // Every rank row now holds the new name.
    EXPECT_EQ(Rows("SELECT DISTINCT name FROM guild_ranks"), "Sentry");

    // Giving rank 0 to another makes him owner.
    Guilds().Manage(*World, owner, Assign("Bruno", 0));
    EXPECT_EQ(Told(bruno), "63 2 0 Sentry");
    // The old owner steps down to rank 1.
    EXPECT_EQ(Told(owner), "63 2 1 Sentry; 66 2 0");
    EXPECT_EQ(Rows("SELECT c.name || ':' || m.rank FROM guild_members m JOIN characters c ON "
                   "c.id = m.character_id ORDER BY m.rank"),
              "Bruno:0, Owner:1, Cara:9");

    // The new owner may remove members.
    Guilds().Manage(*World, bruno, Removal("Cara"));
    EXPECT_EQ(Told(cara), "63 0");
    EXPECT_EQ(Told(bruno), "66 3 0");
    Give(bruno, 0, 700);
    // Brings 700 gold into the bank before disbanding.
    Guilds().Deposit(*World, bruno, 700);
    Guilds().Manage(*World, bruno, kDisband);
    // 42 is the deposit just made, then his leaving (63 0), then the disband's answer.
    EXPECT_EQ(Told(bruno), "42 700; 63 0; 66 4 0");
    EXPECT_EQ(Told(owner), "63 0");
    // Disbanding leaves no member rows.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM guild_members"), 0);
    // The bank's 700 is recorded leaving the guild as disbanded.
    EXPECT_EQ(Rows("SELECT amount || ' ' || reason FROM item_log WHERE from_place = 'guild:" +
                   std::to_string(guild) + "'"),
              "700 guild disbanded");
    EXPECT_EQ(Balance(), "");
}

TEST_P(GuildsTest, DepositsMoveHeldGoldOnlyAndOnlyIntoOnesOwnGuild) {
    TPlayer& owner = Near("Owner");
    TPlayer& stranger = Near("Stranger");
    const int64_t guild = Made("AB", "Alpha guild", {&owner});
    Give(owner, 0, 100);
    Give(stranger, 0, 100);
    const uint32_t held = FindEntry(owner.Character, 0)->Amount;
    // Zero, one more than held, and the protocol's upper bound are each ignored, with no message.
    for (uint32_t amount : {0u, held + 1, C::GuildDeposit::kMaxAmount})
        Guilds().Deposit(*World, owner, amount);
    // A player in no guild can't deposit; he too is told nothing.
    Guilds().Deposit(*World, stranger, 50);
    EXPECT_EQ(Told(owner), "");
    EXPECT_EQ(Told(stranger), "");
    // Exactly what she holds is accepted.
    Guilds().Deposit(*World, owner, held);
    EXPECT_EQ(Told(owner), "42 " + std::to_string(held));
    // The bank holds all of it and her stored gold is 0.
    EXPECT_EQ(Query("SELECT bank FROM guilds WHERE id = " + std::to_string(guild)), held);
    EXPECT_EQ(Query("SELECT amount FROM inventory WHERE item = 0 AND character_id = " +
                    std::to_string(owner.Character.Id)),
              0);
    EXPECT_EQ(Balance(), "");
}

TEST_P(GuildsTest, GuildChatReachesTheMembersButNotAnIgnorer) {
    TPlayer& owner = Near("Owner");
    TPlayer& bruno = Near("Bruno");
    TPlayer& cara = Near("Cara");
    TPlayer& stranger = Near("Stranger");
    Made("AB", "Alpha guild", {&owner, &bruno, &cara});
    // Cara puts the owner on her ignore list.
    World->Feature<TFriends>()->Change(*World, cara, {Protocol::kIgnoreList, 0, true, "Owner", 0});
    // Confirms the ignore took hold before the chat is sent.
    ASSERT_TRUE(Ignores(*World, cara, owner));
    for (TPlayer* p : {&owner, &bruno, &cara, &stranger}) Told(*p);

    // A leading "&" sends to the guild channel; the sink shows it on channel 2 without the "&".
    Chat(owner, "&meet at the well");
    // The sender gets his own line back.
    EXPECT_EQ(Told(owner), "18/2 Owner: meet at the well");
    EXPECT_EQ(Told(bruno), "18/2 Owner: meet at the well");
    // Cara ignores the sender and gets nothing.
    EXPECT_EQ(Told(cara), "");
    EXPECT_EQ(Told(stranger), "");
    Chat(stranger, "&hello");
    // A non-member's guild chat is refused with a 105 code 3.
    EXPECT_EQ(Told(stranger), "105 3");
}

}  // namespace
}  // namespace WorldTest
