// The market: the clerk opens it (98 sub 0, 98 sub 1, 99); inside, 64 lists a kind's cheapest
// offers per lot, 66 puts a lot on sale, 68 buys one and 67 cancels an own offer or collects the
// earned gold. Each is one committed transaction of the ledger, answered after the commit, and
// everyone in the market hears what changed; requests from outside the market get the refusal
// the client knows.

#include "WorldFixture.h"

#include "protocol/inventory_messages.h"
#include "protocol/market_messages.h"
#include "rules/InventoryGrid.h"
#include "server/game/features/Features.h"
#include "server/game/market/Market.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
// The clerk's instance id as TalkTo expects it; the default spot InMarket uses, (10, 8), is next
// to the clerk.
constexpr uint32_t kClerk = 7;  // instance id on the market, at (10, 7), after the guild master
constexpr uint16_t kMarket = 7;
// Named item ids. The sale tests also use 52 as "the empty item" and 714 as an unknown item, both
// without names.
constexpr uint16_t kGold = 0, kPotion = 45, kRatTail = 57, kFur = 59, kEventItem = 86;

// Formats offers as " itemxamount@price", each with a leading space, so an empty list gives "" and
// a line like "100 45:" ends at the colon.
std::string Offers(const std::vector<Protocol::MarketOffer>& offers) {
    std::string text;
    for (const auto& o : offers)
        text += " " + std::to_string(o.Item) + "x" + std::to_string(o.Amount) + "@" +
                std::to_string(o.Price);
    return text;
}

