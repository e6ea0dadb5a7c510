#include "protocol/inventory_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

Server::Paperdoll SamplePaperdoll(bool female) {
    Server::Paperdoll m;
    m.Name = "Mary-ann";
    m.Female = female;
    m.Texts = {"Wanderer", "Sir", "Bob", "Peasant", "", "Ashen Guard", std::string(31, 'r')};
    // Each slot at the top of its class's field.
    for (int slot = 0; slot < kPaperdollSlotCount; ++slot)
        m.Ordinals[slot] = static_cast<uint8_t>((1u << OrdinalBits(PaperdollSlotClass(slot, female))) - 1);
    return m;
}

template <typename M>
M Sample();
template <>
Client::DropItem Sample() {
    return {1023, 1023, 1, 714, kMaxItemAmount};
}
template <>
Client::MoveInventoryItem Sample() {
    return {714, 63};
}
template <>
Client::JunkItem Sample() {
    return {1023, 1};
}
template <>
Client::Unequip Sample() {
    return {700, 15};
}
template <>
Client::Equip Sample() {
    return {1, 14};
}
template <>
Client::UseItem Sample() {
    return {1023};
}
template <>
Client::ShowPaperdoll Sample() {
    return {"Old tom"};
}
template <>
Server::DropHappened Sample() {
    return {714, kMaxItemAmount};
}
template <>
Server::PickedUp Sample() {
    return {0, 1};
}
template <>
Server::JunkHappened Sample() {
    return {52, 12345};
}
template <>
Server::ItemGiven Sample() {
    return {1023, 0};
}
template <>
Server::ItemTaken Sample() {
    return {3, 77};
}
template <>
Server::DropRefused Sample() {
    return {255};
}
template <>
Server::EquipRefused Sample() {
    return {15};
}
template <>
Server::UnequipRefused Sample() {
    return {2};
}
template <>
Server::Equipped Sample() {
    return {600, 13};
}
template <>
Server::Unequipped Sample() {
    return {600, 13, true};
}
template <>
Server::Paperdoll Sample() {
    return SamplePaperdoll(true);
}
template <>
Server::ItemDropped Sample() {
    return {714, Server::ItemDropped::kMaxAmount, true, false, true};
}

template <typename M>
class InventoryMessageTest : public ::testing::Test {};

using Messages = ::testing::Types<Client::DropItem, Client::MoveInventoryItem, Client::JunkItem, Client::Unequip,
                                  Client::Equip, Client::UseItem, Client::ShowPaperdoll, Server::DropHappened,
                                  Server::PickedUp, Server::JunkHappened, Server::ItemGiven, Server::ItemTaken,
                                  Server::DropRefused, Server::EquipRefused, Server::UnequipRefused, Server::Equipped,
                                  Server::Unequipped, Server::Paperdoll, Server::ItemDropped>;
TYPED_TEST_SUITE(InventoryMessageTest, Messages);

}  // namespace

TYPED_TEST(InventoryMessageTest, RoundTrips) { ExpectRoundTrip(Sample<TypeParam>()); }

TEST(InventoryMessageLayout, Requests) {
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
    EXPECT_EQ(Body(Server::ItemTaken{1, 1u << 30}), Layout({{1, 10}, {16777215, 24}}));
    EXPECT_EQ(Body(Server::Unequipped{8, 9, true}), Layout({{8, 10}, {9, 4}, {1, 1}}));
    EXPECT_EQ(Body(Server::DropRefused{2}), Layout({{2, 8}}));
    EXPECT_EQ(Body(Server::EquipRefused{4}), Layout({{4, 4}}));
}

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
    const WorldWidths three{3, 8, 8, 10};  // W(4) = 3 bits
    Server::PickUpRefused back;
    ASSERT_TRUE(Decode(Body(Server::PickUpRefused{1, 7}, three), back, three));
    EXPECT_EQ(back.Owner, 7u);
}
