// Chests: using a chest's tile from next to it shows its contents and makes the player a viewer;
// every store and take is one committed transaction with its item log, answered after the commit
// and followed by the new contents to every viewer; a viewer who walks off, changes map or closes
// the window stops viewing; a take after someone else's change is refused once, silently.

#include "WorldFixture.h"

#include "protocol/inventory_messages.h"
#include "protocol/storage_messages.h"
#include "rules/InventoryGrid.h"
#include "server/game/chests/Chests.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
using Protocol::ItemEntry;
using Reason = S::ChestRefusalReason;

// Chest number 3, which appears in the stored rows and in the item log as "chest:3".
constexpr uint16_t kChest = 3;
constexpr int kChestX = 6, kChestY = 14;  // the field's chest tile
constexpr uint16_t kGold = 0, kSword = 1, kShirt = 21, kPotion = 45, kRatTail = 57, kRing = 132;
constexpr uint16_t kEventItem = 86;  // category 0
constexpr uint16_t kCoins = 3;       // weighs nothing
// The inventory's stack cap, which chest entries also respect.
constexpr uint32_t kMaxStack = Rules::InventoryGrid::kMaxStack;

// On each store engine: the same answers and rows.
class ChestsTest : public TEngineStore, public WorldFixture {
protected:
    ChestsTest() : TEngineStore(DatabasePath) {}
    ~ChestsTest() override { DatabasePath = ":memory:"; }

public:
    TChests& Chests() { return *World->Feature<TChests>(); }

    /// A player beside the chest who has used it.
    TPlayer& Viewer(const std::string& name, int dx = 1) {
        // Joins dx tiles along x from the chest and uses its tile, expecting to become the chest's
        // viewer.
        TPlayer& p = Join(name, kChestX + dx, kChestY);
        Movement().UseTile(*World, p, 5, kChestX, kChestY);
        EXPECT_EQ(Chests().Viewed(p), kChest);
        return p;
    }
    void Take(TPlayer& p, uint8_t row) { Chests().Take(*World, p, kChest, row); }
    void Put(TPlayer& p, uint16_t item, uint32_t amount) {
        Chests().Store(*World, p, kChest, item, amount);
    }
    /// Gives the player a stack and stores it whole.
    void GiveAndStore(TPlayer& p, uint16_t item, uint32_t amount) {
        // Stores the same amount that was given, so the whole stack leaves the inventory.
        Give(p, item, amount);
        Put(p, item, amount);
    }

    std::vector<std::string> StoredRows() {
        // Rows come back in seq order as "itemxamount"; "45x7", for example, is item 45 with an
        // amount of 7.
        TStatement s(Db, "SELECT item, amount FROM chest_items WHERE chest = ? ORDER BY seq");
        s.Bind(1, kChest);
        std::vector<std::string> rows;
        while (s.Step()) rows.push_back(std::to_string(s.Int(0)) + "x" + std::to_string(s.Int(1)));
        return rows;
    }
    // Returns the amount of the first inventory entry holding the item, or 0 when there is none;
    // later stacks of the same item are not added.
    static int64_t Held(const TPlayer& p, uint16_t item) {
        for (const auto& e : p.Character.Inventory)
            if (e.Item == item) return e.Amount;
        return 0;
    }
    /// The refusal the player was sent last, or -1 for none since the mark.
    int LastRefusal(const TPlayer& p, size_t mark) {
        const auto& messages = SinkOf(p).Messages;
        // Walks back from the newest message down to index mark, excluding it, so refusals sent
        // before the mark are ignored.
        for (size_t i = messages.size(); i > mark; --i)
            if (const auto* m = std::get_if<S::ChestRefusal>(&messages[i - 1].Message))
                return static_cast<int>(m->Code);
        return -1;
    }
    size_t Mark(const TPlayer& p) { return SinkOf(p).Messages.size(); }
    template <typename M>
    int CountSince(const TPlayer& p, size_t mark) {
        int n = 0;
        const auto& messages = SinkOf(p).Messages;
        // Counts the messages holding alternative M from index mark on; each bool adds 0 or 1.
        for (size_t i = mark; i < messages.size(); ++i)
            n += std::holds_alternative<M>(messages[i].Message);
        return n;
    }
};

}  // namespace