// The market on each store engine: the same answers and rows.
class MarketTest : public TEngineStore, public WorldFixture {
protected:
    // The store engine is chosen from DatabasePath before the world fixture builds on it.
    MarketTest() : TEngineStore(DatabasePath) {}
    // Puts DatabasePath back to ":memory:" so the next test does not inherit this one's path.
    ~MarketTest() override { DatabasePath = ":memory:"; }

public:
    // Dereferences the feature without a check, so the world must have the market feature
    // registered, as AddWorldFeatures does in Restart.
    TMarket& Market() { return *World->Feature<TMarket>(); }
    /// A player beside the clerk, the market open, without the gold a new character brings.
    TPlayer& InMarket(const std::string& name, int x = 10, int y = 8) {
        TPlayer& p = Join(name, x, y, kMarket);
        CharacterRecord& c = p.Character;
        // Starting gold leaves in two steps. The committed transfer to Outside logs the gold
        // leaving, which keeps Balance() empty. TakeFromInventory then makes the in-memory
        // inventory match the store.
        if (const InventoryEntry* gold = FindEntry(c, kGold); gold && gold->Amount > 0) {
            const ItemTransfer t{kGold, gold->Amount, ItemPlace::Inventory(c.Id, gold->Position),
                                 ItemPlace::Outside(), "test"};
            EXPECT_TRUE(Store.CommitItems({&t, 1}));
            TakeFromInventory(c, kGold, gold->Amount);
        }
        // Talking to the clerk is what opens the market. The check fails the test at once if the
        // player was not let in.
        Acts().TalkTo(*World, p, kClerk);
        EXPECT_TRUE(Market().InMarket(p));
        return p;
    }
    // Returns the amount of the first inventory entry of that item, or 0 if the player holds none.
    int64_t Held(const TPlayer& p, uint16_t item) {
        for (const auto& e : p.Character.Inventory)
            if (e.Item == item) return e.Amount;
        return 0;
    }
    // Gives -1 when the query returns no row, so a missing row cannot pass for a zero count.
    int64_t Count(const std::string& sql) {
        TStatement s(Db, sql.c_str());
        return s.Step() ? s.Int(0) : -1;
    }
    /// The stored offers, oldest first: " 57x5@12 by 1".
    std::string StoredOffers() {
        // Ordering by id lists the offers oldest first, and appending the seller id shows who owns
        // each one.
        TStatement s(Db, "SELECT item, amount, price, seller_id FROM market_offers ORDER BY id");
        std::string text;
        while (s.Step())
            text += " " + std::to_string(s.Int(0)) + "x" + std::to_string(s.Int(1)) + "@" +
                    std::to_string(s.Int(2)) + " by " + std::to_string(s.Int(3));
        return text;
    }
    // COALESCE turns "no row for this character" into 0, so earned gold reads 0 both before any
    // sale and after everything has been collected.
    int64_t StoredGold(const TPlayer& p) {
        return Count("SELECT COALESCE(SUM(gold), 0) FROM market_gold WHERE character_id = " +
                     std::to_string(p.Character.Id));
    }
    // Each row of kItemBalanceQuery becomes "<item> off by <amount>". The tests expect an empty
    // string, which means the query returned no rows.
    std::string Balance() {
        TStatement s(Db, kItemBalanceQuery);
        std::string off;
        while (s.Step()) off += std::to_string(s.Int(0)) + " off by " + std::to_string(s.Int(1));
        return off;
    }
    /// What the player was told since the mark, in order: "42 0x60", "41 57x5", "98 open",
    /// "98 kinds 57:2", "98 added 57", "98 removed 57", "99 60: 57x5@12", "100 57: 57x5@12",
    /// "101 0 0x60", "102 0 57x5@12", "103 2".
    std::vector<std::string> Told(const TPlayer& p, size_t mark = 0) {
        // Turns each market message into the short numbered line shown above. Messages that
        // arrived before the mark are skipped.
        return ToldLines(p, mark, [](const auto& m, std::vector<std::string>& told) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, S::Market>) {
                std::string kinds;
                for (const auto& k : m.Items)
                    kinds += " " + std::to_string(k.Item) + ":" + std::to_string(k.Amount);
                // The kinds list is only part of the Items line. For example, two offers of item
                // 57 give "98 kinds 57:2".
                switch (m.Sub) {
                    case S::MarketUpdate::Open: told.push_back("98 open"); break;
                    case S::MarketUpdate::Items: told.push_back("98 kinds" + kinds); break;
                    case S::MarketUpdate::OfferAdded:
                        told.push_back("98 added " + std::to_string(m.Item));
                        break;
                    case S::MarketUpdate::OfferRemoved:
                        told.push_back("98 removed " + std::to_string(m.Item));
                        break;
                    case S::MarketUpdate::Close: told.push_back("98 close"); break;
                }
            }
            if constexpr (std::is_same_v<M, S::OwnMarketOffers>)
                told.push_back("99 " + std::to_string(m.Gold) + ":" + Offers(m.Offers));
            if constexpr (std::is_same_v<M, S::MarketOffersOfOneKind>)
                told.push_back("100 " + std::to_string(m.Item) + ":" + Offers(m.Offers));
            if constexpr (std::is_same_v<M, S::MarketRetrieveResult>)
                told.push_back("101 " + std::to_string(m.Result) +
                               (m.Result == 0 ? " " + ItemText(m.Item, m.Amount) : ""));
            if constexpr (std::is_same_v<M, S::MarketPurchaseResult>)
                told.push_back("102 " + std::to_string(m.Result) +
                               (m.Result == 0 ? Offers({m.Offer}) : ""));
            if constexpr (std::is_same_v<M, S::MarketSaleRefused>)
                told.push_back("103 " + std::to_string(m.Code));
        });
    }
    // The number of messages already delivered to the player. Passing it to Told shows only what a
    // later action caused.
    size_t Mark(const TPlayer& p) { return SinkOf(p).Messages.size(); }
    /// The world again from the same database, as after a restart (players gone).
    void Restart() {
        // The old world is destroyed first, then its sinks. The new world is built over the same
        // Store, so offers and gold come only from the database. Clock time carries on through
        // SetNow. Players are gone, so tests must join again.
        World.reset();
        Sinks.clear();
        WorldSettings settings;
        World = std::make_unique<TWorld>(Maps, Creatures, Store, settings, 7);
        AddWorldFeatures(*World);
        World->SetNow(Now);
    }
};

