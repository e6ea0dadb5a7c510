// Lockers: the banker (and a locker tile) opens the player's locker with its entries in order;
// storing and taking act on the locker opened last while it is still in reach, each one committed
// transaction with its item log, answered after the commit (42 or 41, then 72) or refused with the
// reason the client shows. The stored list keeps the client's order: a store grows the item's
// entry or appends one, a take removes the whole entry and the later ones move down.

#include "WorldFixture.h"

#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "protocol/storage_messages.h"
#include "rules/InventoryGrid.h"
#include "server/game/lockers/Lockers.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
using Protocol::ItemEntry;
// The same cap as a grid stack; the store cases "past the stack cap" and "up to the stack cap" sit
// on either side of it.
constexpr uint32_t kMaxStack = Rules::InventoryGrid::kMaxStack;
constexpr uint32_t kBanker = 5;  // instance id on the market, at (14, 10)
constexpr uint16_t kMarket = 7;
constexpr uint16_t kPotion = 45, kRatTail = 57, kFur = 59, kEventItem = 86, kSword = 1;

// On each store engine: the same answers and rows.
class LockersTest : public TEngineStore, public WorldFixture {
protected:
    // Opens the store on DatabasePath for the engine under test. The destructor resets the path to
    // ":memory:" for whatever runs next.
    LockersTest() : TEngineStore(DatabasePath) {}
    ~LockersTest() override { DatabasePath = ":memory:"; }

public:
    TLockers& Lockers() { return *World->Feature<TLockers>(); }
    /// A player beside the banker with the locker open.
    TPlayer& AtTheBanker(const std::string& name) {
        // (13, 10) is one tile from the banker at (14, 10).
        TPlayer& p = Join(name, 13, 10, kMarket);
        Acts().TalkTo(*World, p, kBanker);
        // EXPECT rather than ASSERT, because this helper returns a reference.
        EXPECT_TRUE(SinkOf(p).LastMessage<S::LockerOpened>());
        return p;
    }
    /// The stored locker rows, in their order.
    std::vector<ItemEntry> Rows(const TPlayer& p) { return Rows(p.Character.Id); }
    std::vector<ItemEntry> Rows(int64_t character) {
        // Ordering by seq yields the entries in the order the client keeps.
        TStatement s(Db, "SELECT item, amount FROM locker WHERE character_id = ? ORDER BY seq");
        s.Bind(1, character);
        std::vector<ItemEntry> rows;
        while (s.Step())
            rows.push_back({static_cast<uint16_t>(s.Int(0)), static_cast<uint32_t>(s.Int(1))});
        return rows;
    }
    int64_t Held(const TPlayer& p, int item) {
        for (const auto& e : p.Character.Inventory)
            if (e.Item == item) return e.Amount;
        // A missing item counts as 0, so the expected amounts can be subtracted without a special
        // case.
        return 0;
    }
    int64_t StoredInGrid(const TPlayer& p, int item) {
        TStatement s(Db, "SELECT amount FROM inventory WHERE character_id = ? AND item = ?");
        s.Bind(1, p.Character.Id).Bind(2, item);
        // The grid amount in the database, 0 without a row. It is compared with Held so that the
        // session and the rows agree.
        return s.Step() ? s.Int(0) : 0;
    }
    /// What the player was told since the mark: "42 57x2", "41 45x1", "72 stored 57x2",
    /// "72 taken 0", "72 refused 6".
    std::vector<std::string> Told(const TPlayer& p, size_t mark) {
        // ToldLines renders the messages sent since the mark. This visitor adds only the
        // LockerResult lines; the doc comment shows the "42"/"41" lines alongside them.
        return ToldLines(p, mark, [](const auto& m, std::vector<std::string>& told) {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, S::LockerResult>) {
                // A non-zero Result is a refusal reason. Otherwise, Stored tells a store, reported
                // with its item and amount, from a take, reported with the index removed.
                if (m.Result != 0)
                    told.push_back("72 refused " + std::to_string(m.Result));
                else if (m.Stored)
                    told.push_back("72 stored " + ItemText(m.Item, m.Amount));
                else
                    told.push_back("72 taken " + std::to_string(m.Index));
            }
        });
    }
    /// The server's list, the stored rows and what the client's rule makes of what it was told
    /// all agree.
    void ExpectListsAgree(const TPlayer& p) {
        // The server's list for the open locker; the ASSERT fails if no locker is open.
        const Rules::LockerEntries* open = Lockers().OpenEntries(p);
        ASSERT_TRUE(open);
        EXPECT_EQ(*open, Rows(p));
        // The loop replays, from each LockerOpened onward, what the client would apply, starting
        // from the entries it was last sent.
        Rules::LockerEntries client = SinkOf(p).LastMessage<S::LockerOpened>()->Entries;
        bool opened = false;
        for (const auto& seen : SinkOf(p).Messages) {
            if (std::holds_alternative<S::LockerOpened>(seen.Message)) {
                // A new opening replaces the client's list, so results from before it no longer
                // count.
                client = std::get<S::LockerOpened>(seen.Message).Entries;
                opened = true;
            }
            const auto* r = std::get_if<S::LockerResult>(&seen.Message);
            // Results before any opening and refusals leave the client's list unchanged, so they
            // are skipped.
            if (!opened || !r || r->Result != 0) continue;
            // The same rules the client applies: a store grows or appends an entry, and a take
            // removes one by index.
            if (r->Stored)
                Rules::StoreEntry(client, r->Item, r->Amount);
            else
                Rules::TakeEntry(client, r->Index);
        }
        // The replayed list must equal the stored rows, just as the server's list did above.
        EXPECT_EQ(client, Rows(p));
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, LockersTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(LockersTest, TheBankerInReachOpensTheLockerWithItsEntriesInOrder) {
    TPlayer& p = AtTheBanker("Alice");
    const auto* opened = SinkOf(p).LastMessage<S::LockerOpened>();
    ASSERT_TRUE(opened);
    // The opening reports the capacity set in the world settings.
    EXPECT_EQ(opened->Capacity, World->Settings().LockerCapacity);
    EXPECT_TRUE(opened->Entries.empty());
    Give(p, kRatTail, 5);
    Give(p, kPotion, 2);
    Lockers().Store(*World, p, kPotion, 2);
    Lockers().Store(*World, p, kRatTail, 3);
    // Both potions are already in the locker, so this store sends nothing and changes no row.
    Lockers().Store(*World, p, kPotion, 1);  // not held any more: nothing
    // Opened again from afar it stays shut; from near it lists what is stored, in order.
    TPlayer& far = Join("Bruno", 9, 10, kMarket);  // 5 tiles
    Acts().TalkTo(*World, far, kBanker);
    EXPECT_FALSE(SinkOf(far).LastMessage<S::LockerOpened>());
    // Alice's id is kept because she leaves before the rows are read.
    const int64_t alice = p.Character.Id;
    World->Leave(p);
    TPlayer& back = Join("Carla", 10, 10, kMarket);  // 4 tiles
    // Four tiles away the locker opens, but it holds Carla's entries, which are none.
    Acts().TalkTo(*World, back, kBanker);
    ASSERT_TRUE(SinkOf(back).LastMessage<S::LockerOpened>());
    EXPECT_TRUE(SinkOf(back).LastMessage<S::LockerOpened>()->Entries.empty())
        << "a locker is the character's own";
    // Rows keep the order of the first stores; the refused third store left them unchanged.
    EXPECT_EQ(Rows(alice), (std::vector<ItemEntry>{{kPotion, 2}, {kRatTail, 3}}));
}

TEST_P(LockersTest, StoringAnswersEachState) {
    const uint32_t capacity = static_cast<uint32_t>(World->Settings().LockerCapacity);
    struct Case {
        const char* What;
        std::vector<ItemEntry> Before;  // stored first
        uint16_t Item;
        uint32_t Held, Amount;
        std::vector<std::string> Told;
        std::vector<ItemEntry> After;
    };
    // A locker filled to capacity with one each of items 60, 61, and so on.
    std::vector<ItemEntry> full;
    for (uint32_t i = 0; i < capacity; ++i) full.push_back({static_cast<uint16_t>(60 + i), 1});
    std::vector<ItemEntry> fullWithFur = full;
    // The last entry becomes fur, so a fur store can grow that entry even though the locker is
    // full: 1 + 2 = 3.
    fullWithFur.back() = {kFur, 1};
    std::vector<ItemEntry> fullWithMoreFur = fullWithFur;
    fullWithMoreFur.back().Amount = 3;
    const Case cases[] = {
        {"a new entry",
         {{kPotion, 1}},
         kFur,
         5,
         2,
         {"42 59x2", "72 stored 59x2"},
         {{kPotion, 1}, {kFur, 2}}},
        {"the entry grows in place",
         {{kFur, 1}, {kPotion, 1}},
         kFur,
         5,
         5,
         {"42 59x5", "72 stored 59x5"},
         {{kFur, 6}, {kPotion, 1}}},
        {"gold", {}, 0, 50, 10, {"72 refused 4"}, {}},
        {"an item of category 0", {}, kEventItem, 1, 1, {"72 refused 5"}, {}},
        {"full for a new entry", full, kFur, 5, 1, {"72 refused 6"}, full},
        {"full, but the item's entry grows",
         fullWithFur,
         kFur,
         5,
         2,
         {"42 59x2", "72 stored 59x2"},
         fullWithMoreFur},
        {"past the stack cap",
         {{kFur, kMaxStack - 1}},
         kFur,
         2,
         2,
         {"72 refused 7"},
         {{kFur, kMaxStack - 1}}},
        {"up to the stack cap",
         {{kFur, kMaxStack - 2}},
         kFur,
         2,
         2,
         {"42 59x2", "72 stored 59x2"},
         {{kFur, kMaxStack}}},
        {"more than held", {}, kFur, 2, 3, {}, {}},
        {"amount 0", {}, kFur, 2, 0, {}, {}},
        {"an item not held", {}, kPotion, 0, 1, {}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh player per case, opened at the banker, so one case's locker and grid do not leak
        // into the next.
        TPlayer& p = AtTheBanker("Saver" + std::string(1, static_cast<char>('a' + n++)));
        for (const ItemEntry& e : c.Before) {
            Give(p, e.Item, e.Amount);
            Lockers().Store(*World, p, e.Item, e.Amount);
            Skip(100);
        }
        // The set-up stores must leave exactly Before, in order.
        ASSERT_EQ(Rows(p), c.Before);
        const int64_t gridBefore = Held(p, c.Item);
        // Tops the grid up to Held. For example, "the entry grows in place" stored its single fur,
        // so the grid holds 0 and gets 5.
        if (c.Held > gridBefore) Give(p, c.Item, static_cast<uint32_t>(c.Held - gridBefore));
        const size_t mark = SinkOf(p).Messages.size();
        const size_t logged = LoggedMoves("locker").size();
        Lockers().Store(*World, p, c.Item, c.Amount);
        EXPECT_EQ(Told(p, mark), c.Told);
        EXPECT_EQ(Rows(p), c.After);
        // A served store tells two lines; a refusal tells one ("72 refused ..."), and a request
        // that is ignored tells none.
        const bool stored = c.Told.size() == 2;
        // For example, "a new entry" holds 5 fur and stores 2, leaving 3.
        EXPECT_EQ(Held(p, c.Item), c.Held - (stored ? c.Amount : 0));
        EXPECT_EQ(StoredInGrid(p, c.Item), Held(p, c.Item));
        // A served store writes exactly one "locker" log row and a refused one writes none.
        EXPECT_EQ(LoggedMoves("locker").size(), logged + (stored ? 1 : 0));
        ExpectListsAgree(p);
        World->Leave(p);
        // Leaving and waiting a second before the next case starts.
        Skip(1000);
    }
}

TEST_P(LockersTest, TakingAnswersEachStateAndTakesTheWholeEntry) {
    struct Case {
        const char* What;
        uint32_t Index;
        std::function<void(TPlayer&)> Set;  // the state before the take
        std::vector<std::string> Told;
        std::vector<ItemEntry> After;
    };
    // Every case starts from these three entries, stored in this order.
    const std::vector<ItemEntry> stored{{kFur, 4}, {kSword, 1}, {kPotion, 3}};
    auto fillGrid = [](TPlayer& p) {
        // Small stacks in every free cell, so no new stack finds a place.
        CharacterRecord& c = p.Character;
        uint16_t item = 100;
        for (;;) {
            while (!(Content::Item(item)->Width == 1 && Content::Item(item)->Height == 1)) ++item;
            // Each small item takes a free place until FreePlace returns 0, which means none is
            // left. MaxWeight is raised so the refusal comes from room, not weight.
            const uint8_t position = FreePlace(c, *Content::Item(item));
            if (position == 0) break;
            c.Inventory.push_back({item++, 1, position});
        }
        c.MaxWeight = 60000;
    };
    const Case cases[] = {
        {"the middle entry", 1, nullptr, {"41 1x1", "72 taken 1"}, {{kFur, 4}, {kPotion, 3}}},
        {"the first, whatever its amount",
         0,
         nullptr,
         {"41 59x4", "72 taken 0"},
         {{kSword, 1}, {kPotion, 3}}},
        {"onto a stack held",
         2,
         [this](TPlayer& p) { Give(p, kPotion, 2); },
         {"41 45x3", "72 taken 2"},
         {{kFur, 4}, {kSword, 1}}},
        {"beyond the list", 3, nullptr, {"72 refused 3"}, stored},
        {"no place for a new stack", 0, fillGrid, {"72 refused 1"}, stored},
        {"too heavy", 1, [](TPlayer& p) { p.Character.MaxWeight = 1; }, {"72 refused 2"}, stored},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayer& p = AtTheBanker("Taker" + std::string(1, static_cast<char>('a' + n++)));
        for (const ItemEntry& e : stored) {
            Give(p, e.Item, e.Amount);
            Lockers().Store(*World, p, e.Item, e.Amount);
            Skip(100);
        }
        ASSERT_EQ(Rows(p), stored);
        // Plain cases set nullptr, which leaves the std::function empty, so no extra state is
        // applied.
        if (c.Set) c.Set(p);
        // Copied so the grid after a take can be compared with the grid before it.
        const auto before = p.Character.Inventory;
        const size_t mark = SinkOf(p).Messages.size();
        Lockers().Take(*World, p, c.Index);
        EXPECT_EQ(Told(p, mark), c.Told);
        EXPECT_EQ(Rows(p), c.After);
        // A served take tells two lines. The held amount grows by the whole entry; for example,
        // potions go 2 + 3 = 5.
        if (c.Told.size() == 2) {
            const ItemEntry& taken = stored[c.Index];
            int64_t had = 0;
            for (const auto& e : before)
                if (e.Item == taken.Item) had = e.Amount;
            EXPECT_EQ(Held(p, taken.Item), had + taken.Amount);
            EXPECT_EQ(StoredInGrid(p, taken.Item), Held(p, taken.Item));
        } else {
            // A refused take adds no inventory entry.
            EXPECT_EQ(p.Character.Inventory.size(), before.size());
        }
        ExpectListsAgree(p);
        World->Leave(p);
        Skip(1000);
    }
}

TEST_P(LockersTest, RequestsActOnlyOnALockerOpenedAndStillInReach) {
    TPlayer& p = Join("Alice", 13, 10, kMarket);
    Give(p, kFur, 3);
    // Nothing opened yet.
    Lockers().Store(*World, p, kFur, 1);
    Lockers().Take(*World, p, 0);
    // No locker has been opened yet, so neither request gets any LockerResult.
    EXPECT_FALSE(SinkOf(p).LastMessage<S::LockerResult>());
    Acts().TalkTo(*World, p, kBanker);
    Lockers().Store(*World, p, kFur, 1);
    ASSERT_TRUE(SinkOf(p).LastMessage<S::LockerResult>());
    // Walked five tiles off: the locker is out of reach, and nothing answers.
    p.X = 9;
    const size_t mark = SinkOf(p).Messages.size();
    Skip(1000);
    Lockers().Store(*World, p, kFur, 1);
    Lockers().Take(*World, p, 0);
    EXPECT_TRUE(Told(p, mark).empty());
    // Only the single fur stored while in reach is in the locker, and 3 - 1 = 2 is left in the
    // grid.
    EXPECT_EQ(Rows(p), (std::vector<ItemEntry>{{kFur, 1}}));
    EXPECT_EQ(Held(p, kFur), 2);
}

TEST_P(LockersTest, ALockerTileOpensFromBesideItAndServesOnlyThere) {
    // (3, 10) is next to the tile at (2, 11); Bruno at (4, 10) is two columns away and gets
    // nothing.
    TPlayer& p = Join("Alice", 3, 10, kMarket);  // beside the tile (2, 11)
    TPlayer& far = Join("Bruno", 4, 10, kMarket);
    Give(p, kFur, 3);
    Movement().UseTile(*World, p, kMarket, 2, 11);
    Movement().UseTile(*World, far, kMarket, 2, 11);
    ASSERT_TRUE(SinkOf(p).LastMessage<S::LockerOpened>());
    EXPECT_FALSE(SinkOf(far).LastMessage<S::LockerOpened>());
    Lockers().Store(*World, p, kFur, 2);
    EXPECT_EQ(Rows(p), (std::vector<ItemEntry>{{kFur, 2}}));
    // Two tiles off the tile (though within a banker's reach of it) the locker no longer serves.
    p.X = 4;
    Skip(1000);
    const size_t mark = SinkOf(p).Messages.size();
    Lockers().Take(*World, p, 0);
    EXPECT_TRUE(Told(p, mark).empty());
    EXPECT_EQ(Rows(p), (std::vector<ItemEntry>{{kFur, 2}}));
}

TEST_P(LockersTest, TwoTakesOfOneEntryInOneReadTakeItOnce) {
    TPlayer& p = AtTheBanker("Alice");
    Give(p, kFur, 4);
    Lockers().Store(*World, p, kFur, 4);
    ASSERT_EQ(Held(p, kFur), 0);
    const size_t mark = SinkOf(p).Messages.size();
    Lockers().Take(*World, p, 0);
    // The first take empties the list, so the second asks beyond it and is refused with reason 3.
    Lockers().Take(*World, p, 0);
    EXPECT_EQ(Told(p, mark), (std::vector<std::string>{"41 59x4", "72 taken 0", "72 refused 3"}));
    // The four furs come back once, and the grid row agrees.
    EXPECT_EQ(Held(p, kFur), 4);
    EXPECT_EQ(StoredInGrid(p, kFur), 4);
    EXPECT_TRUE(Rows(p).empty());
    ExpectListsAgree(p);
}

}  // namespace
}  // namespace WorldTest
