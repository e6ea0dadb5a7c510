// Trade between two players against the world and its database: each request in each state gives
// its answer, the offers and agreements reach both sides, a change of a trader's items resets the
// agreements, and the completion is one transaction whose rows and messages agree; a completion
// that cannot be done, or fails half-way, moves nothing.

#include "WorldFixture.h"

#include "content/Content.h"
#include "protocol/player_service_messages.h"
#include "protocol/trade_messages.h"
#include "rules/InventoryGrid.h"
#include "server/game/trade/Trade.h"
#include "support/TestStore.h"

#include <map>

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
using Protocol::ItemEntry;

// Item numbers used throughout; Told prints items by number, so "0x30" reads as 30 of kGold and
// "45x2" as two kHealPotion.
constexpr uint16_t kGold = 0, kSword = 1, kHealPotion = 45, kEventItem = 86, kSilverRing = 132;
// The inventory grid's stack limit, which a received amount of gold must not pass.
constexpr uint32_t kCap = Rules::InventoryGrid::kMaxStack;

// Joins "itemxamount" pairs in list order with commas; an empty list gives "", so an offer update
// with one empty side reads like "49 1 |0x30".
std::string Entries(const std::vector<ItemEntry>& list) {
    std::string text;
    for (const ItemEntry& e : list)
        text += (text.empty() ? "" : ",") + std::to_string(e.Item) + "x" + std::to_string(e.Amount);
    return text;
}

// On each store engine: the same answers and rows.
class TradeTest : public TEngineStore, public WorldFixture {
protected:
    // Base classes are constructed in declaration order, so TEngineStore is built before
    // WorldFixture. The destructor sets DatabasePath back to ":memory:" for the fixtures that
    // follow.
    TradeTest() : TEngineStore(DatabasePath) {}
    ~TradeTest() override { DatabasePath = ":memory:"; }

public:
    // Dereferences the world's TTrade feature without a check.
    TTrade& Trade() { return *World->Feature<TTrade>(); }

