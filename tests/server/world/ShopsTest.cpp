// Shops: talking to a shopkeeper opens its window, and buying, selling and crafting are each one
// committed transaction with its item log, answered after the commit; requests that name no shop
// in reach or an item it does not list get no answer at all.

#include "WorldFixture.h"

#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "protocol/shop_messages.h"
#include "rules/InventoryGrid.h"
#include "server/game/shops/Shops.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
// Stack limit used to push gold or a result stack to the edge: one more unit past it is refused.
constexpr uint32_t kMaxStack = Rules::InventoryGrid::kMaxStack;
constexpr uint32_t kGreta = 1, kSmith = 2, kVillager = 3;  // instance ids on the market
constexpr uint32_t kFieldPrice = 1073807357;               // the largest price the wire carries

// On each store engine: the same answers and rows.
class ShopsTest : public TEngineStore, public WorldFixture {
public:
    // The destructor sets DatabasePath back to ":memory:" when each test's fixture is torn down.
    ~ShopsTest() override { DatabasePath = ":memory:"; }
    ShopsTest() : TEngineStore(DatabasePath) {
        // Builds the fixed table every test here relies on: shop 1, the General Store that Greta
        // keeps, sells 45 at 10 and 12 at kFieldPrice and buys 57 at 2 and 333 at 3; shop 2, the
        // Smithy, crafts one 12 from one 2 and two 59.
        TShopTable table;
        auto errors = table.Parse(
            {"shops.tsv", "Shop\tName\n1\tGeneral Store\n2\tSmithy\n"},
            {"shop_items.tsv",
             "Shop\tList\tItem\tPrice\n"
             "1\tsell\t45\t10\n"
             "1\tsell\t12\t" +
                 std::to_string(kFieldPrice) +
                 "\n"
                 "1\tbuy\t57\t2\n"
                 "1\tbuy\t333\t3\n"},
            {"recipes.tsv", "Shop\tItem\tIngredient\tAmount\n2\t12\t2\t1\n2\t12\t59\t2\n"});
        // gtest evaluates the streamed message only on failure, so errors.front() is read only
        // when errors is not empty.
        EXPECT_TRUE(errors.empty()) << errors.front();
        Shops().UseTable(std::move(table));
    }
    // Fetched from the fixture's world on each call, so it always names the world that holds the
    // table installed above.
    TShops& Shops() { return *World->Feature<TShops>(); }
    /// The types of the messages the player was sent from the mark on.
    std::vector<int> TypesSince(const TPlayer& p, size_t mark) {
        // Only messages at index mark and later count, so a test takes the mark before acting and
        // sees only the answers that action produced.
        std::vector<int> types;
        const auto& messages = SinkOf(p).Messages;
        for (size_t i = mark; i < messages.size(); ++i) types.push_back(messages[i].Type);
        return types;
    }

    // Reads the in-memory character, not the database; it returns the first entry of the item, or
    // 0 when there is none.
    int64_t Held(const TPlayer& p, int item) {
        for (const auto& e : p.Character.Inventory)
            if (e.Item == item) return e.Amount;
        return 0;
    }
    int64_t Stored(const TPlayer& p, int item) {
        // Reads the committed row, so comparing it with Held shows the store and the live
        // character agree; no row reads as 0.
        TStatement s(Db, "SELECT amount FROM inventory WHERE character_id = ? AND item = ?");
        s.Bind(1, p.Character.Id).Bind(2, item);
        return s.Step() ? s.Int(0) : 0;
    }
    /// item_log rows of a reason: "item x amount from -> to" each.
    /// A gold stack of exactly amount.
    void SetGold(TPlayer& p, uint32_t amount) {
        // Join leaves the player some gold already (50, as the sale test's 56 after selling 3 at 2
        // shows), so the gold stack is either topped up or trimmed.
        const int64_t held = Held(p, 0);
        if (held < amount) return Give(p, 0, static_cast<uint32_t>(amount - held));
        CharacterRecord& c = p.Character;
        const ItemTransfer t{0, static_cast<uint32_t>(held - amount),
                             ItemPlace::Inventory(c.Id, FindEntry(c, 0)->Position),
                             ItemPlace::Outside(), "test"};
        // With held 50 and amount 0, the 50 is committed as a move from the gold's inventory slot
        // to outside and then taken off the record. When held equals amount, nothing is committed.
        if (held > amount) {
            ASSERT_TRUE(Store.CommitItems({&t, 1}));
        }
        TakeFromInventory(c, 0, static_cast<uint32_t>(held - amount));
    }
};