using V = std::vector<std::string>;

// Every test runs twice, once on SQLite and once on Postgres, and expects the same messages and
// rows on both.
INSTANTIATE_TEST_SUITE_P(Engines, MarketTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

// Two lots of 5 rat tails make "57:2", so the kinds line counts offers. The visitor has no gold to
// collect and no offers of his own, which gives "99 0:".
TEST_P(MarketTest, TheClerkOpensTheMarketWithTheKindsOnSaleAndTheOwnOffers) {
    TPlayer& seller = InMarket("Sella");
    Give(seller, kRatTail, 10);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    Market().Sell(*World, seller, kRatTail, 5, 9);
    TPlayer& visitor = InMarket("Vito", 11, 8);
    EXPECT_EQ(Told(visitor), (V{"98 open", "98 kinds 57:2", "99 0:"}));

    // Beyond talking reach nothing opens.
    TPlayer& far = Join("Faro", 10, 0, kMarket);
    Acts().TalkTo(*World, far, kClerk);
    EXPECT_FALSE(Market().InMarket(far));
    // A mark of 0 means everything Faro was ever sent, and that is nothing.
    EXPECT_EQ(Told(far, 0), V{});
}

TEST_P(MarketTest, ASaleListsTheLotAndEveryoneInTheMarketHearsIt) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& viewer = InMarket("Vito", 11, 8);
    TPlayer& other = InMarket("Otto", 9, 8);
    Give(seller, kRatTail, 7);
    // Viewing kind 57 is what makes the viewer get a fresh "100" list after the sale. Otto views
    // potions, so he only hears "98 added".
    Market().ListOffers(*World, viewer, kRatTail);
    Market().ListOffers(*World, other, kPotion);
    const size_t s = Mark(seller), v = Mark(viewer), o = Mark(other);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    // The seller loses the 5 rat tails (42), sees his own offers, and then hears the broadcast
    // like everyone else.
    EXPECT_EQ(Told(seller, s), (V{"42 57x5", "99 0: 57x5@12", "98 added 57"}));
    EXPECT_EQ(Told(viewer, v), (V{"98 added 57", "100 57: 57x5@12"}));
    EXPECT_EQ(Told(other, o), (V{"98 added 57"}));
    // 7 given minus the 5 put on sale leaves 2.
    EXPECT_EQ(Held(seller, kRatTail), 2);
    EXPECT_EQ(StoredOffers(), " 57x5@12 by " + std::to_string(seller.Character.Id));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM item_log WHERE reason = 'market sale' AND to_place "
                    "LIKE 'offer:%'"),
              1);
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, SalesThatBreakARuleAreRefusedAndMoveNothing) {
    TPlayer& p = InMarket("Sella");
    Give(p, kGold, 1000);
    Give(p, kRatTail, 10);
    Give(p, kEventItem, 5);
    struct Case {
        const char* what;
        uint16_t item;
        uint32_t amount, price;
    } const cases[] = {
        {"gold", kGold, 5, 1},
        {"the empty item", 52, 1, 1},
        {"an event item", kEventItem, 5, 1},
        {"not held", kFur, 1, 1},
        {"more than held", kRatTail, 25, 1},
        {"no lot size", kRatTail, 3, 1},
        {"amount 0", kRatTail, 0, 1},
        {"price 0", kRatTail, 5, 0},
        {"price past ten million", kRatTail, 5, 10'000'001},
        {"an unknown item", 714, 1, 1},
    };
    // Each case is checked on its own mark. Every refusal here is the same code, 2, and moves
    // nothing, so rat tails stay at 10.
    for (const Case& c : cases) {
        const size_t mark = Mark(p);
        Market().Sell(*World, p, c.item, c.amount, c.price);
        EXPECT_EQ(Told(p, mark), (V{"103 2"})) << c.what;
    }
    EXPECT_EQ(StoredOffers(), "");
    EXPECT_EQ(Held(p, kRatTail), 10);

    // Outside the market (after 65) a valid sale is refused too, never a disconnect.
    Market().Close(p);
    const size_t mark = Mark(p);
    Market().Sell(*World, p, kRatTail, 5, 10);
    EXPECT_EQ(Told(p, mark), (V{"103 2"}));
}