    /// What the player was told since the last Told, in order, the trade's messages and the item
    /// changes only: "47 0 Bruno", "48 2", "49 1 45x2|1x1" (partner|own), "49 3 1 0" (side,
    /// trading), "49 0", "41 1x1", "42 0x30", "22 1", "105 1".
    std::string Told(TPlayer& p) {
        // Each message type is matched at compile time through std::visit; any type not listed
        // adds nothing, so movement and status messages never appear in the result.
        std::string told;
        auto add = [&](const std::string& line) { told += (told.empty() ? "" : "; ") + line; };
        for (const auto& seen : SinkOf(p).Messages) {
            std::visit(
                [&](const auto& m) {
                    using M = std::decay_t<decltype(m)>;
                    if constexpr (std::is_same_v<M, S::TradeRequestOrStart>)
                        add("47 " + std::to_string(static_cast<int>(m.Mode)) + " " + m.Name);
                    else if constexpr (std::is_same_v<M, S::TradeRequestRefused>)
                        add("48 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::RequestRefusedWithWarning>)
                        add("105 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::DropRefused>)
                        add("22 " + std::to_string(m.Code));
                    else if constexpr (std::is_same_v<M, S::ItemGiven>)
                        add("41 " + std::to_string(m.Item) + "x" + std::to_string(m.Amount));
                    else if constexpr (std::is_same_v<M, S::ItemTaken>)
                        add("42 " + std::to_string(m.Item) + "x" + std::to_string(m.Amount));
                    else if constexpr (std::is_same_v<M, S::TradeUpdate>) {
                        // Only the Offers and Agreement kinds carry extra fields; every other
                        // kind, such as end or done, prints just its number, e.g. "49 0".
                        std::string line = "49 " + std::to_string(static_cast<int>(m.Kind));
                        if (m.Kind == S::TradeUpdateKind::Offers)
                            line += " " + Entries(m.PartnerItems) + "|" + Entries(m.OwnItems);
                        if (m.Kind == S::TradeUpdateKind::Agreement)
                            line +=
                                " " + std::to_string(m.OwnSide) + " " + std::to_string(m.Trading);
                        add(line);
                    }
                },
                seen.Message);
        }
        // Clearing the sink makes every call report only what arrived since the previous call,
        // which is why tests call Told just to discard setup messages.
        SinkOf(p).Messages.clear();
        return told;
    }

    /// The stored rows of the character, "item:amount@position" in item order.
    std::string Rows(const TPlayer& p) {
        // Ordered by item and written in the same "item:amount@position " form as Held, so the two
        // strings can be compared directly.
        std::string rows;
        TStatement inv(
            Db,
            "SELECT item, amount, position FROM inventory WHERE character_id = ? ORDER BY item");
        inv.Bind(1, p.Character.Id);
        while (inv.Step())
            rows += std::to_string(inv.Int(0)) + ":" + std::to_string(inv.Int(1)) + "@" +
                    std::to_string(inv.Int(2)) + " ";
        return rows;
    }
    /// The same as the session holds it: both must always agree.
    static std::string Held(const TPlayer& p) {
        // A std::map keyed by item sorts the entries the same way the query's ORDER BY item does.
        std::map<int, std::string> inv;
        for (const auto& e : p.Character.Inventory)
            inv[e.Item] = std::to_string(e.Item) + ":" + std::to_string(e.Amount) + "@" +
                          std::to_string(e.Position) + " ";
        std::string rows;
        for (const auto& [item, text] : inv) rows += text;
        return rows;
    }
    // Counts the item_log rows with the given reason; -1 if the step yields no row.
    int64_t LogRows(const std::string& reason) {
        TStatement s(Db, "SELECT COUNT(*) FROM item_log WHERE reason = ?");
        s.Bind(1, reason);
        return s.Step() ? s.Int(0) : -1;
    }

    // Open sends the request and accepts it as b. An ASSERT here returns only from Open, not from
    // the calling test. Both sinks are then drained, so a test starts its trade with empty Told
    // strings.
    void Ask(TPlayer& p, const std::string& name) { Trade().Ask(*World, p, name); }
    void Open(TPlayer& a, TPlayer& b) {
        Ask(a, b.Character.Name);
        Trade().Answer(*World, b, a.Character.Name, true);
        ASSERT_TRUE(Trade().Trading(a));
        Told(a);
        Told(b);
    }
};

/// A world of its own for each case of a table.
class TradeScene : public TradeTest {
    // A concrete TradeTest with an empty body, so a table loop can build a fresh world and store
    // for each row without registering another test.
    void TestBody() override {}
};

// Every TEST_P runs once per store engine, so the expected strings and rows must come out the same
// on SQLite and Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, TradeTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

// ---- Asking
// ---------------------------------------------------------------------------------------

struct AskCase {
    // The scene runs before Alice asks; an empty expected string means that player must be told
    // nothing.
    const char* what;
    void (*scene)(TradeTest& t, TPlayer& alice, TPlayer& bruno);
    const char* asked;    ///< the name Alice asks
    const char* toAlice;  ///< what Alice is told
    const char* toBruno;  ///< what Bruno is told
};

// Alice stands at (3,3) and Bruno at (5,3). The lowercase "bruno" row shows that names are matched
// regardless of case. Refusal 2 covers an unknown name, herself and distance; 3 covers either side
// already trading; 0 covers her own pending request.
const AskCase kAskCases[] = {
    {"a free player near", [](TradeTest&, TPlayer&, TPlayer&) {}, "bruno", "", "47 0 Alice"},
    {"nobody of that name", [](TradeTest&, TPlayer&, TPlayer&) {}, "Nobody", "48 2", ""},
    {"herself", [](TradeTest&, TPlayer&, TPlayer&) {}, "Alice", "48 2", ""},
    {"nine tiles away",
     [](TradeTest& t, TPlayer&, TPlayer& b) {
         // One second between steps, as each Step here follows a Skip.
         for (int i = 0; i < 6; ++i) {
             t.Skip(1000);
             t.Step(b, 3);
         }
     },
     "Bruno", "48 2", ""},
    {"she trades already",
     [](TradeTest& t, TPlayer& a, TPlayer&) { t.Open(a, t.Join("Cara", 4, 4)); }, "Bruno", "48 3",
     ""},
    {"he trades already",
     [](TradeTest& t, TPlayer&, TPlayer& b) { t.Open(t.Join("Cara", 4, 4), b); }, "Bruno", "48 3",
     ""},
    {"her request is pending",
     [](TradeTest& t, TPlayer& a, TPlayer&) { t.Ask(a, t.Join("Cara", 4, 4).Character.Name); },
     "Bruno", "48 0", ""},
    {"her request expired",
     [](TradeTest& t, TPlayer& a, TPlayer&) {
         // Skipping exactly kRequestLifeMs is enough for the old request no longer to block a new
         // one.
         t.Ask(a, t.Join("Cara", 4, 4).Character.Name);
         t.Skip(TTrade::kRequestLifeMs);
     },
     "Bruno", "", "47 0 Alice"},
    {"declined a moment ago",
     [](TradeTest& t, TPlayer& a, TPlayer& b) {
         t.Ask(a, "Bruno");
         t.Trade().Answer(*t.World, b, "Alice", false);
         // One millisecond short of kRefusalMemoryMs the decline is still remembered (105 1). The
         // next row skips the full span, and the request then goes through.
         t.Skip(TTrade::kRefusalMemoryMs - 1);
     },
     "Bruno", "105 1", ""},
    {"declined ten seconds ago",
     [](TradeTest& t, TPlayer& a, TPlayer& b) {
         t.Ask(a, "Bruno");
         t.Trade().Answer(*t.World, b, "Alice", false);
         t.Skip(TTrade::kRefusalMemoryMs);
     },
     "Bruno", "", "47 0 Alice"},
};

// Each row gets its own TradeScene, so players, pending requests and refusal memory never carry
// over between rows.
TEST_P(TradeTest, AskingGivesTheRequestOrTheReasonItCannotBe) {
    for (const AskCase& c : kAskCases) {
        SCOPED_TRACE(c.what);
        TradeScene t;
        TPlayer& alice = t.Join("Alice", 3, 3);
        TPlayer& bruno = t.Join("Bruno", 5, 3);
        c.scene(t, alice, bruno);
        t.Told(alice);
        t.Told(bruno);
        t.Ask(alice, c.asked);
        EXPECT_EQ(t.Told(alice), c.toAlice);
        EXPECT_EQ(t.Told(bruno), c.toBruno);
    }
}

// Answer is checked against pending requests: with none, from the requester himself, after a
// decline, and with a different letter case.
TEST_P(TradeTest, AnAnswerMustMatchAPendingRequest) {
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& bruno = Join("Bruno", 5, 3);
    Trade().Answer(*World, bruno, "Alice", true);
    EXPECT_EQ(Told(alice), "") << "no request";
    Ask(alice, "Bruno");
    Told(bruno);
    Trade().Answer(*World, alice, "Bruno", true);
    EXPECT_EQ(Told(bruno), "") << "the requester cannot answer his own request";
    EXPECT_FALSE(Trade().Trading(alice));

    // Declining tells the requester 48 4 and the decliner nothing; the request is then gone, so
    // the accept that follows starts no trade.
    Trade().Answer(*World, bruno, "Alice", false);
    EXPECT_EQ(Told(alice), "48 4");
    EXPECT_EQ(Told(bruno), "");
    Trade().Answer(*World, bruno, "Alice", true);
    EXPECT_FALSE(Trade().Trading(alice)) << "the declined request is gone";

    // Waits out the refusal memory; otherwise the new request would get 105 1.
    Skip(TTrade::kRefusalMemoryMs);
    Ask(alice, "Bruno");
    // The answer matches "ALICE" despite the case. Bruno gets 47 0 for the request, then 47 1 for
    // the start, while Alice gets only 47 1.
    Trade().Answer(*World, bruno, "ALICE", true);
    EXPECT_EQ(Told(alice), "47 1 Bruno");
    EXPECT_EQ(Told(bruno), "47 0 Alice; 47 1 Alice");
    EXPECT_TRUE(Trade().Trading(bruno));
}

// ---- Offers and agreement -----------------------------------------------------------------------

TEST_P(TradeTest, OffersReachBothSidesAndEveryChangeUndoesTheAgreements) {
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& bruno = Join("Bruno", 5, 3);
    Give(bruno, kHealPotion, 3);
    // Before a trade is open an offer is ignored silently.
    Trade().Offer(*World, alice, kGold, 30);
    EXPECT_EQ(Told(alice), "") << "no trade yet";
    Open(alice, bruno);

    // request                          Alice is told          Bruno is told
    Trade().Offer(*World, alice, kGold, 30);
    EXPECT_EQ(Told(alice), "49 1 |0x30");
    EXPECT_EQ(Told(bruno), "49 1 0x30|");
    // She holds 50 gold with 30 already offered, so 21 exceeds the 20 left. A zero amount and an
    // item she does not hold are refused the same way, with no message.
    Trade().Offer(*World, alice, kGold, 21);  // 50 held, 30 offered
    Trade().Offer(*World, alice, kSword, 0);
    Trade().Offer(*World, alice, kHealPotion, 1);  // Bruno's, not hers
    EXPECT_EQ(Told(alice), "");
    Trade().Offer(*World, bruno, kHealPotion, 2);
    // The remaining 20 becomes a second gold entry rather than merging with the 30.
    Trade().Offer(*World, alice, kGold, 20);  // the rest of her gold, a second entry
    EXPECT_EQ(Told(alice), "49 1 45x2|0x30; 49 1 45x2|0x30,0x20");

    // The first number of an agreement update flips between the two sides: 1 to Alice, 0 to Bruno,
    // for the same agreement.
    Trade().Agree(*World, alice);
    EXPECT_EQ(Told(alice), "49 3 1 0");
    EXPECT_EQ(Told(bruno), "49 1 0x30|45x2; 49 1 0x30,0x20|45x2; 49 3 0 0");
    Trade().Agree(*World, alice);
    EXPECT_EQ(Told(alice), "") << "agreed already";
    Trade().TakeBack(*World, bruno, kSword);
    EXPECT_EQ(Told(bruno), "") << "not offered";
    // Taking back gold removes both gold entries at once; the agreement update that follows
    // carries 1 as its second number on both sides.
    Trade().TakeBack(*World, alice, kGold);
    EXPECT_EQ(Told(alice), "49 1 45x2|; 49 3 1 1");
    EXPECT_EQ(Told(bruno), "49 1 |45x2; 49 3 0 1");
}

TEST_P(TradeTest, ItemsThatCannotBeTradedAndTheEntryLimitAreRefused) {
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& bruno = Join("Bruno", 5, 3);
    Give(alice, kEventItem, 1);
    Open(alice, bruno);
    Trade().Offer(*World, alice, kEventItem, 1);
    // An item that may not be traded is answered with the drop refusal 22 1.
    EXPECT_EQ(Told(alice), "22 1");
    // Each one-gold offer is its own entry, so her 50 gold gives 50 entries and the 51st is
    // refused. With 1000 more gold, 300 offers stop at kMaxTradeItems.
    for (int i = 0; i < 51; ++i) Trade().Offer(*World, alice, kGold, 1);
    EXPECT_EQ(Trade().OfferOf(alice).size(), 50u) << "her 50 gold as 50 entries, not one more";
    Give(alice, kGold, 1000);
    for (int i = 0; i < 300; ++i) Trade().Offer(*World, alice, kGold, 1);
    EXPECT_EQ(Trade().OfferOf(alice).size(), Protocol::kMaxTradeItems);
}

TEST_P(TradeTest, AnyOtherChangeOfATradersItemsResetsBothAgreements) {
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& bruno = Join("Bruno", 5, 3);
    Open(alice, bruno);
    Trade().Offer(*World, alice, kGold, 10);
    Trade().Agree(*World, alice);
    Trade().Agree(*World, bruno);
    // The second Agree completes at once: Bruno sees the offer, both agreements, the 10 gold
    // received and 49 5.
    EXPECT_FALSE(Trade().Trading(alice)) << "both agreed: done";
    EXPECT_EQ(Told(bruno), "49 1 0x10|; 49 3 0 0; 49 3 1 0; 41 0x10; 49 5");

    Open(alice, bruno);
    Trade().Offer(*World, bruno, kSword, 1);
    Trade().Agree(*World, bruno);
    Told(alice);
    Told(bruno);
    // Dropping 5 of her own gold changes her items without touching her offer, and that is enough
    // to reset both agreements.
    Ground().DropItem(*World, alice, 5, 3, 3, kGold,
                      5);  // not what she offers, but her items changed
    // The reset is looked at only after the world has advanced 125 ms.
    Advance(125);
    EXPECT_EQ(Told(alice), "49 3 0 1");
    EXPECT_EQ(Told(bruno), "49 3 1 1");
    Trade().Agree(*World, alice);
    EXPECT_TRUE(Trade().Trading(alice)) << "Bruno's agreement went with the change";
}

// ---- The end of a trade -------------------------------------------------------------------------

struct EndCase {
    // toBruno is nullptr in the row where Bruno has left the world, so his sink is neither drained
    // nor checked.
    const char* what;
    void (*end)(TradeTest& t, TPlayer& alice, TPlayer& bruno);
    const char* toAlice;
    const char* toBruno;
};

const EndCase kEndCases[] = {
    {"she cancels", [](TradeTest& t, TPlayer& a, TPlayer&) { t.Trade().Cancel(*t.World, a); }, "",
     "49 0"},
    {"he cancels", [](TradeTest& t, TPlayer&, TPlayer& b) { t.Trade().Cancel(*t.World, b); },
     "49 0", ""},
    {"he leaves the game", [](TradeTest& t, TPlayer&, TPlayer& b) { t.World->Leave(b); }, "49 0",
     nullptr},
    {"he walks nine tiles away",
     [](TradeTest& t, TPlayer&, TPlayer& b) {
         for (int i = 0; i < 6; ++i) {
             t.Skip(1000);
             t.Step(b, 3);
         }
         // The end by distance shows only after the world advances; stepping alone is not checked.
         t.Advance(125);
     },
     "49 0", "49 0"},
    {"she warps to another map",
     [](TradeTest& t, TPlayer& a, TPlayer&) {
         // The map change is begun, and after the advance both sides are told the trade ended.
         t.World->BeginMapChange(a, 6, 2, 2, 1);
         t.Advance(125);
     },
     "49 0", "49 0"},
};

TEST_P(TradeTest, ACancelADisconnectAMapChangeOrDistanceEndTheTradeAndMoveNothing) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.what);
        TradeScene t;
        TPlayer& alice = t.Join("Alice", 3, 3);
        TPlayer& bruno = t.Join("Bruno", 5, 3);
        t.Open(alice, bruno);
        t.Trade().Offer(*t.World, alice, kGold, 10);
        t.Trade().Agree(*t.World, alice);
        t.Told(alice);
        if (c.toBruno) t.Told(bruno);
        // A snapshot of her rows taken after she offered and agreed. The later Agree must find no
        // trade and leave these rows and the trade log untouched.
        const std::string rows = t.Rows(alice);
        c.end(t, alice, bruno);
        EXPECT_EQ(t.Told(alice), c.toAlice);
        if (c.toBruno) {
            EXPECT_EQ(t.Told(bruno), c.toBruno);
        }
        EXPECT_FALSE(t.Trade().Trading(alice));
        t.Trade().Agree(*t.World, alice);
        EXPECT_EQ(t.Rows(alice), rows);
        EXPECT_EQ(t.LogRows("trade"), 0);
    }
}

