// Marriage: the priest sells approvals (78 mode 0) and divorces (78 mode 1), each answered in its
// own mode with the first refusal that applies; the wedding (79) weds two players standing by the
// altar the asker opened who hold approvals for each other. Fees are item_log rows in the same
// transaction as the marriage rows, and a deleted character's marriage ends.

#include "BotFixture.h"
#include "WorldFixture.h"

#include "protocol/action_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/shop_messages.h"
#include "server/game/acts/Acts.h"
#include "server/game/marriage/Marriage.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;
using Protocol::PriestService;
using TarnelServer::TMarriage;

constexpr uint16_t kMarket = 7;
constexpr uint32_t kPriest = 13, kAltar = 14;  // instance ids on the market
constexpr int64_t kDay = 24 * 3600 * 1000;

// On each store engine: the same answers and rows.
class MarriageTest : public TEngineStore, public WorldFixture {
protected:
    MarriageTest() : TEngineStore(DatabasePath) {}
    ~MarriageTest() override { DatabasePath = ":memory:"; }

public:
    TMarriage& Marriage() { return *World->Feature<TMarriage>(); }

    /// A player of level 5 with gold beside the priest and the altar.
    TPlayer& Adult(const std::string& name, uint32_t gold, int x = 13, int y = 3) {
        TPlayer& p = Join(name, x, y, kMarket);
        p.Character.Level = 5;
        if (gold > 50) Give(p, 0, gold - 50);
        return p;
    }
    /// 78 from beside the priest; the result of 118 in the request's mode, or -1 for none.
    int Ask(TPlayer& p, PriestService service, const std::string& name) {
        Acts().TalkTo(*World, p, kPriest);
        SinkOf(p).Clear();
        SinkOf(p).Messages.clear();
        Marriage().Decide(*World, p, C::MarriageDecision{service, name});
        const auto* answer = SinkOf(p).LastMessage<S::PriestServiceResult>();
        if (!answer) return -1;
        EXPECT_EQ(answer->Service, service);
        return answer->Result;
    }
    void Wed(TPlayer& p) {
        Acts().TalkTo(*World, p, kAltar);
        Marriage().Wed(*World, p, C::StartWedding{kAltar});
    }
    std::string Rows(const std::string& sql) {
        TStatement s(Db, sql.c_str());
        std::string rows;
        while (s.Step()) rows += (rows.empty() ? "" : ", ") + s.Text(0);
        return rows;
    }
    std::string Marriages() {
        return Rows(
            "SELECT a.name || '+' || b.name FROM marriages m JOIN characters a ON a.id = "
            "m.character_id JOIN characters b ON b.id = m.partner_id ORDER BY a.name");
    }
    std::string Approvals() {
        return Rows(
            "SELECT a.name || '>' || b.name FROM marriage_approvals m JOIN characters a ON a.id = "
            "m.character_id JOIN characters b ON b.id = m.partner_id ORDER BY a.name");
    }
    std::string Fees() {
        return Rows(
            "SELECT reason || ' ' || amount FROM item_log WHERE reason IN ('marriage approval', "
            "'divorce') ORDER BY id");
    }
    int64_t Gold(const TPlayer& p) {
        TStatement s(Db, "SELECT amount FROM inventory WHERE character_id = ? AND item = 0");
        s.Bind(1, p.Character.Id);
        return s.Step() ? s.Int(0) : 0;
    }
    /// The last 119 as "married X" or "divorced"; "none" without one.
    std::string Told(const TPlayer& p) {
        const auto* m = SinkOf(p).LastMessage<S::MarriedOrDivorced>();
        if (!m) return "none";
        return m->Divorced ? "divorced" : "married " + m->Partner;
    }
    std::string Notice(const TPlayer& p) {
        const auto* m = SinkOf(p).LastMessage<S::ServerNotice>();
        return m ? m->Text : "none";
    }
    void MarryDirectly(TPlayer& a, TPlayer& b) {
        ASSERT_TRUE(Store.Marriages()->Marry(a.Character.Id, b.Character.Id, Now / 1000));
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, MarriageTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(MarriageTest, AnApprovalTakesItsFeeWithItsRowAndTheFirstRefusalThatAppliesOtherwise) {
    TPlayer& alice = Adult("Alice", 2000);
    Adult("Bruno", 50, 14, 4);
    TPlayer& cara = Adult("Cara", 2000, 15, 3);
    TPlayer& dora = Adult("Dora", 50, 15, 4);
    MarryDirectly(cara, dora);
    TPlayer& eddy = Join("Eddy", 12, 3, kMarket);  // level 1
    Give(eddy, 0, 1000);
    TPlayer& fritz = Adult("Fritz", 499, 12, 2);
    // A second character of Alice's account.
    CharacterRecord alicia = NewCharacter("Alicia", Protocol::Look{}, *Maps.Find(kMarket));
    ASSERT_EQ(Accounts.CreateCharacter(alice.Character.AccountId, alicia, 0),
              CreateStatus::Created);

    using O = S::MarriageOutcome;
    struct Case {
        TPlayer* asker;
        const char* name;
        O result;
    } cases[] = {
        {&alice, "Nobody", O::NoSuchCharacter},
        {&alice, "Br1no", O::NoSuchCharacter},   // never a name
        {&alice, "alice", O::MayNotMarryThem},   // herself, in any letter case
        {&alice, "Alicia", O::MayNotMarryThem},  // her own account
        {&alice, "Dora", O::MayNotMarryThem},    // married
        {&eddy, "Bruno", O::MayNotMarry},        // below the level
        {&cara, "Bruno", O::AlreadyMarried},
        {&fritz, "Bruno", O::NotEnoughGold},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(*c.asker, PriestService::Marriage, c.name), static_cast<int>(c.result))
            << c.asker->Character.Name << " asks for " << c.name;
    EXPECT_EQ(Approvals(), "");
    EXPECT_EQ(Fees(), "");
    EXPECT_EQ(Gold(fritz), 499);

    EXPECT_EQ(Ask(alice, PriestService::Marriage, "Bruno"), static_cast<int>(O::Approved));
    EXPECT_EQ(ToldLines(alice, 0, [](const auto&, auto&) {}),
              (std::vector<std::string>{"42 0x500"}));
    EXPECT_EQ(Ask(alice, PriestService::Marriage, "fritz"), static_cast<int>(O::Approved));
    EXPECT_EQ(Approvals(), "Alice>Fritz");  // the newer replaced the older
    EXPECT_EQ(Fees(), "marriage approval 500, marriage approval 500");
    EXPECT_EQ(Gold(alice), 1000);
    EXPECT_EQ(FindEntry(alice.Character, 0)->Amount, 1000u);
}

TEST_P(MarriageTest, ARequestAwayFromThePriestIsIgnored) {
    TPlayer& alice = Adult("Alice", 2000, 14, 7);  // five tiles from the priest
    Adult("Bruno", 50, 14, 4);
    Marriage().Decide(*World, alice, C::MarriageDecision{PriestService::Marriage, "Bruno"});
    EXPECT_FALSE(SinkOf(alice).LastMessage<S::PriestServiceResult>());  // never opened
    Acts().TalkTo(*World, alice, kPriest);
    ASSERT_TRUE(SinkOf(alice).LastMessage<S::NPCWindowOpens>());
    Step(alice, 3);  // a sixth tile away
    Advance(1000);
    ASSERT_EQ(alice.Y, 8);
    Marriage().Decide(*World, alice, C::MarriageDecision{PriestService::Marriage, "Bruno"});
    EXPECT_FALSE(SinkOf(alice).LastMessage<S::PriestServiceResult>());
    Step(alice, 2);
    Advance(1000);
    Marriage().Decide(*World, alice, C::MarriageDecision{PriestService::Marriage, "Bruno"});
    EXPECT_TRUE(SinkOf(alice).LastMessage<S::PriestServiceResult>());  // back within reach
}

TEST_P(MarriageTest, ADivorceWaitsADayCostsItsFeeAndTellsBothPartners) {
    TPlayer& alice = Adult("Alice", 7500);
    TPlayer& bruno = Adult("Bruno", 50, 14, 4);
    Adult("Cara", 50, 15, 3);
    MarryDirectly(alice, bruno);
    using O = S::DivorceOutcome;
    EXPECT_EQ(Ask(alice, PriestService::Divorce, "Nobody"), static_cast<int>(O::NoSuchCharacter));
    EXPECT_EQ(Ask(alice, PriestService::Divorce, "Cara"), static_cast<int>(O::NotMarriedToThem));
    EXPECT_EQ(Ask(alice, PriestService::Divorce, "Bruno"), static_cast<int>(O::MayNotDivorce));
    Skip(kDay - 1000);
    EXPECT_EQ(Ask(alice, PriestService::Divorce, "Bruno"), static_cast<int>(O::MayNotDivorce));
    Skip(1000);
    EXPECT_EQ(Ask(bruno, PriestService::Divorce, "Alice"), static_cast<int>(O::NotEnoughGold));
    EXPECT_EQ(Marriages(), "Alice+Bruno, Bruno+Alice");

    EXPECT_EQ(Ask(alice, PriestService::Divorce, "bruno"), static_cast<int>(O::Divorced));
    EXPECT_EQ(Marriages(), "");
    EXPECT_EQ(Fees(), "divorce 7500");
    EXPECT_EQ(Gold(alice), 0);
    EXPECT_EQ(Told(alice), "divorced");
    EXPECT_EQ(Told(bruno), "divorced");
    EXPECT_EQ(alice.Character.Partner, "");
    EXPECT_EQ(Ask(alice, PriestService::Divorce, "Bruno"), static_cast<int>(O::NotMarriedToThem));
}

TEST_P(MarriageTest, TheWeddingNeedsBothByTheAltarWithApprovalsForEachOther) {
    TPlayer& alice = Adult("Alice", 2000);
    TPlayer& bruno = Adult("Bruno", 1000, 14, 4);
    TPlayer& cara = Adult("Cara", 1000, 15, 3);
    // Not offered: no altar opened, or another reference than the one opened.
    Marriage().Wed(*World, alice, C::StartWedding{kAltar});
    Acts().TalkTo(*World, alice, kAltar);
    Marriage().Wed(*World, alice, C::StartWedding{kPriest});
    EXPECT_EQ(Notice(alice), "none");

    Wed(alice);
    EXPECT_EQ(Notice(alice), "[Information] You need a marriage approval from a priest first.");
    ASSERT_EQ(Ask(alice, PriestService::Marriage, "Bruno"), 0);
    Wed(alice);
    EXPECT_EQ(Notice(alice), "[Information] Your partner has no approval to marry you.");
    ASSERT_EQ(Ask(bruno, PriestService::Marriage, "Cara"), 0);
    Wed(alice);
    EXPECT_EQ(Notice(alice), "[Information] Your partner has no approval to marry you.");
    ASSERT_EQ(Ask(bruno, PriestService::Marriage, "Alice"), 0);
    EXPECT_EQ(Marriages(), "");

    Wed(alice);
    EXPECT_EQ(Marriages(), "Alice+Bruno, Bruno+Alice");
    EXPECT_EQ(Approvals(), "");  // both used
    EXPECT_EQ(Told(alice), "married Bruno");
    EXPECT_EQ(Told(bruno), "married Alice");
    EXPECT_EQ(Told(cara), "none");

    // Married now: no second wedding, no approval to marry another.
    ASSERT_EQ(Ask(cara, PriestService::Marriage, "Alice"),
              static_cast<int>(S::MarriageOutcome::MayNotMarryThem));
    Wed(bruno);
    EXPECT_EQ(Notice(bruno), "[Information] You are already married.");
}

TEST_P(MarriageTest, ThePartnerMustStandByTheAltar) {
    TPlayer& alice = Adult("Alice", 1000);
    TPlayer& dora = Adult("Dora", 1000, 9, 6);  // five tiles from the altar
    ASSERT_EQ(Ask(alice, PriestService::Marriage, "Dora"), 0);
    ASSERT_TRUE(Store.Marriages()->Approve(dora.Character.Id, alice.Character.Id, 0, {}));
    Step(dora, 4);  // a sixth tile away
    Advance(1000);
    ASSERT_EQ(dora.X, 8);
    Wed(alice);
    EXPECT_EQ(Notice(alice), "[Information] Your partner has to stand by the altar with you.");
    EXPECT_EQ(Marriages(), "");
    Step(dora, 1);
    Advance(1000);
    Wed(alice);
    EXPECT_EQ(Marriages(), "Alice+Dora, Dora+Alice");
    EXPECT_EQ(Approvals(), "");
}

TEST_P(MarriageTest, ADeletedCharactersMarriageEndsForHisPartnerInTheWorld) {
    TPlayer& alice = Adult("Alice", 1000);
    TPlayer& bruno = Adult("Bruno", 1000, 14, 4);
    ASSERT_EQ(Ask(alice, PriestService::Marriage, "Bruno"), 0);
    ASSERT_EQ(Ask(bruno, PriestService::Marriage, "Alice"), 0);
    Wed(alice);
    ASSERT_EQ(Marriages(), "Alice+Bruno, Bruno+Alice");
    const int64_t account = bruno.Character.AccountId, id = bruno.Character.Id;
    World->Leave(bruno);
    const auto deletion = Accounts.DeleteCharacter(account, id, 0);
    ASSERT_TRUE(deletion);
    World->CharacterDeleted(*deletion);
    EXPECT_EQ(Marriages(), "");
    EXPECT_EQ(Told(alice), "divorced");
    EXPECT_EQ(alice.Character.Partner, "");
}

// Over the sessions: two players buy approvals, wed, find the partner in message 12 after coming
// back, and divorce.
class MarriageBotTest : public EngineBotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        Settings.DivorceWaitHours = 0;  // the day's wait has its own test on the world's clock
        AddMarket();
    }
    void Prepare(TBot& bot, uint32_t gold) {
        CharacterRecord& c = PlayerOf(bot).Character;
        c.Level = 5;
        const ItemTransfer grant{0, gold, ItemPlace::Outside(),
                                 ItemPlace::Inventory(c.Id, FindEntry(c, 0)->Position), "grant"};
        ASSERT_TRUE(Store.CommitItems({&grant, 1}));
        GiveToInventory(c, 0, gold, FindEntry(c, 0)->Position);
    }
    uint32_t InstanceOf(const TBot& bot, uint16_t kind) {
        for (const auto& entry : bot.Mirror.List)
            if (entry.What == TarnelClientEnd::MirrorEntry::Kind::NPC && entry.Number == kind)
                return entry.InstanceId;
        return 0;
    }
    int Approve(TBot& bot, const std::string& partner) {
        bot.Send(C::TalkToNPC{InstanceOf(bot, 28)});
        PumpAll();
        bot.Send(C::MarriageDecision{PriestService::Marriage, partner});
        PumpAll();
        const auto* m = bot.LastAs<S::PriestServiceResult>();
        return m && m->Service == PriestService::Marriage ? m->Result : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, MarriageBotTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(MarriageBotTest, TwoPlayersApproveWedComeBackMarriedAndDivorce) {
    TBot& alice = Enter("Alice", 13, 3, kMarket);
    TBot& bruno = Enter("Bruno", 14, 4, kMarket);
    Prepare(alice, 10000);
    Prepare(bruno, 1000);
    EXPECT_EQ(Approve(alice, "Bruno"), 0);
    EXPECT_EQ(Approve(bruno, "Alice"), 0);

    const uint32_t altar = InstanceOf(alice, 197);
    alice.Send(C::TalkToNPC{altar});
    PumpAll();
    ASSERT_TRUE(alice.LastAs<S::NPCWindowOpens>());
    EXPECT_EQ(alice.LastAs<S::NPCWindowOpens>()->Kind, S::NPCWindowKind::Wedding);
    alice.Send(C::StartWedding{altar});
    PumpAll();
    ASSERT_TRUE(alice.LastAs<S::MarriedOrDivorced>());
    EXPECT_EQ(alice.LastAs<S::MarriedOrDivorced>()->Partner, "Bruno");
    ASSERT_TRUE(bruno.LastAs<S::MarriedOrDivorced>());
    EXPECT_EQ(bruno.LastAs<S::MarriedOrDivorced>()->Partner, "Alice");

    Leave("Bruno");
    TBot& back = Reenter("Bruno");
    ASSERT_TRUE(back.LastAs<S::EnterGame>());
    EXPECT_TRUE(back.LastAs<S::EnterGame>()->HasPartner);
    EXPECT_EQ(back.LastAs<S::EnterGame>()->Partner, "Alice");

    alice.Send(C::TalkToNPC{InstanceOf(alice, 28)});
    PumpAll();
    alice.Send(C::MarriageDecision{PriestService::Divorce, "Bruno"});
    PumpAll();
    ASSERT_TRUE(alice.LastAs<S::PriestServiceResult>());
    EXPECT_EQ(alice.LastAs<S::PriestServiceResult>()->Service, PriestService::Divorce);
    EXPECT_EQ(alice.LastAs<S::PriestServiceResult>()->Result, 0);
    ASSERT_TRUE(back.LastAs<S::MarriedOrDivorced>());
    EXPECT_TRUE(back.LastAs<S::MarriedOrDivorced>()->Divorced);
    EXPECT_EQ(FindEntry(PlayerOf(alice).Character, 0)->Amount, 50u + 10000 - 500 - 7500);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