// Twenty one-item offers fill the seller's limit. The twenty-first gets code 1 and keeps its rat
// tail: 21 - 20 = 1.
TEST_P(MarketTest, TwentyOffersAreTheMostOneCharacterHasOnSale) {
    TPlayer& p = InMarket("Sella");
    Give(p, kRatTail, 21);
    for (int i = 0; i < 20; ++i) Market().Sell(*World, p, kRatTail, 1, 1 + i);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM market_offers"), 20);
    const size_t mark = Mark(p);
    Market().Sell(*World, p, kRatTail, 1, 50);
    EXPECT_EQ(Told(p, mark), (V{"103 1"}));
    EXPECT_EQ(Held(p, kRatTail), 1);
}

TEST_P(MarketTest, ListingAKindSendsTheSixCheapestOfEachLotOlderFirstOnEqualPrices) {
    TPlayer& seller = InMarket("Sella");
    Give(seller, kRatTail, 200);
    // Ten lots of 5, at prices 1 to 9 with 3 twice. The six cheapest are 1, 2, 3, 3, 4 and 5, so
    // 6, 7, 8 and 9 are left out.
    for (uint32_t price : {9, 3, 7, 3, 8, 1, 4, 6, 2, 5})
        Market().Sell(*World, seller, kRatTail, 5, price);
    Market().Sell(*World, seller, kRatTail, 25, 2);
    Market().Sell(*World, seller, kRatTail, 1, 2);
    TPlayer& buyer = InMarket("Bert", 11, 8);
    const size_t mark = Mark(buyer);
    Market().ListOffers(*World, buyer, kRatTail);
    // Lines are grouped by lot, smallest first: the lone lot of 1 at 2, then six lots of 5, then
    // the lot of 25 at 2.
    EXPECT_EQ(Told(buyer, mark),
              (V{"100 57: 57x1@2 57x5@1 57x5@2 57x5@3 57x5@3 57x5@4 57x5@5 57x25@2"}));

    // A kind nobody sells lists nothing; outside the market 64 is dropped unanswered.
    Market().ListOffers(*World, buyer, kPotion);
    EXPECT_EQ(Told(buyer, mark).back(), "100 45:");
    Market().Close(buyer);
    const size_t after = Mark(buyer);
    // Once the market is closed the request gets no answer at all, not a refusal.
    Market().ListOffers(*World, buyer, kRatTail);
    EXPECT_EQ(Told(buyer, after), V{});
}