// Every TEST_P below runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, ShopsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(ShopsTest, TalkingToAShopkeeperInReachOpensItsShop) {
    TPlayer& near = Join("Alice", 4, 8, 7);  // 4 tiles from Greta
    TPlayer& far = Join("Bruno", 4, 9, 7);   // 5: the talk reaches, the shop does not
    // Both players talk to Greta; only the one standing within shop reach gets a window.
    Acts().TalkTo(*World, near, kGreta);
    Acts().TalkTo(*World, far, kGreta);
    const auto* shop = SinkOf(near).LastMessage<S::NPCWindowOpens>();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->Kind, S::NPCWindowKind::Shop);
    EXPECT_EQ(shop->NPCReference, kGreta);
    EXPECT_EQ(shop->Name, "General Store");
    ASSERT_EQ(shop->Selling.size(), 2u);
    // The second selling entry is item 12, the file's second sell line, carried at the highest
    // price the table accepts.
    EXPECT_EQ(shop->Selling[1].Price, kFieldPrice);
    ASSERT_EQ(shop->Buying.size(), 2u);
    EXPECT_EQ(shop->Buying[0].Item, 57);
    EXPECT_TRUE(shop->Craftable.empty());
    EXPECT_FALSE(SinkOf(far).LastMessage<S::NPCWindowOpens>());

    const size_t mark = SinkOf(near).Messages.size();
    Acts().TalkTo(*World, near, kSmith);
    // Talking to the smith sends exactly one message, the window, with nothing beside it.
    ASSERT_EQ(TypesSince(near, mark), std::vector<int>{52});
    const auto& recipes = SinkOf(near).LastMessage<S::NPCWindowOpens>()->Craftable;
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].Ingredients, (std::vector<Protocol::ItemEntry>{{2, 1}, {59, 2}}));
    // A creature without a role still only greets.
    TPlayer& villagerFriend = Join("Carla", 12, 6, 7);
    Acts().TalkTo(*World, villagerFriend, kVillager);
    EXPECT_FALSE(SinkOf(villagerFriend).LastMessage<S::NPCWindowOpens>());
    EXPECT_EQ(SinkOf(villagerFriend).Count("16"), 1);
}