// ---- Completion ---------------------------------------------------------------------------------

TEST_P(TradeTest, BothAgreeingExchangesTheOffersInOneTransaction) {
    // Both start with 50 gold: Alice ends with 50 - 35 + 50 = 65, Bruno with 50 - 50 + 35 = 35.
    // Bruno's received sword joins the one he already held, making 2 at position 4.
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& bruno = Join("Bruno", 5, 3);
    Give(bruno, kHealPotion, 3);
    Give(bruno, kSilverRing, 1);
    Open(alice, bruno);
    Trade().Offer(*World, alice, kSword, 1);
    Trade().Offer(*World, alice, kGold, 30);
    Trade().Offer(*World, alice, kGold, 5);
    Trade().Offer(*World, bruno, kSilverRing, 1);
    Trade().Offer(*World, bruno, kHealPotion, 3);
    Trade().Offer(*World, bruno, kGold, 50);
    // Bruno agrees first and Alice's agreement completes; the Agree after that reaches no trade.
    Trade().Agree(*World, bruno);
    Trade().Agree(*World, alice);
    Told(alice);
    Told(bruno);
    Trade().Agree(*World, bruno);
    EXPECT_EQ(Told(bruno), "") << "the trade is over";
    // The ring and the potion take free cells in offer order, as the client's search finds them;
    // Bruno's sword joins the one he had.
    EXPECT_EQ(Held(alice), "0:65@1 45:3@29 132:1@15 ");
    // Rows and Held must be equal, showing that the database and the session hold the same
    // inventory after completion.
    EXPECT_EQ(Rows(alice), Held(alice));
    EXPECT_EQ(Held(bruno), "0:35@1 1:2@4 ");
    EXPECT_EQ(Rows(bruno), Held(bruno));
    EXPECT_EQ(LogRows("trade"), 5);
    EXPECT_FALSE(Trade().Trading(alice));
}

