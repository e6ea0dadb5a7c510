// The carried items' requests against the world and its database: each request in each state
// gives its answer and its rows (the inventory, the paperdoll, the item log), a refusal changes
// nothing stored, and the item budget holds.

#include "WorldFixture.h"

#include "content/Content.h"
#include "rules/InventoryGrid.h"

#include <map>

namespace WorldTest {
namespace {

using Rules::InventoryGrid;

// Item ids looked up in the content tables. Gold is item 0; the junk cases show its row stays at
// amount 0 when emptied, while other items lose their row.
constexpr uint16_t kSword = 1, kGold = 0, kSilverRing = 132, kGoldenRing = 309, kRubyRing = 662,
                   kFemaleShirt = 15, kMaleShirt = 21, kDarkBlade = 31, kHealPotion = 45,
                   kCurePotion = 136, kRejuvenation = 55;

// Helpers that render a character's items as strings, so that the database rows, the session's
// copy and a case's expectation can be compared directly.
class InventoryTest : public WorldFixture {
public:
    /// Rows of the character as "item:amount@position" for the grid and "slot=item" for the
    /// paperdoll, in key order.
    std::string Rows(const TPlayer& p) {
        // Each entry ends in a space, so an empty string means no rows at all and every expected
        // string ends in a space.
        std::string rows;
        // Ordering by item matches Held, which walks a std::map keyed by item, so the two
        // renderings compare equal when they hold the same entries.
        TStatement inv(Db,
                       "SELECT item, amount, position FROM inventory "
                       "WHERE character_id = ? ORDER BY item");
        inv.Bind(1, p.Character.Id);
        // One piece per row; for example, 50 gold at cell 1 gives "0:50@1 ".
        while (inv.Step())
            rows += std::to_string(inv.Int(0)) + ":" + std::to_string(inv.Int(1)) + "@" +
                    std::to_string(inv.Int(2)) + " ";
        // Paperdoll rows come after the grid and in slot order, the same order as Held's loop over
        // the slots.
        TStatement worn(Db,
                        "SELECT slot, item FROM equipment WHERE character_id = ? ORDER BY slot");
        worn.Bind(1, p.Character.Id);
        while (worn.Step())
            rows += std::to_string(worn.Int(0)) + "=" + std::to_string(worn.Int(1)) + " ";
        // For example, 50 gold at cell 1 with the sword worn in slot 8 gives "0:50@1 8=1 ".
        return rows;
    }
    /// The same as the session holds it, so that every answer is checked against both.
    std::string Held(const TPlayer& p) {
        // Sorting the session's entries by item keeps this rendering in the same order as the
        // query in Rows.
        std::map<int, std::string> inv;
        for (const auto& e : p.Character.Inventory)
            inv[e.Item] = std::to_string(e.Item) + ":" + std::to_string(e.Amount) + "@" +
                          std::to_string(e.Position) + " ";
        std::string rows;
        for (const auto& [item, text] : inv) rows += text;
        // Empty slots hold NONE_ITEM and add nothing, just as the equipment table has no row for
        // them.
        for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot)
            if (p.Character.Equipment[slot] != NONE_ITEM)
                rows +=
                    std::to_string(slot) + "=" + std::to_string(p.Character.Equipment[slot]) + " ";
        return rows;
    }
    // Returns -1 only if the COUNT query yields no row, which keeps that case apart from a real
    // count of zero.
    int64_t LogRows(const std::string& reason) {
        TStatement s(Db, "SELECT COUNT(*) FROM item_log WHERE reason = ?");
        s.Bind(1, reason);
        return s.Step() ? s.Int(0) : -1;
    }
    /// The one answer a request gave the player ("34 309 1", "36 0", ...; "" for none).
    std::string Answer(TPlayer& p) {
        std::string answer;
        // Walks every event the player's sink recorded since it was last cleared.
        for (const Event& e : SinkOf(p).Events) {
            // These two types are how a character is shown again after an equip (out of the list
            // and back in). Skipping them leaves only the reply to the request.
            if (e.Type == "14pc" || e.Type == "15") continue;
            // Several events are joined with "; "; a heal potion, for example, gives "42 45 1;
            // 27".
            if (!answer.empty()) answer += "; ";
            answer += e.Type;
            // These types carry two numbers (A and B) and "36"/"37" carry one. Any other type,
            // such as "27", is written as the type alone.
            if (e.Type == "34" || e.Type == "35" || e.Type == "21" || e.Type == "42")
                answer += " " + std::to_string(e.A) + " " + std::to_string(e.B);
            else if (e.Type == "36" || e.Type == "37")
                answer += " " + std::to_string(e.A);
        }
        // Clearing means a later call sees only newer events. The scene lambdas call Answer just
        // to throw away the replies to their set-up equips.
        SinkOf(p).Clear();
        return answer;
    }
};

// Each case uses a fresh player: its scene runs, the rows are snapshotted, and only the request's
// reply and row change are checked.
TEST_F(InventoryTest, EachRequestInEachStateGivesItsAnswerAndItsRows) {
    // Alice starts with 50 gold at cell 1 and the sword at cell 4; the scene adds what a case
    // needs before its request.
    struct Case {
        const char* What;
        // The scene runs before the snapshot, so anything it changes counts as part of the
        // "before" rows.
        void (*Scene)(InventoryTest&, TPlayer&);
        // Captureless lambdas convert to this function pointer, so a request reaches the inventory
        // feature through the world it is given.
        void (*Request)(TWorld&, TPlayer&);
        const char* Answer;
        const char* Rows;  ///< after the request, "" = as before
    };
    // A no-op scene for cases that start from the state right after joining.
    auto none = [](InventoryTest&, TPlayer&) {};
    const Case kCases[] = {
        {"equip the sword into the weapon slot", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kSword, 8); }, "34 1 8",
         "0:50@1 8=1 "},
        {"equip into a slot of another class", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kSword, 9); }, "36 3",
         ""},
        {"equip into slot 15", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kSword, 15); }, "36 3",
         ""},
        {"equip an item not held", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kSilverRing, 0); },
         "36 3", ""},
        {"equip gold", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kGold, 8); }, "36 3", ""},
        {"equip into a filled slot",
         [](InventoryTest& t, TPlayer& p) {
             // Two rings are given. Once the silver ring is worn in slot 0, the golden ring stays
             // in the grid at cell 29, which is why "309:1@29" appears in the expected rows.
             t.Give(p, kSilverRing, 1);
             t.Give(p, kGoldenRing, 1);
             t.Inventory().Equip(*t.World, p, kSilverRing, 0);
             t.Answer(p);
         },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kGoldenRing, 0); },
         "36 0", "0:50@1 1:1@4 309:1@29 0=132 "},
        {"equip a second ring into the second slot",
         [](InventoryTest& t, TPlayer& p) {
             // Two silver rings: one is worn in slot 0 and the other stays in the grid, so the
             // request can equip it into slot 1.
             t.Give(p, kSilverRing, 2);
             t.Inventory().Equip(*t.World, p, kSilverRing, 0);
             t.Answer(p);
         },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kSilverRing, 1); },
         "34 132 1", "0:50@1 1:1@4 0=132 1=132 "},
        {"armour of the other gender",
         [](InventoryTest& t, TPlayer& p) { t.Give(p, kFemaleShirt, 1); },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kFemaleShirt, 13); },
         "36 1", ""},
        {"armour of the own gender", [](InventoryTest& t, TPlayer& p) { t.Give(p, kMaleShirt, 1); },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kMaleShirt, 13); },
         "34 21 13", "0:50@1 1:1@4 13=21 "},
        {"a level below the item's least",
         [](InventoryTest& t, TPlayer& p) { t.Give(p, kDarkBlade, 1); },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Equip(w, p, kDarkBlade, 8); }, "36 2",
         ""},
        {"unequip back to the grid",
         [](InventoryTest& t, TPlayer& p) {
             // Wearing the sword first gives the unequip something to take off. The expected rows
             // show it comes back at cell 15, not at its old cell 4.
             t.Inventory().Equip(*t.World, p, kSword, 8);
             t.Answer(p);
         },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Unequip(w, p, kSword, 8); }, "35 1 8",
         "0:50@1 1:1@15 "},
        {"unequip from a slot that does not hold it", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Unequip(w, p, kSword, 8); }, "37 2",
         ""},
        {"unequip from slot 15", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Unequip(w, p, kSword, 15); }, "37 2",
         ""},
        {"unequip onto a stack of the same item",
         [](InventoryTest& t, TPlayer& p) {
             // One ring is worn and one is in the grid, so the unequip merges into the grid stack,
             // giving "132:2@15".
             t.Give(p, kSilverRing, 2);
             t.Inventory().Equip(*t.World, p, kSilverRing, 0);
             t.Answer(p);
         },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Unequip(w, p, kSilverRing, 0); },
         "35 132 0", "0:50@1 1:1@4 132:2@15 "},
        {"unequip onto a stack at the cap",
         [](InventoryTest& t, TPlayer& p) {
             // A single ring is worn, so the grid holds none of that item.
             t.Give(p, kSilverRing, 1);
             t.Inventory().Equip(*t.World, p, kSilverRing, 0);
             t.Answer(p);
             // The grid stack now sits exactly at kMaxStack. Taking off the worn ring would add
             // one past the cap, so the unequip is refused with "37 0".
             t.Give(p, kSilverRing, InventoryGrid::kMaxStack);
         },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->Unequip(w, p, kSilverRing, 0); },
         "37 0", ""},
        {"junk part of a stack", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->JunkItem(w, p, kGold, 20); },
         "21 0 20", "0:30@1 1:1@4 "},
        {"junk all the gold keeps its row at 0", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->JunkItem(w, p, kGold, 50); },
         "21 0 50", "0:0@1 1:1@4 "},
        {"junk the whole sword", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->JunkItem(w, p, kSword, 1); },
         "21 1 1", "0:50@1 "},
        {"junk more than held", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->JunkItem(w, p, kGold, 51); }, "", ""},
        {"junk amount 0", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->JunkItem(w, p, kGold, 0); }, "", ""},
        {"move the sword to a free place", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->MoveItem(w, p, kSword, 14); }, "",
         "0:50@1 1:1@14 "},
        {"move the sword over the gold", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->MoveItem(w, p, kSword, 2); }, "", ""},
        {"move the sword half off the grid", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->MoveItem(w, p, kSword, 30); }, "",
         ""},
        {"move onto its own cells, shifted", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->MoveItem(w, p, kSword, 18); }, "",
         "0:50@1 1:1@18 "},
        {"move to position 0", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->MoveItem(w, p, kSword, 0); }, "", ""},
        {"move to position 57", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->MoveItem(w, p, kSword, 57); }, "",
         ""},
        {"use a heal potion", [](InventoryTest& t, TPlayer& p) { t.Give(p, kHealPotion, 2); },
         [](TWorld& w, TPlayer& p) {
             // Hit points are lowered so the potion has something to heal. Of the two potions
             // given, one is used and one stays at cell 15.
             p.Character.HitPoints = 10;
             w.Feature<TInventory>()->UseItem(w, p, kHealPotion);
         },
         "42 45 1; 27", "0:50@1 1:1@4 45:1@15 "},
        {"use a potion without a healing effect",
         [](InventoryTest& t, TPlayer& p) { t.Give(p, kCurePotion, 1); },
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->UseItem(w, p, kCurePotion); }, "",
         ""},
        {"use the sword", none,
         [](TWorld& w, TPlayer& p) { w.Feature<TInventory>()->UseItem(w, p, kSword); }, "", ""},
    };
    // The counter names each case's player (Testera, Testerb, ...) so no two players share a name.
    int n = 0;
    for (const Case& c : kCases) {
        // Every case joins at (3, 3) with the starting 50 gold and sword, and the player leaves at
        // the end of the loop before the next one joins.
        TPlayer& p = Join("Tester" + std::string(1, static_cast<char>('a' + n++)), 3, 3);
        c.Scene(*this, p);
        // The snapshot is taken after the scene, so a case with "" as its rows expects exactly
        // this state.
        std::string before = Rows(p);
        // Clearing drops whatever the join and the scene sent, so Answer sees only the request's
        // events.
        SinkOf(p).Clear();
        c.Request(*World, p);
        EXPECT_EQ(Answer(p), c.Answer) << c.What;
        // An empty Rows string is falsy through *c.Rows, which selects the snapshot instead.
        EXPECT_EQ(Rows(p), *c.Rows ? c.Rows : before) << c.What;
        // Checks after every request that the session's copy and the stored rows agree.
        EXPECT_EQ(Held(p), Rows(p)) << c.What << ": the session's copy and the rows differ";
        World->Leave(p);
    }
}