TEST_P(ShopsTest, BuyingAnswersEachStateAndMovesGoldAndItemsTogether) {
    struct Case {
        const char* What;
        int X, Y;  // where the buyer stands
        uint32_t Npc;
        uint16_t Item;
        uint32_t Amount;
        uint32_t Gold;     // held before
        uint32_t Potions;  // item 45 held before
        int Result;        // 53's result, -1 for no answer
        uint32_t Cost;
    };
    // Costs are amount × price: "bought" is 2 × 10 = 20. "too little gold" needs 6 × 10 = 60
    // against 50 and is refused with 2. "the stack cap" would put kMaxStack - 1 + 2 potions in one
    // stack and is refused with 1. Amounts of 0 or above 20, unlisted items, the wrong keeper,
    // distance and unknown creature ids get no answer.
    const Case cases[] = {
        // what                     x  y  npc        item amount gold      potions      result cost
        {"bought", 4, 6, kGreta, 45, 2, 50, 0, 0, 20},
        {"all the gold it takes", 4, 6, kGreta, 45, 5, 50, 3, 0, 50},
        {"twenty at most", 4, 6, kGreta, 45, 20, 200, 0, 0, 200},
        {"too little gold", 4, 6, kGreta, 45, 6, 50, 0, 2, 0},
        {"no gold entry left", 4, 6, kGreta, 45, 1, 0, 0, 2, 0},
        {"the price at the field's limit", 4, 6, kGreta, 12, 20, kMaxStack, 0, 2, 0},
        {"the stack cap", 4, 6, kGreta, 45, 2, 50, kMaxStack - 1, 1, 0},
        {"amount 0", 4, 6, kGreta, 45, 0, 50, 0, -1, 0},
        {"amount 21", 4, 6, kGreta, 45, 21, 500, 0, -1, 0},
        {"an item the shop does not sell", 4, 6, kGreta, 57, 1, 50, 0, -1, 0},
        {"the shop sells it, another keeper", 8, 6, kSmith, 45, 1, 50, 0, -1, 0},
        {"out of reach", 4, 9, kGreta, 45, 1, 50, 0, -1, 0},
        {"a creature without a shop", 12, 6, kVillager, 45, 1, 50, 0, -1, 0},
        {"nobody", 4, 6, 0, 45, 1, 50, 0, -1, 0},
        {"beyond the map's creatures", 4, 6, 99, 45, 1, 50, 0, -1, 0},
    };
    // Each case joins a fresh buyer with its own name ("Buyera", "Buyerb", …) and leaves at the
    // end, so no case sees another's gold or items.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayer& p = Join("Buyer" + std::string(1, static_cast<char>('a' + n++)), c.X, c.Y, 7);
        SetGold(p, c.Gold);
        if (c.Potions) Give(p, 45, c.Potions);
        const size_t mark = SinkOf(p).Messages.size();
        // Taken before the buy, so only the rows this case writes are counted.
        const size_t logged = LoggedMoves("buy").size();
        Shops().Buy(*World, p, c.Npc, c.Item, c.Amount);
        // The client applies 53 itself: no 41 or 42 beside it.
        EXPECT_EQ(TypesSince(p, mark), c.Result < 0 ? std::vector<int>{} : std::vector<int>{53});
        const auto* answer = SinkOf(p).LastMessage<S::ShopPurchaseResult>();
        if (c.Result < 0) {
            EXPECT_FALSE(answer);
        } else {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->Result, c.Result);
            EXPECT_EQ(answer->Item, c.Item);
            EXPECT_EQ(answer->Amount, c.Amount);
            EXPECT_EQ(answer->Cost, c.Cost);
        }
        const bool bought = c.Result == 0;
        // A refused or unanswered buy has Cost 0, so gold must be unchanged in both memory and the
        // store.
        EXPECT_EQ(Held(p, 0), c.Gold - c.Cost);
        EXPECT_EQ(Stored(p, 0), c.Gold - c.Cost);
        const int64_t items = Held(p, c.Item);
        EXPECT_EQ(Stored(p, c.Item), items);
        EXPECT_EQ(items, (c.Item == 45 ? c.Potions : 0) + (bought ? c.Amount : 0));
        // A purchase writes two item-log rows, the gold paid out and the item coming in; a refusal
        // writes none.
        EXPECT_EQ(LoggedMoves("buy").size(), logged + (bought ? 2 : 0));
        World->Leave(p);
    }
    const auto rows = LoggedMoves("buy");
    ASSERT_GE(rows.size(), 2u);
    // The first logged move is the first case's 20 gold (item 0); the second is its two potions
    // (item 45) coming from outside.
    EXPECT_EQ(rows[0].substr(0, 5), "0x20 ");
    EXPECT_EQ(rows[1].substr(0, 13), "45x2 outside ");
}