TEST_P(TradeTest, TheMessagesOfACompletionAreGivenThenReceivedInOfferOrderThenDone) {
    TPlayer& alice = Join("Alice", 3, 3);
    TPlayer& bruno = Join("Bruno", 5, 3);
    Give(bruno, kHealPotion, 3);
    Open(alice, bruno);
    Trade().Offer(*World, alice, kSword, 1);
    Trade().Offer(*World, alice, kGold, 30);
    Trade().Offer(*World, bruno, kHealPotion, 2);
    Trade().Offer(*World, bruno, kGold, 20);
    Trade().Agree(*World, alice);
    Told(alice);
    Told(bruno);
    Trade().Agree(*World, bruno);
    // Each side first sees the other's agreement, then what it gave (42) in offer order, then what
    // it received (41) in the partner's offer order, then 49 5.
    EXPECT_EQ(Told(alice), "49 3 0 0; 42 1x1; 42 0x30; 41 45x2; 41 0x20; 49 5");
    EXPECT_EQ(Told(bruno), "49 3 1 0; 42 45x2; 42 0x20; 41 1x1; 41 0x30; 49 5");
}

// before runs after Alice's first agreement and before the final pair of agreements.
struct FailCase {
    const char* what;
    void (*before)(TradeTest& t, TPlayer& alice, TPlayer& bruno);
};

