// The barber: talking to him opens his window (52 kind 3); a purchase (63) is served only from the
// barber opened last while he stands within reach, for a look within range that differs from the
// stored one and that the gold held pays for. A served one is one transaction (the gold's
// item_log row and the look's columns), then 42, 93 and the new figure to every viewer; anything
// else gets no answer and changes nothing.

#include "WorldFixture.h"

#include "protocol/inventory_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/world_messages.h"
#include "server/game/barber/Barber.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;
constexpr uint32_t kIlse = 4;  // the barber's instance id on the market
constexpr int kBarberX = 4, kBarberY = 10;
constexpr uint16_t kMarket = 7;

// On each store engine: the same answers and rows.
class BarberTest : public TEngineStore, public WorldFixture {
protected:
    BarberTest() : TEngineStore(DatabasePath) {}
    ~BarberTest() override { DatabasePath = ":memory:"; }

public:
    TBarber& Barber() { return *World->Feature<TBarber>(); }
    int64_t Gold(const TPlayer& p) {
        TStatement s(Db, "SELECT amount FROM inventory WHERE character_id = ? AND item = 0");
        s.Bind(1, p.Character.Id);
        return s.Step() ? s.Int(0) : 0;
    }
    /// The stored look, "skin style colour".
    std::string StoredLook(const TPlayer& p) { return StoredLook(p.Character.Id); }
    std::string StoredLook(int64_t character) {
        TStatement s(Db, "SELECT skin, hair_style, hair_colour FROM characters WHERE id = ?");
        s.Bind(1, character);
        if (!s.Step()) return "none";
        return std::to_string(s.Int(0)) + " " + std::to_string(s.Int(1)) + " " +
               std::to_string(s.Int(2));
    }
    int BarberLogRows() {
        TStatement s(Db, "SELECT COUNT(*) FROM item_log WHERE reason = 'barber'");
        return s.Step() ? static_cast<int>(s.Int(0)) : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, BarberTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(BarberTest, TalkingInReachOpensTheBarbersWindow) {
    TPlayer& near = Join("Alice", kBarberX, kBarberY - 4, kMarket);
    TPlayer& far = Join("Bruno", kBarberX + 5, kBarberY, kMarket);
    Acts().TalkTo(*World, near, kIlse);
    Acts().TalkTo(*World, far, kIlse);
    const auto* window = SinkOf(near).LastMessage<S::NPCWindowOpens>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Kind, S::NPCWindowKind::Barber);
    EXPECT_EQ(window->NPCReference, kIlse);
    EXPECT_FALSE(SinkOf(far).LastMessage<S::NPCWindowOpens>());
}

TEST_P(BarberTest, APurchaseIsServedOnlyInReachOfTheBarberOpenedForANewLookPaidInFull) {
    struct Case {
        const char* What;
        bool Talks;     // talks to the barber first
        int StepsAway;  // steps north after talking
        C::BarberPurchase Choice;
        int Level;
        uint32_t Gold;
        uint32_t Price;  // 0: no answer, nothing changes
    };
    const Case cases[] = {
        {"never opened", false, 0, {3, 0, 0}, 1, 500, 0},
        {"walked out of reach", true, 1, {3, 0, 0}, 1, 500, 0},
        {"hair style out of range", true, 0, {20, 0, 0}, 1, 500, 0},
        {"hair colour out of range", true, 0, {0, 10, 0}, 1, 500, 0},
        {"skin out of range", true, 0, {0, 0, 6}, 1, 500, 0},
        {"the look unchanged", true, 0, {0, 0, 0}, 1, 500, 0},
        {"one gold short", true, 0, {3, 2, 1}, 12, 609, 0},
        {"everything at level 12", true, 0, {3, 2, 1}, 12, 610, 610},
        {"the hair style at level 1", true, 0, {19, 0, 0}, 1, 100, 100},
        {"the colour at level 99", true, 0, {0, 9, 0}, 99, 150, 100},
        {"the skin at level 6", true, 0, {0, 0, 5}, 6, 230, 230},
    };
    int served = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each buyer starts with the look 0 0 0, four tiles north of the barber.
        TPlayer& p = Join(std::string("Buyer") + static_cast<char>('a' + (&c - cases)), kBarberX,
                          kBarberY - 4, kMarket);
        p.Character.Level = static_cast<uint8_t>(c.Level);
        Give(p, 0, c.Gold - static_cast<uint32_t>(Gold(p)));  // a new character brings 50
        if (c.Talks) Acts().TalkTo(*World, p, kIlse);
        for (int i = 0; i < c.StepsAway; ++i) {
            Step(p, 2);
            Advance(600);
        }
        ASSERT_EQ(p.Y, kBarberY - 4 - c.StepsAway);
        ASSERT_EQ(Gold(p), c.Gold);
        const std::string lookBefore = StoredLook(p);
        const size_t mark = SinkOf(p).Messages.size();
        Barber().Buy(*World, p, c.Choice);
        const auto& messages = SinkOf(p).Messages;
        if (c.Price == 0) {
            EXPECT_EQ(messages.size(), mark);
            EXPECT_EQ(Gold(p), c.Gold);
            EXPECT_EQ(StoredLook(p), lookBefore);
            continue;
        }
        ++served;
        ASSERT_EQ(messages.size(), mark + 2);
        const auto* taken = std::get_if<S::ItemTaken>(&messages[mark].Message);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->Item, 0);
        EXPECT_EQ(taken->Amount, c.Price);
        const auto* look = std::get_if<S::OwnLookChanged>(&messages[mark + 1].Message);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->Look.HairStyle, c.Choice.HairStyle);
        EXPECT_EQ(look->Look.HairColour, c.Choice.HairColour);
        EXPECT_EQ(look->Look.Skin, c.Choice.Skin);
        EXPECT_EQ(look->NPCForm, -1);
        EXPECT_EQ(Gold(p), c.Gold - c.Price);
        EXPECT_EQ(StoredLook(p), std::to_string(c.Choice.Skin) + " " +
                                     std::to_string(c.Choice.HairStyle) + " " +
                                     std::to_string(c.Choice.HairColour));
        EXPECT_EQ(BarberLogRows(), served);
    }
}