TEST_P(ShopsTest, SellingAnswersEachStateAndKeepsGoldWithinTheCap) {
    struct Case {
        const char* What;
        uint16_t Item;
        uint32_t Held;
        uint32_t Gold;
        uint32_t Amount;
        int Result;  // 54's result, -1 for no answer
        uint32_t Paid;
    };
    // Pay is amount × buying price: two 57s at 2 pay 4, three 333s at 3 pay 9. With kMaxStack - 3
    // gold the 4 would overflow the stack, so it is refused; kMaxStack - 4 + 4 lands exactly on
    // the cap and is accepted. Item 45 is only on the sell list, so selling it gets no answer.
    const Case cases[] = {
        // what                         item held gold          amount result paid
        {"part of a stack", 57, 5, 50, 2, 0, 4},
        {"the whole stack", 333, 3, 0, 3, 0, 9},
        {"more than held", 57, 2, 50, 3, 1, 0},
        {"amount 0", 57, 2, 50, 0, 1, 0},
        {"an item not held", 333, 0, 50, 1, 1, 0},
        {"gold past the cap", 57, 5, kMaxStack - 3, 2, 1, 0},
        {"gold up to the cap", 57, 5, kMaxStack - 4, 2, 0, 4},
        {"an item the shop does not buy", 45, 5, 50, 1, -1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayer& p = Join("Seller" + std::string(1, static_cast<char>('a' + n++)), 4, 6, 7);
        SetGold(p, c.Gold);
        if (c.Held) Give(p, c.Item, c.Held);
        const size_t mark = SinkOf(p).Messages.size();
        Shops().Sell(*World, p, kGreta, c.Item, c.Amount);
        EXPECT_EQ(TypesSince(p, mark), c.Result < 0 ? std::vector<int>{} : std::vector<int>{54});
        const auto* answer = SinkOf(p).LastMessage<S::ShopSaleResult>();
        if (c.Result < 0) {
            EXPECT_FALSE(answer);
        } else {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->Result, c.Result);
            EXPECT_EQ(answer->Gold, c.Paid);
        }
        // Only an accepted sale removes items; a refusal must leave the held stack and its row as
        // they were.
        const uint32_t sold = c.Result == 0 ? c.Amount : 0;
        EXPECT_EQ(Held(p, 0), c.Gold + c.Paid);
        EXPECT_EQ(Stored(p, 0), c.Gold + c.Paid);
        EXPECT_EQ(Held(p, c.Item), c.Held - sold);
        EXPECT_EQ(Stored(p, c.Item), c.Held - sold);
        World->Leave(p);
    }
}

TEST_P(ShopsTest, TwoSalesOfOneStackInOneReadSellItOnce) {
    TPlayer& p = Join("Alice", 4, 6, 7);
    Give(p, 57, 3);
    SinkOf(p).Messages.clear();
    // The first sale takes all three and pays 6, so the second finds nothing to sell and answers
    // 1; both still answer.
    Shops().Sell(*World, p, kGreta, 57, 3);
    Shops().Sell(*World, p, kGreta, 57, 3);
    ASSERT_EQ(TypesSince(p, 0), (std::vector<int>{54, 54}));
    EXPECT_EQ(SinkOf(p).LastMessage<S::ShopSaleResult>()->Result, 1);
    // 50 starting gold plus 6 for one sale: the second sale paid nothing.
    EXPECT_EQ(Held(p, 0), 56);
    EXPECT_EQ(Stored(p, 57), 0);
    // One sale's two rows, its gold in and its items out; the refused sale logs none.
    EXPECT_EQ(LoggedMoves("sell").size(), 2u);
}

TEST_P(ShopsTest, CraftingTakesEveryIngredientAndGivesTheItemInOneTransaction) {
    struct Case {
        const char* What;
        uint32_t Swords, Furs;  // the ingredients held: 1 rusty sword and 2 fox furs are needed
        uint32_t Crafted;       // short swords held before
        int Result;
    };
    // The recipe takes one 2 and two 59. "every ingredient" leaves one fur over, a missing
    // ingredient answers 2, and a full stack of 12 answers 1 even though the ingredients are
    // there.
    const Case cases[] = {
        // what                   swords furs crafted      result
        {"every ingredient", 1, 3, 0, 0},
        {"one fur short", 1, 1, 0, 2},
        {"no sword", 0, 2, 0, 2},
        {"the result's stack full", 1, 2, kMaxStack, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayer& p = Join("Smith" + std::string(1, static_cast<char>('a' + n++)), 8, 6, 7);
        if (c.Swords) Give(p, 2, c.Swords);
        if (c.Furs) Give(p, 59, c.Furs);
        if (c.Crafted) Give(p, 12, c.Crafted);
        const size_t mark = SinkOf(p).Messages.size();
        Shops().Craft(*World, p, kSmith, 12);
        const auto* answer = SinkOf(p).LastMessage<S::CraftResult>();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Result, c.Result);
        const bool crafted = c.Result == 0;
        EXPECT_EQ(Stored(p, 2), c.Swords - (crafted ? 1 : 0));
        EXPECT_EQ(Stored(p, 59), c.Furs - (crafted ? 2 : 0));
        EXPECT_EQ(Stored(p, 12), c.Crafted + (crafted ? 1 : 0));
        EXPECT_EQ(Held(p, 12), Stored(p, 12));
        // 42 per ingredient, then 41, then 55; a refusal is 55 alone.
        EXPECT_EQ(TypesSince(p, mark),
                  crafted ? (std::vector<int>{42, 42, 41, 55}) : std::vector<int>{55});
        World->Leave(p);
    }
    // Only the first case crafts: two ingredient rows out and one crafted item in make three.
    EXPECT_EQ(LoggedMoves("craft").size(), 3u);
    // Not a recipe of this shop: no answer.
    TPlayer& p = Join("Other", 4, 6, 7);
    // Greta's shop has no recipes, so crafting 12 with her gets no answer.
    Shops().Craft(*World, p, kGreta, 12);
    EXPECT_FALSE(SinkOf(p).LastMessage<S::CraftResult>());
}