TEST_F(InventoryTest, AHealingPotionHealsUpToTheMaximumAndOnlyOnceASecond) {
    TPlayer& a = Join("Alice", 3, 3);
    // Three potions are given; the trailing note gives the potion's effect.
    Give(a, kRejuvenation, 3);     // 30 hit points and 15 second points
    a.Character.HitPoints = 25;    // of 30
    a.Character.SecondPoints = 4;  // of 10
    // Hit points go from 25 to the maximum of 30 (+5) and second points from 4 to 10 (+6). The
    // "27" and "92" events carry these changes as -5 and -6.
    Inventory().UseItem(*World, a, kRejuvenation);
    ASSERT_NE(SinkOf(a).Last("27"), nullptr);
    ASSERT_NE(SinkOf(a).Last("92"), nullptr);
    EXPECT_EQ(SinkOf(a).Last("27")->A, -5);
    EXPECT_EQ(SinkOf(a).Last("92")->A, -6);
    EXPECT_EQ(a.Character.HitPoints, 30);
    EXPECT_EQ(a.Character.SecondPoints, 10);
    SinkOf(a).Clear();
    Inventory().UseItem(*World, a, kRejuvenation);  // within the second: nothing
    // The second use falls within one second of the first, so it sends no "42" at all.
    EXPECT_EQ(SinkOf(a).Count("42"), 0);
    // Advancing the clock by 1000 ms passes the once-a-second limit, so the third use is served.
    Skip(1000);
    Inventory().UseItem(*World, a, kRejuvenation);
    EXPECT_EQ(SinkOf(a).Count("42"), 1);
    // Only the two served uses wrote a "use" log row; the refused one wrote none.
    EXPECT_EQ(LogRows("use"), 2);
}