// Every TEST_P below runs once on each engine, SQLite and Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, ChestsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(ChestsTest, TheChestIsUsedFromBesideItsTileOnly) {
    // dx  dy  views
    const std::tuple<int, int, bool> kCases[] = {
        {1, 0, true}, {1, 1, true}, {0, -1, true}, {2, 0, false}, {-2, 2, false},
    };
    int n = 0;
    // An offset of one on each axis may view the chest, and an offset of two may not. Each case
    // joins a new player, named Usera, Userb and so on.
    for (auto [dx, dy, views] : kCases) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        TPlayer& p =
            Join("User" + std::string(1, static_cast<char>('a' + n++)), kChestX + dx, kChestY + dy);
        Movement().UseTile(*World, p, 5, kChestX, kChestY);
        const auto* shown = SinkOf(p).LastMessage<S::ChestContents>();
        EXPECT_EQ(shown != nullptr, views);
        EXPECT_EQ(Chests().Viewed(p).has_value(), views);
        if (shown) {
            EXPECT_EQ(shown->ContainerId, kChest);
        }
    }
}

TEST_P(ChestsTest, AStoreAndATakeMoveTheItemInOneLoggedTransactionEach) {
    TPlayer& a = Viewer("Anna");
    size_t mark = Mark(a);
    // A store removes the sword, writes one row and answers with ItemTaken and the new contents,
    // with no refusal.
    Put(a, kSword, 1);
    EXPECT_EQ(Held(a, kSword), 0);
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"1x1"});
    ASSERT_NE(SinkOf(a).LastMessage<S::ItemTaken>(), nullptr);
    EXPECT_EQ(*SinkOf(a).LastMessage<S::ItemTaken>(), (S::ItemTaken{kSword, 1}));
    EXPECT_EQ(SinkOf(a).LastMessage<S::ChestContentsChanged>()->Entries,
              (std::vector<ItemEntry>{{kSword, 1}}));
    EXPECT_EQ(CountSince<S::ChestRefusal>(a, mark), 0);

    GiveAndStore(a, kPotion, 5);
    // Potion stores of 5 and 2 merge into one row of 7 but are logged as two moves.
    GiveAndStore(a, kPotion, 2);  // joins the chest's potion entry
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1x1", "45x7"}));

    // Taking row 0 hands over the whole entry, and the later rows move up, so the potions then sit
    // at row 0.
    Take(a, 0);
    EXPECT_EQ(Held(a, kSword), 1);
    EXPECT_EQ(*SinkOf(a).LastMessage<S::ItemGiven>(), (S::ItemGiven{kSword, 1}));
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"45x7"}) << "the later entries move down";
    EXPECT_EQ(SinkOf(a).LastMessage<S::ChestContentsChanged>()->Entries,
              (std::vector<ItemEntry>{{kPotion, 7}}));
    Take(a, 0);
    EXPECT_EQ(Held(a, kPotion), 7) << "the whole entry";
    EXPECT_TRUE(StoredRows().empty());
    EXPECT_EQ(LoggedMoves("chest store"),
              (std::vector<std::string>{
                  "1x1 inventory:" + std::to_string(a.Character.Id) + " -> chest:3",
                  "45x5 inventory:" + std::to_string(a.Character.Id) + " -> chest:3",
                  "45x2 inventory:" + std::to_string(a.Character.Id) + " -> chest:3"}));
    EXPECT_EQ(LoggedMoves("chest take").size(), 2u);
}