TEST_P(MarketTest, APurchaseMovesGoldToTheSellersMarketGoldAndTheLotToTheBuyer) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    Give(seller, kRatTail, 5);
    Give(buyer, kGold, 100);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    Market().ListOffers(*World, buyer, kRatTail);
    const size_t s = Mark(seller), b = Mark(buyer);
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    // 5 rat tails at 12 each cost 60, so 100 - 60 leaves 40. The buyer also gets a fresh "100 57:"
    // because he was viewing the kind and the offer is now gone.
    EXPECT_EQ(Told(buyer, b),
              (V{"42 0x60", "41 57x5", "102 0 57x5@12", "98 removed 57", "100 57:"}));
    EXPECT_EQ(Told(seller, s), (V{"98 removed 57", "99 60:"}));
    EXPECT_EQ(Held(buyer, kGold), 40);
    EXPECT_EQ(Held(buyer, kRatTail), 5);
    EXPECT_EQ(Market().GoldOf(seller.Character.Id), 60u);
    EXPECT_EQ(StoredGold(seller), 60);
    EXPECT_EQ(StoredOffers(), "");
    // Two log rows for one purchase.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM item_log WHERE reason = 'market purchase'"), 2);
    EXPECT_EQ(Balance(), "");

    // The seller collects his 60 gold; there is nothing more to collect.
    const size_t again = Mark(seller);
    // Collecting moves the 60 earned gold into the inventory (41) and leaves "99 0:". Asking for 1
    // more afterwards gets code 3.
    Market().Retrieve(*World, seller, kGold, 60);
    EXPECT_EQ(Told(seller, again), (V{"41 0x60", "101 0 0x60", "99 0:"}));
    EXPECT_EQ(Held(seller, kGold), 60);
    EXPECT_EQ(StoredGold(seller), 0);
    Market().Retrieve(*World, seller, kGold, 1);
    EXPECT_EQ(Told(seller, again).back(), "101 3");
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, TwoBuyersForTheOnlyOfferGetItOnce) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& first = InMarket("Bert", 11, 8);
    TPlayer& second = InMarket("Carl", 9, 8);
    Give(seller, kRatTail, 5);
    Give(first, kGold, 100);
    Give(second, kGold, 100);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    const size_t f = Mark(first), s = Mark(second);
    // Both saw the offer and asked before either was answered.
    Market().Buy(*World, first, kRatTail, 5, 12);
    Market().Buy(*World, second, kRatTail, 5, 12);
    const auto firstTold = Told(first, f), secondTold = Told(second, s);
    EXPECT_NE(std::find(firstTold.begin(), firstTold.end(), "102 0 57x5@12"), firstTold.end());
    EXPECT_EQ(secondTold, (V{"98 removed 57", "102 4"}));
    // Exactly one lot changed hands between the two, and the second buyer's 100 gold is untouched.
    EXPECT_EQ(Held(first, kRatTail) + Held(second, kRatTail), 5);
    EXPECT_EQ(Held(second, kGold), 100);
    EXPECT_EQ(StoredGold(seller), 60);
    EXPECT_EQ(Count("SELECT COALESCE(SUM(amount), 0) FROM inventory WHERE item = 57"), 5);
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, PurchasesThatCannotBeMadeAreRefusedWithTheirReason) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    Give(seller, kRatTail, 10);
    Give(seller, kGold, 50);
    Give(buyer, kGold, 59);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    struct Case {
        const char* what;
        TPlayer* who;
        uint32_t amount, price;
        const char* told;
    } const cases[] = {
        {"not enough gold", &buyer, 5, 12, "102 2"},
        {"another price", &buyer, 5, 11, "102 4"},
        {"another lot", &buyer, 1, 12, "102 4"},
        {"only his own", &seller, 5, 12, "102 5"},
    };
    for (const Case& c : cases) {
        const size_t mark = Mark(*c.who);
        Market().Buy(*World, *c.who, kRatTail, c.amount, c.price);
        EXPECT_EQ(Told(*c.who, mark), (V{c.told})) << c.what;
    }
    // Too heavy: the buyer can carry nothing more.
    Give(buyer, kGold, 1);
    buyer.Character.MaxWeight = 0;
    size_t mark = Mark(buyer);
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    EXPECT_EQ(Told(buyer, mark), (V{"102 3"}));
    buyer.Character.MaxWeight = 1000;
    // Outside the market the same purchase is refused.
    Market().Close(buyer);
    mark = Mark(buyer);
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    EXPECT_EQ(Told(buyer, mark), (V{"102 4"}));
    EXPECT_EQ(StoredOffers(), " 57x5@12 by " + std::to_string(seller.Character.Id));
    // 59 + 1 = 60 with the offer still stored, so no refused purchase moved anything.
    EXPECT_EQ(Held(buyer, kGold), 60);
}