TEST_F(InventoryTest, ViewersSeeTheNewLookAndThePaperdollShowsTheSlots) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 5, 5);
    Give(a, kRubyRing, 1);
    // Clearing Bruno's sink leaves only the effects of the two equips for counting.
    SinkOf(b).Clear();
    Inventory().Equip(*World, a, kSword, 8);
    Inventory().Equip(*World, a, kRubyRing, 0);
    // Each change shows Alice again: out of Bruno's list and back in with her weapon.
    EXPECT_EQ(SinkOf(b).Count("15"), 2);
    EXPECT_EQ(SinkOf(b).Count("14pc"), 2);
    ExpectViewsAgree();
    SinkOf(b).Clear();
    // The lowercase name still finds Alice; the doll reports the name as stored, "Alice".
    Inventory().ShowPaperdoll(*World, b, "alice");
    const Event* doll = SinkOf(b).Last("51");
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->Name, "Alice");
    // Ordinals by slot: ring 0 and the weapon in slot 8.
    std::string expected = std::to_string(Content::Equip(kRubyRing)->Ordinal) + ",0,0,0,0,0,0,0," +
                           std::to_string(Content::Equip(kSword)->Ordinal) + ",0,0,0,0,0,0,";
    EXPECT_EQ(doll->Text, expected);
    // Within the same second a second paperdoll request is not served, and an unknown name sends
    // nothing, so the count stays at one.
    Inventory().ShowPaperdoll(*World, b, "Alice");  // one a second
    Inventory().ShowPaperdoll(*World, b, "Nobody");
    EXPECT_EQ(SinkOf(b).Count("51"), 1);
}