TEST_P(ChestsTest, StoresAreRefusedWithTheirReasons) {
    TPlayer& a = Viewer("Anna");
    // Fourteen entries, the last a stack one short of the cap.
    for (uint16_t item = 2; item < 15; ++item) GiveAndStore(a, item, 1);
    GiveAndStore(a, kPotion, kMaxStack - 1);
    ASSERT_EQ(StoredRows().size(), 14u);
    Give(a, kRatTail, 3);
    Give(a, kPotion, 2);
    Give(a, kEventItem, 1);
    // item        amount  reason (-1: stored)
    const std::tuple<const char*, uint16_t, uint32_t, int> kCases[] = {
        {"gold", kGold, 10, int(Reason::CannotStore)},
        {"category 0", kEventItem, 1, int(Reason::CannotStore)},
        {"past the cap", kPotion, 2, int(Reason::TooManyOfItem)},
        {"the fifteenth entry", kRatTail, 1, -1},
        {"a new entry when full", kSword, 1, int(Reason::Full)},
        {"joins an entry when full", kRatTail, 2, -1},
    };
    // Gold and category 0 are never stored. Two more potions would pass the cap. A rat tail
    // becomes the fifteenth entry, after which a new item is refused as Full while more rat tails
    // still join their entry, ending at "57x3".
    for (auto [what, item, amount, reason] : kCases) {
        SCOPED_TRACE(what);
        const auto before = StoredRows();
        const size_t mark = Mark(a);
        Put(a, item, amount);
        EXPECT_EQ(LastRefusal(a, mark), reason);
        // -1 marks a success, so the rows are compared only for refused cases.
        if (reason >= 0) {
            EXPECT_EQ(StoredRows(), before) << "nothing moves";
        }
    }
    EXPECT_EQ(StoredRows().back(), "57x3");
}

TEST_P(ChestsTest, TakesAreRefusedWithTheirReasons) {
    TPlayer& a = Viewer("Anna");
    GiveAndStore(a, kShirt, 1);
    GiveAndStore(a, kCoins, 4);
    struct Case {
        const char* What;
        void (*Prepare)(ChestsTest&, TPlayer&);
        uint8_t Row;
        int Reason;
    };
    const Case kCases[] = {
        {"a row past the entries", [](ChestsTest&, TPlayer&) {}, 2, int(Reason::CannotRetrieve)},
        {"no place for the shirt",
         [](ChestsTest&, TPlayer& p) {
             // Rings on every cell but the gold's and the sword's: nowhere for a 2 × 3 shirt.
             for (uint8_t cell = 1; cell <= 56; ++cell)
                 if (cell != 1 && cell != 2 && cell != 4 && cell != 18 && cell != 32)
                     p.Character.Inventory.push_back({kRing, 1, cell});
         },
         0, int(Reason::NoSpace)},
        {"too heavy", [](ChestsTest&, TPlayer& p) { p.Character.MaxWeight = 2; }, 0,
         int(Reason::TooHeavy)},
        {"past the stack cap",
         [](ChestsTest&, TPlayer& p) {
             // Coins at the cap minus 3, placed in cell 20: adding the chest's 4 would pass the
             // cap, so the take is refused as CannotRetrieve.
             p.Character.Inventory.push_back({kCoins, kMaxStack - 3, 20});
         },
         1, int(Reason::CannotRetrieve)},
    };
    // Each case prepares the character, takes, checks the refusal and the unchanged rows, then
    // restores the saved record so that no case affects the next.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.What);
        const CharacterRecord saved = a.Character;
        c.Prepare(*this, a);
        const size_t mark = Mark(a);
        Take(a, c.Row);
        EXPECT_EQ(LastRefusal(a, mark), c.Reason);
        EXPECT_EQ(StoredRows(), (std::vector<std::string>{"21x1", "3x4"}));
        a.Character = saved;
    }
    // With the record restored, the 4 coins in row 1 are taken normally.
    Take(a, 1);
    EXPECT_EQ(Held(a, kCoins), 4);
}