TEST_P(ShopsTest, ATransactionFailingHalfwayMovesNothingAndConfirmsNothing) {
    TPlayer& p = Join("Alice", 6, 6, 7);  // within reach of both keepers
    Give(p, 57, 3);
    Give(p, 2, 1);
    Give(p, 59, 2);
    // Store rows in item order, so the before and after strings compare independently of insertion
    // order.
    auto rows = [&] {
        TStatement s(Db, "SELECT item, amount FROM inventory WHERE character_id = ? ORDER BY item");
        s.Bind(1, p.Character.Id);
        std::string text;
        while (s.Step()) text += std::to_string(s.Int(0)) + ":" + std::to_string(s.Int(1)) + " ";
        return text;
    };
    auto held = [&] {
        std::string text;
        // Items 12 and 45 are included so a crafted sword or bought potion slipping through would
        // show.
        for (uint16_t item : {0, 2, 12, 45, 57, 59}) text += std::to_string(Held(p, item)) + " ";
        return text;
    };
    const std::string before = rows(), heldBefore = held();
    // The crash lands between the first debit and its credit: the buy's gold, the sale's tails,
    // the craft's sword are taken and nothing comes in their place.
    Store.BetweenDebitAndCredit = [] { throw TDatabaseError("injected"); };
    const size_t mark = SinkOf(p).Messages.size();
    Shops().Buy(*World, p, kGreta, 45, 1);
    Shops().Sell(*World, p, kGreta, 57, 1);
    Shops().Craft(*World, p, kSmith, 12);
    Store.BetweenDebitAndCredit = nullptr;
    EXPECT_EQ(TypesSince(p, mark), (std::vector<int>{53, 54, 55}));
    EXPECT_EQ(SinkOf(p).LastMessage<S::ShopPurchaseResult>()->Result, 1);
    EXPECT_EQ(SinkOf(p).LastMessage<S::ShopSaleResult>()->Result, 1);
    EXPECT_EQ(SinkOf(p).LastMessage<S::CraftResult>()->Result, 2);
    // The rows and the live inventory must equal the snapshot, so the debit was rolled back in
    // both.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(held(), heldBefore);
    EXPECT_TRUE(LoggedMoves("buy").empty());
    EXPECT_TRUE(LoggedMoves("craft").empty());
}

}  // namespace
}  // namespace WorldTest