TEST_F(InventoryTest, ItemRequestsShareABudgetOfTwentyASecond) {
    TPlayer& a = Join("Alice", 3, 3);
    // Fifteen junks and ten moves make 25 requests against a budget of twenty. All 15 junks are
    // served and only the first five moves.
    for (int i = 0; i < 15; ++i) Inventory().JunkItem(*World, a, kGold, 1);
    for (int i = 0; i < 10; ++i) Inventory().MoveItem(*World, a, kSword, i % 2 ? 4 : 14);
    EXPECT_EQ(SinkOf(a).Count("21"), 15);
    EXPECT_EQ(LogRows("junk"), 15);
    // Inventory[1] is the sword, since gold comes first. The served moves alternate 14, 4, 14, 4,
    // 14.
    EXPECT_EQ(a.Character.Inventory[1].Position, 14);  // five moves served: 14, 4, 14, 4, 14
    Skip(1000);
    // After a second, the budget has room for this one extra junk.
    Inventory().JunkItem(*World, a, kGold, 1);
    EXPECT_EQ(SinkOf(a).Count("21"), 16);
    // Idle time fills the budget but never past twenty: a burst after a minute gets twenty.
    Skip(60000);
    // Gold is 34 here, so all 25 junks could be paid for, and any refusal comes from the budget:
    // 16 + 20 = 36.
    for (int i = 0; i < 25; ++i) Inventory().JunkItem(*World, a, kGold, 1);
    EXPECT_EQ(SinkOf(a).Count("21"), 36) << "a long idle let more than twenty through";
}