const FailCase kFailCases[] = {
    {"she dropped the offered sword",
     [](TradeTest& t, TPlayer& a, TPlayer&) {
         t.Ground().DropItem(*t.World, a, 5, 3, 3, kSword, 1);
     }},
    {"his gold would pass the cap",
     [](TradeTest& t, TPlayer&, TPlayer& b) { t.Give(b, kGold, kCap - 50 - 20 + 1); }},
    {"the store fails between the two sides' writes",
     [](TradeTest& t, TPlayer&, TPlayer&) {
         // The outer lambda captures nothing so it converts to a function pointer. The inner one
         // owns the counter through a shared_ptr, so each copy of the hook counts the same calls,
         // and the third call throws mid-transaction.
         auto calls = std::make_shared<int>(0);
         t.Store.BetweenDebitAndCredit = [calls] {
             if (++*calls == 3) throw TDatabaseError("crash between the sides");
         };
     }},
};

TEST_P(TradeTest, ACompletionThatCannotBeDoneAbortsAndMovesNothing) {
    for (const FailCase& c : kFailCases) {
        SCOPED_TRACE(c.what);
        TradeScene t;
        TPlayer& alice = t.Join("Alice", 3, 3);
        TPlayer& bruno = t.Join("Bruno", 5, 3);
        t.Give(bruno, kHealPotion, 3);
        t.Open(alice, bruno);
        t.Trade().Offer(*t.World, alice, kSword, 1);
        t.Trade().Offer(*t.World, alice, kGold, 20);
        t.Trade().Offer(*t.World, bruno, kHealPotion, 2);
        t.Trade().Agree(*t.World, alice);
        c.before(t, alice, bruno);
        // Taken after before() has run, so a dropped sword is already missing from these
        // snapshots; an aborted completion must restore exactly this state.
        const std::string a = t.Rows(alice), b = t.Rows(bruno);
        t.Told(alice);
        t.Told(bruno);
        // Her drop reset the agreement: she agrees again.
        t.Trade().Agree(*t.World, bruno);
        t.Trade().Agree(*t.World, alice);
        EXPECT_FALSE(t.Trade().Trading(alice));
        EXPECT_NE(t.Told(alice).find("49 0"), std::string::npos);
        EXPECT_NE(t.Told(bruno).find("49 0"), std::string::npos);
        EXPECT_EQ(t.Rows(alice), a);
        EXPECT_EQ(t.Rows(bruno), b);
        // Held is compared with the same pre-attempt rows, showing that the session was not left
        // with the half-done exchange the store rolled back.
        EXPECT_EQ(t.Held(alice), a);
        EXPECT_EQ(t.Held(bruno), b);
        EXPECT_EQ(t.LogRows("trade"), 0);
    }
}