TEST_P(MarketTest, ASaleThatWouldLiftTheSellersGoldPastItsFieldIsRefused) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    Give(seller, kRatTail, 500);
    Give(buyer, kGold, Rules::InventoryGrid::kMaxStack);
    Market().Sell(*World, seller, kRatTail, 1, 10'000'000);
    const int64_t id = seller.Character.Id;
    // Earned gold close to 2^31 - 1, as earlier sales left it (from outside, logged).
    Db.Exec(("INSERT INTO market_gold VALUES (" + std::to_string(id) + ", 2140000000)").c_str());
    // The matching log row keeps Balance() empty despite the gold inserted from outside.
    Db.Exec(
        "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) VALUES "
        "(0, 0, 2140000000, 'outside', 'market gold', 'test')");
    Market().Close(seller);
    Market().Close(buyer);
    // Restarting makes the market reload the seller's gold from the table. GoldOf then confirms
    // the inserted amount.
    Restart();
    TPlayer& again = InMarket("Bea", 11, 8);
    Give(again, kGold, Rules::InventoryGrid::kMaxStack);
    EXPECT_EQ(Market().GoldOf(id), 2140000000u);
    Market().Buy(*World, again, kRatTail, 1, 10'000'000);
    // The purchase is refused with code 4 and the offer stays in the store.
    EXPECT_EQ(Told(again).back(), "102 4");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM market_offers"), 1);
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, AFailureBeforeTheCommitLeavesOfferGoldAndInventoriesUntouched) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    Give(seller, kRatTail, 10);
    Give(buyer, kGold, 100);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    auto rows = [&] {
        TStatement s(Db, "SELECT character_id, item, amount FROM inventory ORDER BY 1, 2");
        std::string text;
        while (s.Step())
            text += std::to_string(s.Int(0)) + ":" + std::to_string(s.Int(1)) + "x" +
                    std::to_string(s.Int(2)) + " ";
        return text + StoredOffers() + " gold " + std::to_string(StoredGold(seller));
    };
    const std::string before = rows();
    // The hook throws inside each transaction after one side has been debited. All three calls
    // below fail and must roll back.
    Store.BetweenDebitAndCredit = [] { throw TDatabaseError("injected"); };
    const size_t b = Mark(buyer), s = Mark(seller);
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    Market().Sell(*World, seller, kRatTail, 5, 20);
    // The seller has a lot of 5 rat tails on sale, so this would cancel it. It fails with code 3
    // instead.
    Market().Retrieve(*World, seller, kRatTail, 5);
    Store.BetweenDebitAndCredit = nullptr;
    EXPECT_EQ(Told(buyer, b), (V{"102 4"}));
    EXPECT_EQ(Told(seller, s), (V{"103 2", "101 3"}));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(Held(buyer, kGold), 100);
    EXPECT_EQ(Held(seller, kRatTail), 5);
    // The in-memory market kept its one offer and no gold, so it matches the rolled-back rows.
    EXPECT_EQ(Market().Offers().size(), 1u);
    EXPECT_EQ(Market().GoldOf(seller.Character.Id), 0u);
    // The market goes on: the same purchase now succeeds.
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    EXPECT_EQ(Told(buyer, b).back(), "98 removed 57");
    EXPECT_EQ(Held(buyer, kRatTail), 5);
}

