// A guild founded through real sessions, every message read as the client reads it: seven bots
// form a party on the market, the first talks to the guild master and registers, each founder is
// told, a bot who watches sees the founders again with their tag, the rows are stored, and the
// guild chat reaches every member.

#include "BotFixture.h"

#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/guild_messages.h"
#include "protocol/party_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/world_messages.h"
#include "server/core/Characters.h"
#include "server/core/MapSections.h"
#include "server/game/guilds/Guilds.h"
#include "server/game/parties/Parties.h"

#include <set>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

constexpr uint16_t kMarket = 7;

// On each store engine: the same answers and rows.
class GuildBotTest : public EngineBotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        AddMarket();
    }

    std::string Rows(const std::string& sql) {
        TStatement s(Db, sql.c_str());
        std::string rows;
        while (s.Step()) rows += (rows.empty() ? "" : ", ") + s.Text(0);
        return rows;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, GuildBotTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(GuildBotTest, SevenInAPartyRegisterAGuildAndThoseAroundSeeTheTag) {
    const char* names[] = {"Alba", "Bruno", "Cara", "Dario", "Elin", "Falk", "Gero"};
    const int spots[][2] = {{7, 7}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}, {6, 7}};
    std::vector<TBot*> founders;
    for (size_t i = 0; i < std::size(names); ++i)
        founders.push_back(&Enter(names[i], spots[i][0], spots[i][1], kMarket));
    TBot& watcher = Enter("Watcher", 10, 9, kMarket);
    TBot& alba = *founders[0];
    for (size_t i = 1; i < founders.size(); ++i) {
        alba.Send(C::PartyRequest{Protocol::PartyRequestKind::Invite, names[i]});
        PumpAll();
        founders[i]->Send(C::PartyRequestAccepted{Protocol::PartyRequestKind::Invite, "Alba"});
        Run(TParties::kRequestSpacingMs);
    }
    ASSERT_EQ(World->World().Feature<TParties>()->MembersOf(PlayerOf(alba)).size(), 7u);

    // Her fee, as a grant would give it.
    CharacterRecord& c = PlayerOf(alba).Character;
    const ItemTransfer grant{0, TGuilds::kRegistrationFee, ItemPlace::Outside(),
                             ItemPlace::Inventory(c.Id, FindEntry(c, 0)->Position), "grant"};
    ASSERT_TRUE(Store.CommitItems({&grant, 1}));
    GiveToInventory(c, 0, TGuilds::kRegistrationFee, FindEntry(c, 0)->Position);

    // The guild master as her list names him.
    uint32_t master = 0;
    for (const auto& entry : alba.Mirror.List)
        if (entry.What == TarnelClientEnd::MirrorEntry::Kind::NPC && entry.Number == 186)
            master = entry.InstanceId;
    ASSERT_NE(master, 0u);
    alba.Send(C::TalkToNPC{master});
    PumpAll();
    const auto* window = alba.LastAs<S::NPCWindowOpens>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Kind, S::NPCWindowKind::GuildMaster);

    const size_t watcherSeen = watcher.Seen.size();
    alba.Send(C::GuildMembership{Protocol::GuildMembershipAction::Register, "TG", "",
                                 "Tarnel guards", "We keep the market safe."});
    PumpAll();
    ASSERT_TRUE(alba.LastAs<S::GuildRegistrationResult>());
    EXPECT_EQ(alba.LastAs<S::GuildRegistrationResult>()->Code, 0);
    for (TBot* founder : founders) {
        const auto* told = founder->LastAs<S::GuildStateChanged>();
        ASSERT_TRUE(told) << founder->Name;
        EXPECT_EQ(told->Change, S::GuildStateChange::Joined);
        EXPECT_EQ(told->Tag, "TG");
        EXPECT_EQ(told->Rank, founder == &alba ? 0 : 11) << founder->Name;
    }
    // The watcher sees each founder enter his view again, tagged.
    std::set<std::string> tagged;
    for (size_t i = watcherSeen; i < watcher.Seen.size(); ++i)
        if (const auto* m = std::get_if<S::ObjectEntersView>(&watcher.Seen[i].Message))
            if (const auto* pc = std::get_if<S::EnteringCharacter>(&m->Object))
                if (pc->Tag == "TG") tagged.insert(pc->Name);
    EXPECT_EQ(tagged.size(), 7u);

    EXPECT_EQ(Rows("SELECT tag || ' ' || name FROM guilds"), "TG Tarnel guards");
    EXPECT_EQ(Rows("SELECT c.name || ':' || m.rank FROM guild_members m JOIN characters c ON "
                   "c.id = m.character_id ORDER BY m.rank, c.name"),
              "Alba:0, Bruno:11, Cara:11, Dario:11, Elin:11, Falk:11, Gero:11");
    EXPECT_EQ(Rows("SELECT amount || ' ' || reason FROM item_log WHERE reason LIKE 'guild%'"),
              "25000 guild registration");

    founders[3]->Send(C::ChatText{"&hello guild"});
    PumpAll();
    for (TBot* founder : founders) {
        const auto* line = founder->LastAs<S::ChannelChat>();
        ASSERT_TRUE(line) << founder->Name;
        EXPECT_EQ(line->Channel, 2);
        EXPECT_EQ(line->Text, "hello guild");
    }
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