// ---- The plan -----------------------------------------------------------------------------------

CharacterRecord Holding(int64_t id, std::vector<InventoryEntry> items) {
    // Sets only the id and inventory; the planning tests depend on nothing else.
    CharacterRecord c;
    c.Id = id;
    c.Inventory = std::move(items);
    return c;
}

TEST(TradePlan, AnItemBothGiveMovesSoThatTheRowsEndWhereThePlanPutsThem) {
    // Alice gives all her rings, Bruno some of his: his go first, hers then land on his stack.
    const CharacterRecord a = Holding(1, {{kGold, 10, 1}, {kSilverRing, 2, 5}});
    const CharacterRecord b = Holding(2, {{kGold, 10, 1}, {kSilverRing, 3, 7}});
    // Alice gives both rings, freeing her row at 5; Bruno gives 1 of 3 and keeps his row at 7. Her
    // transfer goes first, onto his stack at 7, then his ring moves to her.
    auto plan = PlanTrade(a, {{kSilverRing, 2}}, b, {{kSilverRing, 1}});
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Transfers.size(), 2u);
    EXPECT_EQ(plan->Transfers[0].From.Character, 1);
    EXPECT_EQ(plan->Transfers[0].To.Spot, 7) << "onto the stack he keeps";
    EXPECT_EQ(plan->Transfers[1].To.Character, 1);
    const CharacterRecord alone = Holding(1, {{kGold, 10, 1}});
    // The free place is computed on her inventory with her rings already gone, the room the plan
    // has to work with.
    const uint8_t free = FreePlace(alone, *Content::Item(kSilverRing));
    EXPECT_EQ(plan->Transfers[1].To.Spot, free)
        << "her ring a new stack where the grid has room without hers";
    EXPECT_NE(free, 5);
    EXPECT_EQ(plan->Inventories[0],
              (std::vector<InventoryEntry>{{kGold, 10, 1}, {kSilverRing, 1, free}}));

    // With the arguments swapped, the side giving all of its rings still goes first.
    auto swapped = PlanTrade(b, {{kSilverRing, 1}}, a, {{kSilverRing, 2}});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->Transfers[0].From.Character, 1)
        << "the side giving all of it first, whichever it is";

    // Each side would empty its ring row, and neither can go first while the other's stack
    // remains.
    EXPECT_FALSE(PlanTrade(a, {{kSilverRing, 2}}, b, {{kSilverRing, 3}}))
        << "both rows would have to go first";
    EXPECT_TRUE(PlanTrade(a, {{kGold, 10}}, b, {{kGold, 10}})) << "gold's row stays";
}