TEST_P(BarberTest, ViewersSeeTheNewLookAndASecondPurchaseOfItChargesNothing) {
    TPlayer& buyer = Join("Alice", kBarberX, kBarberY - 2, kMarket);
    TPlayer& viewer = Join("Bruno", kBarberX + 2, kBarberY - 2, kMarket);
    Give(buyer, 0, 1000);
    Acts().TalkTo(*World, buyer, kIlse);
    const size_t mark = SinkOf(viewer).Messages.size();
    Barber().Buy(*World, buyer, {7, 4, 2});
    const auto* seen = SinkOf(viewer).LastMessage<S::ObjectEntersView>();
    ASSERT_TRUE(seen);
    ASSERT_GT(SinkOf(viewer).Messages.size(), mark);
    const auto* character = std::get_if<S::EnteringCharacter>(&seen->Object);
    ASSERT_TRUE(character);
    EXPECT_EQ(character->Name, "Alice");
    EXPECT_EQ(character->Look.HairStyle, 7);
    EXPECT_EQ(character->Look.HairColour, 4);
    EXPECT_EQ(character->Look.Skin, 2);
    ExpectViewsAgree();
    // The look is his now: the same choice again changes nothing and costs nothing.
    const int64_t gold = Gold(buyer);
    const size_t after = SinkOf(buyer).Messages.size();
    Barber().Buy(*World, buyer, {7, 4, 2});
    EXPECT_EQ(SinkOf(buyer).Messages.size(), after);
    EXPECT_EQ(Gold(buyer), gold);
    // Saving writes the look the world holds, whatever changed it.
    buyer.Character.Look.HairStyle = 11;
    World->MarkDirty(buyer);
    const int64_t id = buyer.Character.Id;
    World->Leave(buyer);
    EXPECT_EQ(StoredLook(id), "2 11 4");
}

}  // namespace
}  // namespace WorldTest
