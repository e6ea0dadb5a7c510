// Layouts of the item-exchange messages (trade, shops, lockers, chests, market) where the wire has
// an edge the round-trip table cannot see: escalating integers crossing their steps, counts that
// bound lists, parts present for one mode only.

#include "protocol/item_entries.h"
#include "protocol/market_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/storage_messages.h"
#include "protocol/trade_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

// a is taken by value, extended and returned, so the expected field lists chain.
std::vector<Field> Join(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A full step, one whose field is all ones, is followed by the next step, and the last step holds
// at most 2^w - 2. For {7, 8} that gives Max = 127 + 254 = 381, so 382 is written the same as 381.
TEST(EscalatingWidths, StepsAndSaturation) {
    // widths        written       fields on the wire (a value beyond Max is sent as Max)
    const struct {
        EscalatingWidths Widths;
        uint32_t Value;
        std::vector<Field> Fields;
    } cases[] = {
        {{7, 8}, 126, {{126, 7}}},
        {{7, 8}, 127, {{127, 7}, {0, 8}}},
        {{7, 8}, 381, {{127, 7}, {254, 8}}},
        {{7, 8}, 382, {{127, 7}, {254, 8}}},
        {{9, 31}, 0xFFFFFFFFu, {{511, 9}, {0x7FFFFFFEu, 31}}},
        {{16, 24, 31}, 65535 + 16777214, {{65535, 16}, {16777214, 24}}},
        {{16, 24, 31}, 65535 + 16777215, {{65535, 16}, {16777215, 24}, {0, 31}}},
        {{4, 8, 16}, 0xFFFFFFFFu, {{15, 4}, {255, 8}, {65534, 16}}},
        {{1, 6, 10}, 0, {{0, 1}}},
        {{1, 6, 10}, 1, {{1, 1}, {0, 6}}},
    };
    for (const auto& c : cases) {
        TBitStream s;
        c.Widths.Write(s, c.Value);
        // The stream is padded to a byte so it matches Layout's padding.
        s.PadToByte();
        EXPECT_EQ(s.ReadAll(), Layout(c.Fields)) << c.Value;
        s.Seek(0);
        // Reading back from the start gives the value, clamped to Max.
        EXPECT_EQ(c.Widths.Read(s), std::min(c.Value, c.Widths.Max())) << c.Value;
    }
}

TEST(TradeMessageLayout, OffersArePartnerFirstEachItemThenItsAmount) {
    // Offers lists the partner first: count 8 bits, then each item's 10-bit id and 31-bit amount,
    // then the own list.
    const Server::TradeUpdate offers{
        Server::TradeUpdateKind::Offers, {{714, 3}, {1, 0x7FFFFFFF}}, {{52, 9}}, false, false};
    EXPECT_EQ(Body(offers),
              Layout({{1, 4}, {2, 8}, {714, 10}, {3, 31}, {1, 10}, {0x7FFFFFFF, 31}, {1, 8}, {52, 10}, {9, 31}}));
    EXPECT_EQ(Body(Server::TradeUpdate{Server::TradeUpdateKind::Agreement, {}, {}, true, false}),
              Layout({{3, 4}, {1, 1}, {0, 1}}));
    EXPECT_EQ(Body(Client::TradeAction{Client::TradeActionKind::TakeBack, 714, 0}),
              Layout({{2, 4}, {714, 10}, {0, 31}}));
    // Agree writes only the kind; its id and amount are ignored.
    EXPECT_EQ(Body(Client::TradeAction{Client::TradeActionKind::Agree, 714, 5}), Layout({{3, 4}}));
}

// A list longer than its count field can say is cut to what the count says, so the rest of the body
// stays where the reader looks for it.
TEST(ItemExchangeLists, LongerThanTheirCountAreCut) {
    // 256 entries overflow the 8-bit count and are cut to 255. The own list must still read back
    // intact after them.
    Server::TradeUpdate trade{
        Server::TradeUpdateKind::Offers, std::vector<ItemEntry>(256, {1, 1}), {{2, 2}}, false, false};
    Server::TradeUpdate tradeBack;
    ASSERT_TRUE(Decode(Body(trade), tradeBack));
    EXPECT_EQ(tradeBack.PartnerItems.size(), 255u);
    EXPECT_EQ(tradeBack.OwnItems, trade.OwnItems);

    Server::ChestContents chest{9, std::vector<ItemEntry>(16, {3, 4})};
    Server::ChestContents chestBack;
    ASSERT_TRUE(Decode(Body(chest), chestBack));
    // 16 entries are cut to 15 by a 4-bit count.
    EXPECT_EQ(chestBack.Entries.size(), 15u);

    Server::LockerOpened locker{255, std::vector<ItemEntry>(300, {5, 6})};
    Server::LockerOpened lockerBack;
    ASSERT_TRUE(Decode(Body(locker), lockerBack));
    EXPECT_EQ(lockerBack.Entries.size(), 255u);
}

TEST(ShopMessageLayout, ShopListsAndTheirEscalatingFields) {
    Server::NPCWindowOpens shop;
    shop.Kind = Server::NPCWindowKind::Shop;
    shop.NPCReference = 77;
    shop.Name = "Inn";
    shop.Selling = {{714, 65535}};
    shop.Craftable = {{600, {{3, 255}}}};
    std::vector<Field> f = {{0, 4}, {77, 30}};
    AppendText(f, "Inn", 6);
    // 65535 fills the 16-bit price step, so a 30-bit step follows holding 0.
    f = Join(f, {{1, 8}, {714, 10}, {65535, 16}, {0, 30}});                // selling: the price escapes its 16 bits
    f = Join(f, {{0, 8}});                                                 // buying: empty
    // The ingredient amount 255 fills 8 bits, so a 16-bit step follows.
    f = Join(f, {{1, 8}, {600, 10}, {1, 6}, {3, 10}, {255, 8}, {0, 16}});  // one craft of one ingredient
    EXPECT_EQ(Body(shop), Layout(f));
}

TEST(ShopMessageLayout, SkillMasterSpellsThenTheTwoPermissions) {
    Server::NPCWindowOpens master;
    master.Kind = Server::NPCWindowKind::SkillMaster;
    master.NPCReference = 1;
    master.Name = "Sage";
    master.Spells = {{24, 3, 15, {0, 1, 64, 0, 0, 0}}};
    master.MayReset = true;
    std::vector<Field> f = {{2, 4}, {1, 30}};
    AppendText(f, "Sage", 6);
    f = Join(f, {{1, 8}, {24, 5}, {3, 16}, {15, 4}, {0, 8}});
    // Each stat is an escalating 1/6/10 value: 0 is {0,1}, 1 is {1,1},{0,6}, and 64 is 1 + 63
    // followed by {0,10}.
    f = Join(f, {{0, 1}, {1, 1}, {0, 6}, {1, 1}, {63, 6}, {0, 10}, {0, 1}, {0, 1}, {0, 1}});  // stats 0, 1, 64, 0, 0, 0
    // MayReset is the second of the two bits.
    f = Join(f, {{0, 1}, {1, 1}});
    EXPECT_EQ(Body(master), Layout(f));

    // The barber and the wedding carry nothing after the reference.
    Server::NPCWindowOpens barber;
    barber.Kind = Server::NPCWindowKind::Barber;
    barber.NPCReference = 5;
    barber.Name = "Ignored";
    // Kind 3 writes only the kind and the reference, so Name is dropped.
    EXPECT_EQ(Body(barber), Layout({{3, 4}, {5, 30}}));
}

TEST(StorageMessageLayout, StoreAndTakeDifferAfterTheirFirstBit) {
    EXPECT_EQ(Body(Client::Locker{true, 714, 5, 0}), Layout({{1, 1}, {714, 10}, {5, 7}}));
    // 130 in a 7/8 escalating field is 127 + 3. The take form writes no item id.
    EXPECT_EQ(Body(Client::Locker{false, 0, 0, 130}), Layout({{0, 1}, {127, 7}, {3, 8}}));
    EXPECT_EQ(Body(Client::Chest{true, 40000, 714, 127, 0}),
              Layout({{1, 1}, {40000, 16}, {714, 10}, {127, 7}, {0, 16}}));
    EXPECT_EQ(Body(Client::Chest{false, 40000, 0, 0, 4}), Layout({{0, 1}, {40000, 16}, {4, 4}}));

    EXPECT_EQ(Body(Server::LockerResult{0, true, 714, 2, 0}), Layout({{0, 4}, {1, 1}, {714, 10}, {2, 7}}));
    EXPECT_EQ(Body(Server::LockerResult{0, false, 0, 0, 200}), Layout({{0, 4}, {0, 1}, {200, 8}}));
    // A non-zero code is written alone.
    EXPECT_EQ(Body(Server::LockerResult{Server::Code(Server::LockerOutcome::Full), false, 0, 0, 0}), Layout({{6, 4}}));
}

TEST(MarketMessageLayout, OffersAndTheSalePricesNarrowerWidths) {
    const MarketOffer offer{714, 5, 65535 + 3};
    // The price 65538 fills the 16-bit step, and the remaining 3 goes in a 24-bit step.
    const std::vector<Field> offerFields = {{714, 10}, {5, 9}, {65535, 16}, {3, 24}};
    EXPECT_EQ(Body(Client::MarketPurchase{offer}), Layout(offerFields));
    // The sale price uses a 31-bit second step.
    EXPECT_EQ(Body(Client::MarketSale{714, 5, 65535 + 3}), Layout({{714, 10}, {5, 9}, {65535, 16}, {3, 31}}));

    // 255 offers: the count escapes its first 8 bits.
    Server::MarketOffersOfOneKind kind{0, 714, std::vector<MarketOffer>(255, offer)};
    // The count 255 fills its 8 bits, so a 16-bit step holding 0 follows.
    std::vector<Field> f = {{0, 4}, {714, 10}, {255, 8}, {0, 16}};
    for (int i = 0; i < 255; ++i) f = Join(f, offerFields);
    EXPECT_EQ(Body(kind), Layout(f));

    EXPECT_EQ(Body(Server::Market{Server::MarketUpdate::OfferRemoved, {}, 714}), Layout({{3, 4}, {714, 10}}));
    EXPECT_EQ(Body(Server::MarketPurchaseResult{Server::Code(Server::MarketPurchaseOutcome::OwnItem), offer}),
              Layout({{5, 4}}));
}

TEST(MarketMessageLayout, ACountBeyondTheBodyIsRefused) {
    Server::Market market;
    // The count is 255 + 65534 = 65789 items, but the body holds bytes for at most one. Decoding
    // fails and keeps at most one item.
    EXPECT_FALSE(Decode(Layout({{1, 4}, {255, 8}, {65534, 16}, {714, 10}, {1, 6}}), market));
    EXPECT_LE(market.Items.size(), 1u);
}

}  // namespace