TEST(TradePlan, ReceivedStacksNeedRoomOnceTheOffersAreGone) {
    // Alice's grid full of one-cell items, one per cell.
    std::vector<uint16_t> small;
    // Gathers distinct one-cell items that have a category, leaving out the ring Bruno gives, up
    // to the grid's cell count. The ASSERT stops the test if the ids below 715 supply too few.
    for (uint16_t id = 1; id < 715 && small.size() < size_t(Rules::InventoryGrid::kCells); ++id) {
        const Tarn_ItemData* d = Content::Item(id);
        if (d && d->Width == 1 && d->Height == 1 && d->Category != kCategoryNone &&
            id != kSilverRing)
            small.push_back(id);
    }
    ASSERT_EQ(small.size(), size_t(Rules::InventoryGrid::kCells));
    CharacterRecord a = Holding(1, {});
    // The items take positions 1 to kCells, one per cell, so small[9] sits at position 10.
    for (size_t i = 0; i < small.size(); ++i)
        a.Inventory.push_back({small[i], 1, static_cast<uint8_t>(i + 1)});
    const CharacterRecord b = Holding(2, {{kGold, 100, 1}, {kSword, 1, 4}, {kSilverRing, 1, 5}});

    // offered by Alice            by Bruno                   done
    EXPECT_FALSE(PlanTrade(a, {}, b, {{kSilverRing, 1}})) << "no free cell";
    auto plan = PlanTrade(a, {{small[9], 1}}, b, {{kSilverRing, 1}});
    ASSERT_TRUE(plan) << "the cell her offer leaves";
    // The ring takes exactly cell 10, the one freed by her offer of small[9].
    EXPECT_EQ(plan->Transfers.back().To.Spot, 10);
    EXPECT_FALSE(PlanTrade(a, {{small[9], 1}}, b, {{kSword, 1}}))
        << "one cell is not a sword's three";
    // Offering 2 of a one-item row is more than she holds.
    EXPECT_FALSE(PlanTrade(a, {{small[0], 2}}, b, {})) << "more than held";
    // Two entries of one sword each add up to 2 against the 1 held, so the sum over entries is
    // what gets checked.
    EXPECT_FALSE(PlanTrade(b, {{kSword, 1}, {kSword, 1}}, a, {})) << "the entries' sum is held";
    // Receiving 1 gold on a stack already at kCap would pass the cap, so the plan is refused.
    EXPECT_FALSE(PlanTrade(b, {{kGold, 1}}, Holding(3, {{kGold, kCap, 1}}), {}))
        << "gold past the cap";
}

}  // namespace
}  // namespace WorldTest