namespace WorldTest {
namespace {

TEST(ShopTableTest, LinesTheWireOrTheContentCannotCarryAreRefusedWithTheirPlace) {
    const std::string header = "Shop\tList\tItem\tPrice\n";
    // Items 1 to 258 without 52 and 53 make 256 sell lines, one past the 255 limit. The two items
    // the table refuses on their own are skipped, so the only error is the list length.
    const std::string many = [] {
        std::string lines;
        for (int item = 1; item <= 258; ++item)
            if (item != 52 && item != 53) lines += "1\tsell\t" + std::to_string(item) + "\t5\n";
        return lines;
    }();
    // shop_items.tsv body, recipes.tsv body, the error expected ("" none)
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"1\tsell\t45\t10\n1\tbuy\t45\t5\n", "2\t12\t2\t1\n", ""},
        {"1\tsell\t0\t10\n", "", "shop_items.tsv:2: item 0 cannot"},
        {"1\tsell\t52\t10\n", "", "item 52 cannot"},
        {"1\tsell\t53\t10\n", "", "item 53 cannot"},
        {"1\tsell\t714\t10\n", "", ""},
        {"1\tsell\t715\t10\n", "", "item 715 cannot"},
        {"1\tsell\t45\t0\n", "", "shop_items.tsv:2: a shop item is"},
        {"1\tsell\t45\t1073807357\n", "", ""},
        {"1\tsell\t45\t1073807358\n", "", "a shop item is"},
        {"1\ttrade\t45\t10\n", "", "a shop item is"},
        {"3\tsell\t45\t10\n", "", "no shop 3"},
        {"1\tsell\t45\t10\n# a comment\n1\tsell\t45\t11\n", "",
         "shop_items.tsv:4: item 45 is in shop 1's sell list twice"},
        {many, "", "list has more than 255"},
        {"", "2\t12\t2\t0\n", "recipes.tsv:2: a recipe line is"},
        {"", "2\t12\t2\t1\n2\t12\t2\t3\n",
         "recipes.tsv:3: ingredient 2 of item 12 is listed twice"},
        {"", "2\t12\t52\t1\n", "item 52 cannot"},
        {"", "2\t12\t2\t1073807612\n", ""},
        {"", "2\t12\t2\t1073807613\n", "a recipe line is"},
    };
    // Each case parses all three files fresh; the valid ones must give no error, the others
    // exactly one containing the expected text.
    for (const auto& [items, recipes, expected] : cases) {
        TShopTable table;
        auto errors = table.Parse({"shops.tsv", "Shop\tName\n1\tStore\n2\tSmithy\n"},
                                  {"shop_items.tsv", header + items},
                                  {"recipes.tsv", "Shop\tItem\tIngredient\tAmount\n" + recipes});
        if (expected.empty()) {
            EXPECT_TRUE(errors.empty()) << items.substr(0, 40) << recipes << ": " << errors.front();
            continue;
        }
        // One bad line must give one error and not stop or multiply; the text is matched as a
        // substring, which carries the file and line.
        ASSERT_EQ(errors.size(), 1u) << expected;
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
    // 64 ingredients of one item.
    std::string recipes = "Shop\tItem\tIngredient\tAmount\n";
    // Ingredients 54 to 117 are 64 distinct items, one over the limit of 63, all clear of 52 and
    // 53.
    for (int ingredient = 54; ingredient < 54 + 64; ++ingredient)
        recipes += "2\t12\t" + std::to_string(ingredient) + "\t1\n";
    TShopTable table;
    auto errors = table.Parse({"shops.tsv", "Shop\tName\n2\tSmithy\n"}, {"shop_items.tsv", header},
                              {"recipes.tsv", recipes});
    // The same table object is reused here and below; only the returned errors are checked.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("more than 63 ingredients"), std::string::npos) << errors[0];
    // The shop names.
    for (const std::string& shops : std::vector<std::string>{
             "Shop\tName\n1\t\n", "Shop\tName\n1\tA\n1\tB\n", "Shop\tName\n0\tA\n",
             "Shop\tName\n1\t" + std::string(64, 'a') + "\n"})
        EXPECT_EQ(table.Parse({"shops.tsv", shops}, {"shop_items.tsv", header}, {"recipes.tsv", ""})
                      .size(),
                  1u)
            << shops;
}

TEST(ShopTableTest, TheGameContentLoadsAndItsShopSpawnsNameShops) {
    TShopTable table;
    // Loads the shipped content folder rather than inline text, so any error there fails this
    // test.
    auto errors = table.Load(std::string(TARNEL_SOURCE_DIR) + "/content");
    EXPECT_TRUE(errors.empty()) << errors.front();
    TMapStore maps;
    EXPECT_TRUE(maps.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps").empty());
    // Every shop named by a map spawn must exist in the loaded table.
    EXPECT_TRUE(table.CheckSpawns(maps).empty());
    ASSERT_TRUE(table.Find(1));
    EXPECT_TRUE(table.Find(1)->Sells(45));
    // Shop 99 is not defined in the content, so Find gives nothing.
    EXPECT_FALSE(table.Find(99));
}

}  // namespace
}  // namespace WorldTest