TEST_P(ChestsTest, RequestsForAChestTheSessionDoesNotViewAreRefused) {
    TPlayer& a = Viewer("Anna");
    GiveAndStore(a, kPotion, 4);
    TPlayer& b = Join("Bert", kChestX + 1, kChestY + 1);
    Give(b, kRing, 1);
    // Bert never used the chest, and Anna names chest 4, which she does not view. Stores and takes
    // are refused as CannotRetrieve in both cases.
    for (bool store : {false, true}) {
        SCOPED_TRACE(store ? "store" : "take");
        size_t mark = Mark(b);
        store ? Put(b, kRing, 1) : Take(b, 0);
        EXPECT_EQ(LastRefusal(b, mark), int(Reason::CannotRetrieve)) << "Bert never used it";
        mark = Mark(a);
        store ? Chests().Store(*World, a, kChest + 1, kPotion, 1)
              : Chests().Take(*World, a, kChest + 1, 0);
        EXPECT_EQ(LastRefusal(a, mark), int(Reason::CannotRetrieve)) << "another chest";
    }
    // After Closed, Anna is no longer a viewer, so her take is refused and the row stays "45x4".
    Chests().Closed(a, kChest);
    EXPECT_FALSE(Chests().Viewed(a));
    const size_t mark = Mark(a);
    Take(a, 0);
    EXPECT_EQ(LastRefusal(a, mark), int(Reason::CannotRetrieve)) << "closed with 48";
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"45x4"});
}

TEST_P(ChestsTest, EveryChangeGoesToEveryViewerAndTheOthersFirstTakeIsRefusedSilently) {
    TPlayer& a = Viewer("Anna");
    TPlayer& b = Viewer("Bert", -1);
    GiveAndStore(a, kPotion, 4);
    GiveAndStore(a, kRing, 1);
    for (TPlayer* p : {&a, &b})
        EXPECT_EQ(SinkOf(*p).LastMessage<S::ChestContentsChanged>()->Entries,
                  (std::vector<ItemEntry>{{kPotion, 4}, {kRing, 1}}));
    // Both take row 0 on the strength of the same contents: the potions leave once.
    size_t markA = Mark(a), markB = Mark(b);
    // Anna takes row 0 first. Bert's take of row 0 relied on the contents from before her change,
    // so it is refused with reason None, nothing moves to him, and he gets the new contents once.
    Take(a, 0);
    Take(b, 0);
    EXPECT_EQ(Held(a, kPotion), 4);
    EXPECT_EQ(Held(b, kPotion) + Held(b, kRing), 0);
    EXPECT_EQ(LastRefusal(b, markB), int(Reason::None));
    EXPECT_EQ(CountSince<S::ChestContentsChanged>(b, markB), 1);
    EXPECT_EQ(CountSince<S::ChestRefusal>(a, markA), 0) << "his own changes never stale his rows";
    // Refused once only: now the row is what Bert saw in the 76.
    Take(b, 0);
    EXPECT_EQ(Held(b, kRing), 1);
    EXPECT_TRUE(StoredRows().empty());
}

TEST_P(ChestsTest, AViewerWhoWalksOffChangesMapOrLeavesIsToldTheChestClosed) {
    TPlayer& a = Viewer("Anna");
    // Direction 1 moves Anna to two tiles from the chest; 250 ms later she is no longer a viewer
    // and has received ChestClosed for chest 3.
    Step(a, 1);  // two tiles from the chest
    Advance(250);
    EXPECT_FALSE(Chests().Viewed(a));
    ASSERT_NE(SinkOf(a).LastMessage<S::ChestClosed>(), nullptr);
    EXPECT_EQ(SinkOf(a).LastMessage<S::ChestClosed>()->ContainerId, kChest);

    TPlayer& b = Viewer("Bert");
    World->BeginMapChange(b, 6, 1, 1, 1);
    EXPECT_FALSE(Chests().Viewed(b));
    EXPECT_NE(SinkOf(b).LastMessage<S::ChestClosed>(), nullptr);

    TPlayer& c = Viewer("Cara", -1);
    // The sink is fetched before Leave so that it can still be read once Cara has left the world.
    TRecordingSink& sink = SinkOf(c);
    World->Leave(c);
    EXPECT_NE(sink.LastMessage<S::ChestClosed>(), nullptr);
}

}  // namespace WorldTest