TEST_F(InventoryTest, TwoPlayersTakingOneItemInOnePassGetOneItemAndOneRefusal) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 5, 3);
    // Alice drops the sword onto (4, 3) of map 5, which both players can reach.
    Ground().DropItem(*World, a, 5, 4, 3, kSword, 1);
    Ground().PickUp(*World, a, 5, 4, 3);
    // Bruno's pick-up sees the tile Alice's pick-up left empty. He gets no "20", only a "23" with
    // reason 0.
    Ground().PickUp(*World, b, 5, 4, 3);
    EXPECT_EQ(SinkOf(a).Count("20"), 1);
    EXPECT_EQ(SinkOf(b).Count("20"), 0);
    EXPECT_EQ(SinkOf(b).Last("23")->A, 0);
    EXPECT_EQ(Rows(a), "0:50@1 1:1@15 ");  // back at the first free place, as a client finds it
    // A drop and a junk of the whole stack read in one pass: the second finds nothing.
    Ground().DropItem(*World, a, 5, 4, 3, kSword, 1);
    // The junk sees the sword already gone, so it sends no "21" and the ground keeps exactly one
    // sword row.
    Inventory().JunkItem(*World, a, kSword, 1);
    EXPECT_EQ(SinkOf(a).Count("21"), 0);
    EXPECT_EQ(Rows(a), "0:50@1 ");
    TStatement ground(Db, "SELECT COUNT(*) FROM ground_items WHERE item = 1");
    ASSERT_TRUE(ground.Step());
    EXPECT_EQ(ground.Int(0), 1);
}

TEST_F(InventoryTest, GroundItemsAreRowsThatARestartPutsBackAndDecayLogs) {
    TPlayer& a = Join("Alice", 3, 3);
    // Gold goes down first and the sword second, so the sword lies on top after the restart.
    Ground().DropItem(*World, a, 5, 4, 3, kGold, 20);
    Ground().DropItem(*World, a, 5, 4, 3, kSword, 1);
    World->Leave(a);
    // A new world on the same database: both items lie where they were, the newest on top.
    World = std::make_unique<TWorld>(Maps, Creatures, Store, WorldSettings{}, 7);
    AddWorldFeatures(*World);
    // The new world takes the fixture's clock, so decay times compare against the same time as
    // before.
    World->SetNow(Now);
    // The ground is rebuilt from the stored rows; nothing of the old world carries over.
    Ground().LoadGround(*World);
    EXPECT_EQ(World->MapWorld(5)->ItemCount(), 2);
    EXPECT_EQ(World->MapWorld(5)->TopItem(4, 3)->Item, kSword);
    TPlayer& b = Join("Bruno", 4, 4);
    // A player who joins is listed the reloaded sword.
    EXPECT_TRUE(SinkOf(b).Lists("item:1"));
    // A new drop takes an id after the stored ones.
    Ground().DropItem(*World, b, 5, 4, 3, kGold, 1);
    // The stored items had ids 1 and 2, so this drop gets 3.
    EXPECT_EQ(World->MapWorld(5)->TopItem(4, 3)->Id, 3u);
    // 180 seconds decays all three items, both the reloaded ones and the new drop. Each decay
    // writes a "decay" log row and deletes its ground row.
    Advance(180000);
    EXPECT_EQ(World->MapWorld(5)->ItemCount(), 0);
    EXPECT_EQ(LogRows("decay"), 3);
    TStatement ground(Db, "SELECT COUNT(*) FROM ground_items");
    ASSERT_TRUE(ground.Step());
    EXPECT_EQ(ground.Int(0), 0);
}

TEST_F(InventoryTest, AFailedCommitChangesNothingAndConfirmsNothing) {
    TPlayer& a = Join("Alice", 3, 3);
    // Five gold is dropped before the failure is injected, so one item lies on the ground as the
    // baseline.
    Ground().DropItem(*World, a, 5, 4, 3, kGold, 5);
    std::string held = Held(a);
    SinkOf(a).Clear();
    // From here on, every commit throws between its debit and its credit.
    Store.BetweenDebitAndCredit = [] { throw TDatabaseError("injected"); };
    Ground().DropItem(*World, a, 5, 4, 3, kSword, 1);
    Ground().PickUp(*World, a, 5, 4, 3);
    Inventory().Equip(*World, a, kSword, 8);
    Inventory().JunkItem(*World, a, kGold, 1);
    // The failed drop, pick-up and equip each send their refusal, and the junk sends nothing.
    EXPECT_EQ(Answer(a), "22; 23; 36 3");
    EXPECT_EQ(Held(a), held);
    EXPECT_EQ(Rows(a), held);
    // Only the gold dropped before the injection is on the ground.
    EXPECT_EQ(World->MapWorld(5)->ItemCount(), 1);
}

}  // namespace
}  // namespace WorldTest