TEST_P(MarketTest, RetrievingAnOwnOfferCancelsItAndGivesTheLotBack) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& viewer = InMarket("Vito", 11, 8);
    Give(seller, kRatTail, 30);
    // The seller ends with 0 of his 30 rat tails held, 25 and 5 on sale. Taking back the 25 leaves
    // 25 held and the lot of 5 still listed.
    Market().Sell(*World, seller, kRatTail, 25, 4);
    Market().Sell(*World, seller, kRatTail, 5, 4);
    Market().ListOffers(*World, viewer, kRatTail);
    const size_t s = Mark(seller), v = Mark(viewer);
    Market().Retrieve(*World, seller, kRatTail, 25);
    EXPECT_EQ(Told(seller, s), (V{"41 57x25", "101 0 57x25", "99 0: 57x5@4", "98 removed 57"}));
    EXPECT_EQ(Told(viewer, v), (V{"98 removed 57", "100 57: 57x5@4"}));
    EXPECT_EQ(Held(seller, kRatTail), 25);
    // No own offer of that lot, another's offer, or nothing in the market: refused.
    Market().Retrieve(*World, seller, kRatTail, 25);
    // Vito has no offer of his own, so asking for Sella's lot of 5 is refused with code 3.
    Market().Retrieve(*World, viewer, kRatTail, 5);
    EXPECT_EQ(Told(seller).back(), "101 3");
    EXPECT_EQ(Told(viewer).back(), "101 3");
    // Too heavy to take back.
    seller.Character.MaxWeight = 0;
    Market().Retrieve(*World, seller, kRatTail, 5);
    EXPECT_EQ(Told(seller).back(), "101 2");
    EXPECT_EQ(StoredOffers(), " 57x5@4 by " + std::to_string(seller.Character.Id));
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, EarnedGoldComesOutUpToTheCarriedGoldLimit) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    constexpr uint32_t kMaxStack = Rules::InventoryGrid::kMaxStack;
    Give(seller, kRatTail, 5);
    Give(buyer, kGold, 100);
    // 10 below the carried-gold limit, so only 10 of the 60 earned can come out. 50 stays stored,
    // and the next try gets code 1.
    Give(seller, kGold, kMaxStack - 10);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    const size_t s = Mark(seller);
    Market().Retrieve(*World, seller, kGold, 60);
    EXPECT_EQ(Told(seller, s), (V{"41 0x10", "101 0 0x10", "99 50:"}));
    EXPECT_EQ(StoredGold(seller), 50);
    Market().Retrieve(*World, seller, kGold, 50);
    EXPECT_EQ(Told(seller).back(), "101 1");
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, OffersAndEarnedGoldSurviveARestart) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    Give(seller, kRatTail, 10);
    Give(buyer, kGold, 100);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    // The 5 sold at 7 earn 35. The lot at 12 stays on sale.
    Market().Sell(*World, seller, kRatTail, 5, 7);
    Market().Buy(*World, buyer, kRatTail, 5, 7);
    const auto offers = Market().Offers();
    const int64_t id = seller.Character.Id;
    Restart();
    EXPECT_EQ(Market().Offers(), offers);
    EXPECT_EQ(Market().GoldOf(id), 35u);
    // New offers take ids after the stored ones.
    TPlayer& later = InMarket("Lena", 11, 8);
    Give(later, kRatTail, 1);
    Market().Sell(*World, later, kRatTail, 1, 3);
    // One surviving offer plus Lena's new one.
    EXPECT_EQ(Market().Offers().size(), 2u);
    EXPECT_EQ(Balance(), "");
}

TEST_P(MarketTest, ADeletedSellersOffersAndGoldLeaveThroughTheLog) {
    TPlayer& seller = InMarket("Sella");
    TPlayer& buyer = InMarket("Bert", 11, 8);
    Give(seller, kRatTail, 10);
    Give(buyer, kGold, 100);
    Market().Sell(*World, seller, kRatTail, 5, 12);
    Market().Sell(*World, seller, kRatTail, 5, 7);
    Market().Buy(*World, buyer, kRatTail, 5, 7);
    const int64_t id = seller.Character.Id, account = seller.Character.AccountId;
    World->Leave(seller);
    // Deleting the character removes his offers and earned gold from the store. The empty
    // Balance() shows that both left through the log.
    ASSERT_TRUE(Accounts.DeleteCharacter(account, id, 0));
    EXPECT_EQ(StoredOffers(), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM market_gold"), 0);
    EXPECT_EQ(Balance(), "");
    // The world still listed the offer: the failed purchase reads the market again.
    Give(buyer, kGold, 100);
    // The in-memory market still listed the lot at 12. The purchase fails with code 4, after which
    // the market's list is empty. The buyer keeps only the 5 rat tails from the earlier purchase.
    Market().Buy(*World, buyer, kRatTail, 5, 12);
    EXPECT_EQ(Told(buyer).back(), "102 4");
    EXPECT_TRUE(Market().Offers().empty());
    EXPECT_EQ(Held(buyer, kRatTail), 5);
}

}  // namespace
}  // namespace WorldTest
