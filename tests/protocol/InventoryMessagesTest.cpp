/*
 * Compares inventory requests and answers with the bit layouts they must produce. Amounts are
 * written in fixed 24-bit fields or in an escalating integer. The Paperdoll case also round-trips,
 * which checks that every cut body is refused. Context passed as WorldWidths changes a field's
 * width.
 */
#include "protocol/inventory_messages.h"

#include "MessageTestSupport.h"
#include "samples/InventorySamples.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

TEST(InventoryMessageLayout, Requests) {
    // Each field keeps its own width, for example four 10-bit fields then a 24-bit one.
    EXPECT_EQ(Body(Client::DropItem{1, 2, 3, 4, 5}), Layout({{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 24}}));
    EXPECT_EQ(Body(Client::MoveInventoryItem{714, 56}), Layout({{714, 10}, {56, 6}}));
    EXPECT_EQ(Body(Client::JunkItem{3, 16777215}), Layout({{3, 10}, {16777215, 24}}));
    EXPECT_EQ(Body(Client::Equip{10, 13}), Layout({{10, 10}, {13, 4}}));
    EXPECT_EQ(Body(Client::UseItem{99}), Layout({{99, 10}}));
    std::vector<Field> f;
    AppendName(f, "Bob");
    EXPECT_EQ(Body(Client::ShowPaperdoll{"Bob"}), Layout(f));
}

TEST(InventoryMessageLayout, AnswersAndTheAmountsLimit) {
    EXPECT_EQ(Body(Server::PickedUp{0, 250}), Layout({{0, 10}, {250, 24}}));
    // 1 << 30 does not fit 24 bits and is written as 16777215, the 24-bit maximum.
    EXPECT_EQ(Body(Server::ItemTaken{1, 1u << 30}), Layout({{1, 10}, {16777215, 24}}));
    EXPECT_EQ(Body(Server::Unequipped{8, 9, true}), Layout({{8, 10}, {9, 4}, {1, 1}}));
    EXPECT_EQ(Body(Server::DropRefused{2}), Layout({{2, 8}}));
    EXPECT_EQ(Body(Server::EquipRefused{4}), Layout({{4, 4}}));
}

// Each step that is full (7 in 3 bits, 4095 in 12 bits) announces another step. 4101 still stops
// in the 12-bit field, and 4102 needs the 31-bit step. The last step tops out at 0x7FFFFFFE.
TEST(InventoryMessageLayout, ItemDroppedAmountIsEscalating3_12_31) {
    // amount  fields of the escalating integer
    const struct {
        uint32_t Amount;
        std::vector<Field> Fields;
    } cases[] = {
        {6, {{6, 3}}},
        {7, {{7, 3}, {0, 12}}},
        {7 + 4094, {{7, 3}, {4094, 12}}},
        {7 + 4095, {{7, 3}, {4095, 12}, {0, 31}}},
        {0xFFFFFFFFu, {{7, 3}, {4095, 12}, {0x7FFFFFFEu, 31}}},  // saturated
    };
    for (const auto& c : cases) {
        std::vector<Field> f = {{714, 10}};
        f.insert(f.end(), c.Fields.begin(), c.Fields.end());
        // These trailing bits are the message's three flags: true, true, false.
        f.insert(f.end(), {{1, 1}, {1, 1}, {0, 1}});
        EXPECT_EQ(Body(Server::ItemDropped{714, c.Amount, true, true, false}), Layout(f)) << c.Amount;
    }
}

TEST(InventoryMessageLayout, PaperdollTextsAndOrdinalsInWireOrder) {
    for (bool female : {false, true}) {
        Server::Paperdoll m;
        m.Name = "Al";
        m.Female = female;
        m.Texts = {"a", "b", "c", "d", "e", "f", "g"};
        for (int slot = 0; slot < kPaperdollSlotCount; ++slot) m.Ordinals[slot] = static_cast<uint8_t>(slot % 2);

        std::vector<Field> f;
        AppendName(f, "Al");
        f.push_back({female ? 1u : 0u, 1});
        // The seven texts use these length widths in wire order, and the third has a 4-bit length.
        const int lengths[] = {5, 5, 4, 5, 5, 5, 5};
        for (int i = 0; i < 7; ++i) AppendText(f, std::string(1, static_cast<char>('a' + i)), lengths[i]);
        // slot (ordinal = slot % 2), field width of its class
        const Field ordinals[] = {{1, 6}, {0, 6}, {1, 6}, {0, 7}, {1, 5}, {0, 3}, {1, 3}, {0, 2},
                                  {1, 2}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 2}, {0, 5}};
        f.insert(f.end(), std::begin(ordinals), std::end(ordinals));
        EXPECT_EQ(Body(m), Layout(f)) << female;
        ExpectRoundTrip(m);
        ExpectRoundTrip(SamplePaperdoll(female));
    }
}

TEST(InventoryMessageLayout, PickUpRefusedOwnerBeyondTheListIsLeftToTheConsumer) {
    // Owner 7 fills all 3 bits. Decoding accepts it, and judging it against the list is left to
    // the caller.
    const WorldWidths three{3, 8, 8, 10};  // W(4) = 3 bits
    Server::PickUpRefused back;
    ASSERT_TRUE(Decode(Body(Server::PickUpRefused{1, 7}, three), back, three));
    EXPECT_EQ(back.Owner, 7u);
}
