// The market window: the kinds sorted by name and dealt into the category tabs, the offers in
// lot groups cheapest first, the questions and texts with totals in 64 bits, the sell form's
// checks; against the scripted server, 98-100 reaching the window exactly once in arrival order,
// and every click sending what it should.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/features/market/Market.h"
#include "client/features/market/MarketModel.h"
#include "client/features/market/Tarn_MarketWindow.h"
#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "content/Content.h"
#include "protocol/market_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace ingametest;
using market::Tarn_MarketWindow;
using market::TMarketKind;
using market::TMarketModel;
using Protocol::MarketOffer;

namespace {

// Exercises the market feature at two levels. TMarketModel and the free text functions in market
// are called directly with hand-built kinds, offers and form fields. The MarketTest fixture
// instead enters a game against the scripted server, feeds it market messages and drives
// Tarn_MarketWindow with real clicks. Kinds and Offers flatten model vectors into short strings,
// so a whole list compares in one EXPECT. Fixture tests call OpenWithOffers first, and TearDown
// deletes whatever window is left so the next test starts without one; the constants are item
// numbers shared by all tests.
constexpr uint16_t kSword = 1, kKnife = 5, kArmourF = 17, kBuckler = 41, kPotion = 45, kManaPotion = 46, kRatTail = 57;

// Renders each kind as " item:count" with a leading space, so three kinds read like " 17:1 57:2
// 45:3" and an empty vector gives the empty string, which is what the empty tab case expects.
std::string Kinds(const std::vector<TMarketKind>& kinds) {
    std::string text;
    for (const auto& k : kinds) text += " " + std::to_string(k.Item) + ":" + std::to_string(k.Count);
    return text;
}

// Renders offers as " amount@price" in vector order; order matters because the tests check
// cheapest-first sorting through it, e.g. two lots of 5 at 11 and 13 give " 5@11 5@13".
std::string Offers(const std::vector<MarketOffer>& offers) {
    std::string text;
    for (const auto& o : offers) text += " " + std::to_string(o.Amount) + "@" + std::to_string(o.Price);
    return text;
}

TEST(MarketModelTest, KindsAreSortedByNameAndDealtIntoTheCategoryTabs) {
    TMarketModel m;
    // Duplicates become one row; an item past the content table is dropped.
    m.SetKinds({{kRatTail, 2}, {kPotion, 1}, {kSword, 4}, {kManaPotion, 1}, {714 + 1, 3}, {kArmourF, 1}, {kPotion, 2}});
    // SetKinds marks the model loaded even though one entry was dropped and two were merged.
    EXPECT_TRUE(m.Loaded);
    // Leather Armor, Rat Tail, Small Heal Potion, Small Mana Potion, Wooden Sword.
    EXPECT_EQ(Kinds(m.Kinds), " 17:1 57:2 45:3 46:1 1:4");
    // Each case pairs a category index with the kinds that tab should list, in the same name order
    // as the full list; index 0 lists every kind and index 4 lists none of these.
    const struct {
        int category;
        const char* kinds;
    } cases[] = {{0, " 17:1 57:2 45:3 46:1 1:4"}, {1, " 1:4"}, {2, " 17:1"}, {6, " 45:3 46:1"}, {7, " 57:2"}, {4, ""}};
    for (const auto& c : cases) EXPECT_EQ(Kinds(m.CategoryKinds(c.category)), c.kinds) << c.category;
    // RowName tells apart two items that share the base name Leather Armor by a suffix, so item 17
    // and item 23 give different rows.
    EXPECT_EQ(market::RowName(kArmourF), "Leather Armor (f)");
    EXPECT_EQ(market::RowName(23), "Leather Armor (m)");

    // One more of a listed kind, a new kind in name order, one fewer down to none.
    m.OfferAdded(kRatTail);
    // The knife was not listed, so it is inserted where its name sorts, ahead of Leather Armor, as
    // the final expectation shows.
    m.OfferAdded(kKnife);
    // The mana potion had a count of 1, so this removal takes its row out of the list entirely.
    EXPECT_TRUE(m.OfferRemoved(kManaPotion));
    EXPECT_FALSE(m.OfferRemoved(kBuckler)) << "not listed: ignored";
    // Worked: rat tail 2 + 1 = 3, knife new at 1, mana potion gone, the other rows unchanged.
    EXPECT_EQ(Kinds(m.Kinds), " 5:1 17:1 57:3 45:3 1:4");
}

TEST(MarketModelTest, ItemRowsScrollButKeepFiveInView) {
    TMarketModel m;
    m.SetKinds({{1, 1}, {5, 1}, {17, 1}, {41, 1}, {45, 1}, {46, 1}, {57, 1}});
    // Seven kinds with five rows in view allow at most 7 - 5 = 2 rows of scroll, so asking for 9
    // clamps FirstItem to 2.
    m.ScrollItems(9);
    EXPECT_EQ(m.FirstItem, 2u);
    EXPECT_EQ(m.ShownKinds().size(), 5u);
    m.SelectCategory(6);  // "Usables" starts again from the top
    EXPECT_EQ(m.FirstItem, 0u);
    // Usables holds only the two potions, fewer than five rows, so ShownKinds returns both.
    EXPECT_EQ(Kinds(m.ShownKinds()), " 45:1 46:1");
}

TEST(MarketModelTest, OffersGoIntoTheirLotGroupCheapestFirst) {
    TMarketModel m;
    // Amounts that are no lot size show nothing and count in no tab.
    m.SetOffers(kRatTail, {{kRatTail, 3, 5}, {kRatTail, 7, 1}});
    EXPECT_EQ(m.SelectedItem, kRatTail);
    // Neither 3 nor 7 is a lot size, so every lot group stays empty, yet the kind still becomes
    // the selected item.
    for (const auto& lot : m.Lots) EXPECT_TRUE(lot.empty());
    EXPECT_EQ(Offers(m.ShownOffers()), "");

    // Ten lots of 5: the cheapest six, the first of equal prices first; lot 1 was empty, so the
    // first non-empty group is selected.
    std::vector<MarketOffer> offers;
    // Ten offers of amount 5 with shuffled prices, two of them equal at 3, so both the sorting and
    // the cut to six shown rows are visible.
    for (uint32_t price : {9, 3, 7, 3, 8, 1, 4, 6, 2, 5}) offers.push_back({kRatTail, 5, price});
    // One offer of 500 at the top price is the only member of group index 4, checked below.
    offers.push_back({kRatTail, 500, 10'000'000});
    m.SetOffers(kRatTail, offers);
    // Group index 0, the single items, has no offers, so index 1, the lot of 5, becomes the chosen
    // group.
    EXPECT_EQ(m.Lot, 1);
    EXPECT_EQ(Offers(m.ShownOffers()), " 5@1 5@2 5@3 5@3 5@4 5@5");
    EXPECT_EQ(m.Lots[4].size(), 1u);
    // A chosen group that still has offers stays chosen.
    m.SelectLot(4);
    // Resending the same offers must not move Lot back to the first non-empty group while group 4
    // still holds its 500 lot.
    m.SetOffers(kRatTail, offers);
    EXPECT_EQ(m.Lot, 4);
}

TEST(MarketTextTest, QuestionsAndAnswersCountTotalsIn64Bits) {
    const struct {
        MarketOffer offer;
        const char* caption;
        const char* text;
    } buys[] = {
        {{kRatTail, 25, 12}, "Buy Rat Tail", "Buy 25 Rat Tail for 300 gold?"},
        {{kRatTail, 500, 10'000'000}, "Buy Rat Tail", "Buy 500 Rat Tail for 5000000000 gold?"},
        {{kKnife, 1, 7}, "Buy Kitchen Knife", "Buy 1 Kitchen Knife for 7 gold?"},  // 13 characters
        {{kBuckler, 1, 7}, "Buy Wooden Buckler", "Buy 1 Wooden Buckler for \n7 gold?"},
    };
    // The second case gives 500 × 10000000 = 5000000000, above the 32-bit maximum, so its text
    // proves the total is kept in 64 bits. The knife and buckler rows differ only in name length,
    // 13 against 14 characters, and only the longer one breaks before the price.
    for (const auto& b : buys) {
        const auto q = market::BuyQuestion(b.offer);
        EXPECT_EQ(q.Caption, b.caption);
        EXPECT_EQ(q.Text, b.text);
    }
    EXPECT_EQ(market::RetrieveQuestion(kRatTail, 5).Text,
              "Retrieve 5 Rat Tail?\nThe sale of this item will be cancelled.");
    // Item 0 is gold here: the question drops the cancellation line and the caption reads Retrieve
    // Gold.
    EXPECT_EQ(market::RetrieveQuestion(0, 60).Text, "Retrieve 60 Gold?");
    EXPECT_EQ(market::RetrieveQuestion(0, 60).Caption, "Retrieve Gold");
    namespace S = Protocol::Server;
    // PurchaseText takes a result code and an offer: code 0 formats the bought offer with a 64-bit
    // total, code 5 gives a warning, and an unlisted code such as 9 gives an empty string.
    EXPECT_EQ(market::PurchaseText({0, {kRatTail, 500, 10'000'000}}),
              "[Information] Bought 500 Rat Tail for 5000000000 gold");
    EXPECT_EQ(market::PurchaseText({5, {}}), "[Warning] You can't buy your own items");
    EXPECT_EQ(market::PurchaseText({9, {}}), "");
    // RetrieveText with code 0 reports the retrieved gold, item 0 with 60; code 2 gives the weight
    // warning.
    EXPECT_EQ(market::RetrieveText({0, 0, 60}), "[Information] Retrieved 60 Gold");
    EXPECT_EQ(market::RetrieveText({2, 0, 0}), "[Warning] You have too much weight to retrieve the item");
    EXPECT_EQ(market::SaleRefusedText(1), "[Warning] You can't put any more items for sale");
    // PriceText groups thousands with dots and appends g; a value under 1000 has no separator.
    EXPECT_EQ(market::PriceText(1234567), "1.234.567g");
    EXPECT_EQ(market::PriceText(12), "12g");
}

TEST(MarketTextTest, TheSellFormChecksNameAmountAndPriceInOrder) {
    // The held list stands for the inventory: 5000 gold as item 0, 4 rat tails and 30 small heal
    // potions.
    const std::vector<market::THeld> held{{0, 5000}, {kRatTail, 4}, {kPotion, 30}};
    const struct {
        const char *name, *amount, *price;
        const char* caption;  // empty: sent
        const char* text;
    } cases[] = {
        {"  small heal POTION ", "25", "12", "", ""},
        {"Gold", "5", "1", "Invalid item", "You don't have this item."},
        {"Wooden Sword", "1", "1", "Invalid item", "You don't have this item."},
        {"Rat Tail", "3", "1", "Invalid amount", "You need to sell 1, 5, 25, 100 or\n500 of this item."},
        {"Rat Tail", "5", "1", "Invalid amount", "You don't have enough of this item."},
        {"Rat Tail", "1", "0", "Invalid price", "The price must be between 1 and\n10000000 gold."},
        {"Rat Tail", "1", "10000001", "Invalid price", "The price must be between 1 and\n10000000 gold."},
        // 30 digits saturate instead of wrapping into a small valid price.
        {"Rat Tail", "1", "184467440737095516170000000001", "Invalid price",
         "The price must be between 1 and\n10000000 gold."},
        {"Rat Tail", "18446744073709551621", "1", "Invalid amount",
         "You need to sell 1, 5, 25, 100 or\n500 of this item."},
    };
    // Each case breaks one rule. The first shows names match regardless of case and surrounding
    // spaces. Five rat tails is a lot size but more than the 4 held. The last amount is 2^64 + 5 =
    // 18446744073709551621, which wrapping would turn into the valid lot size 5; saturation makes
    // it invalid instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.amount + " " + c.price);
        const auto check = market::CheckSale(c.name, c.amount, c.price, held);
        EXPECT_EQ(check.Caption, c.caption);
        EXPECT_EQ(check.Text, c.text);
        // Sale is present exactly when the caption is empty, so a refused form never carries a
        // sale.
        EXPECT_EQ(check.Sale.has_value(), std::string(c.caption).empty());
    }
    // The accepted sale carries the potion's item number with amount 25 and price 12 parsed from
    // the text fields.
    EXPECT_EQ(*market::CheckSale("small heal potion", "25", "12", held).Sale,
              (Protocol::Client::MarketSale{kPotion, 25, 12}));
}

class MarketTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&market::MarketFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        Server::EnterGame enter = EnterStreet();
        // The inventory holds gold as item 0 and 30 rat tails, the stack the sell form tests sell
        // from.
        enter.Inventory = {{0, 500, 1}, {kRatTail, 30, 3}};
        Enter(enter, false, {});
        // Enter may record a fatal failure; returning keeps the rest of SetUp from running on a
        // game that was never entered.
        if (HasFatalFailure()) return;
        Settle();
        // Clearing the received log means CountSent and LastSent see only what each test itself
        // triggers.
        Server.Received.clear();
    }
    void TearDown() override {
        // A test may end with the window still open; deleting it here keeps it out of the next
        // test, and deleting a null pointer does nothing.
        delete market::MarketWindow();
        InGameTest::TearDown();
    }
    /// The market as the clerk opens it, all in one pass: 98 sub 0, its kinds, the own offers and
    /// gold, then the offers of rat tails.
    Tarn_MarketWindow* OpenWithOffers() {
        Server.Send(Server::Market{Server::MarketUpdate::Open, {}, 0});
        // Three rat tail offers and one potion are listed, then one more rat tail offer is
        // announced, so the model must end with four.
        Server.Send(Server::Market{Server::MarketUpdate::Items, {{kRatTail, 3}, {kPotion, 1}}, 0});
        Server.Send(Server::Market{Server::MarketUpdate::OfferAdded, {}, kRatTail});
        // Own offers: 60 gold waiting, plus sales of 5 and 25 rat tails.
        Server.Send(Server::OwnMarketOffers{0, 60, {{kRatTail, 5, 9}, {kRatTail, 25, 4}}});
        // The offers of one kind arrive out of price order: a 25 lot and two 5 lots at 13 and 11.
        Server.Send(
            Server::MarketOffersOfOneKind{0, kRatTail, {{kRatTail, 25, 12}, {kRatTail, 5, 13}, {kRatTail, 5, 11}}});
        // Runs until the window exists with the rat tail selected, which the last message of the
        // pass brings about.
        EXPECT_TRUE(
            RunUntil([] { return market::MarketWindow() && market::MarketWindow()->Model.SelectedItem == kRatTail; }));
        return market::MarketWindow();
    }
    // Clicks 30 right and 20 down from the control's corner, then flushes the mouse and settles so
    // the click's effects are in place before the caller checks.
    void PressOn(const Tarn_Control* control, uint16_t button = Input::kLeftButton) {
        Click(static_cast<int>(control->X()) + 30, static_cast<int>(control->Y()) + 20, button);
        FlushMouse();
        Settle();
    }
    template <typename T>
    static T* Modal() {
        // The modal control is a child of the dialog, so its parent is cast to the wanted window
        // type; the result is null when nothing is modal or the type differs.
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
};

TEST_F(MarketTest, MessagesOfTheOpeningPassReachTheWindowOnceInOrder) {
    Tarn_MarketWindow* w = OpenWithOffers();
    ASSERT_TRUE(w);
    // 3 listed, one more announced: 4, not 5 (twice) and not 3 (lost).
    EXPECT_EQ(Kinds(w->Model.Kinds), " 57:4 45:1");
    EXPECT_EQ(w->Model.OwnGold, 60u);
    EXPECT_EQ(Offers(w->Model.Own), " 5@9 25@4");
    EXPECT_EQ(Offers(w->Model.ShownOffers()), " 5@11 5@13");  // lot 1 is empty: the lot of 5 is chosen
    EXPECT_EQ(w->Model.Lot, 1);
    EXPECT_EQ(w->BuyEntries[0]->PriceLabel->Text, "11g");
    EXPECT_EQ(w->BuyEntries[0]->AmountLabel->Text, "5");
    // A lot tab shows its offer count in brackets when its group has offers: two 5 lots give "5
    // (2)", while the empty single-item lot reads just "1".
    EXPECT_EQ(w->LotTabs[1]->Text->Text, "5  (2)");
    EXPECT_EQ(w->LotTabs[0]->Text->Text, "1");
    EXPECT_EQ(w->GoldEntry->PriceLabel->Text, "60g");
    EXPECT_TRUE(w->ItemRows[0]->Selected);
    EXPECT_EQ(w->ItemRows[1]->NameLabel->Text, "Small Heal Potion");
    // The row count shows four, the three listed plus the announced one.
    EXPECT_EQ(w->ItemRows[0]->CountLabel->Text, "(4)");
    // A second 98 sub 0 while open is ignored; sub 4 closes it.
    Server.Send(Server::Market{Server::MarketUpdate::Open, {}, 0});
    Settle();
    EXPECT_EQ(market::MarketWindow(), w);
    Server.Send(Server::Market{Server::MarketUpdate::Close, {}, 0});
    ASSERT_TRUE(RunUntil([] { return market::MarketWindow() == nullptr; }));
}

TEST_F(MarketTest, ClicksAskAndSendWhatTheEntriesShow) {
    Tarn_MarketWindow* w = OpenWithOffers();
    ASSERT_TRUE(w);
    // A row asks for its kind's offers.
    PressOn(w->ItemRows[1]);
    EXPECT_EQ(LastSent<Client::MarketOffers>().Item, kPotion);
    // Lot 25, then buy its entry: the prompt says the total, yes sends the offer as shown.
    Click(static_cast<int>(w->LotTabs[2]->X()) + 2, static_cast<int>(w->LotTabs[2]->Y()) + 3);
    FlushMouse();
    Settle();
    EXPECT_EQ(w->Model.Lot, 2);
    // In the lot of 25 the only buy entry is 25 at 12, so the question totals 25 × 12 = 300 gold.
    PressOn(w->BuyEntries[0]);
    auto* prompt = Modal<Tarn_PromptWindow>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->CaptionLabel->Text, "Buy Rat Tail");
    EXPECT_EQ(prompt->TextLines[0]->Text, "Buy 25 Rat Tail for 300 gold?");
    ClickOn(prompt->YesButton);
    // RunUntil keeps the game running until the purchase has been counted, and only then is it
    // read back.
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::MarketPurchase) == 1; }));
    EXPECT_EQ(LastSent<Client::MarketPurchase>().Offer, (MarketOffer{kRatTail, 25, 12}));
    Settle();
    // A right press on an own sale asks to retrieve it; on the gold entry, the gold.
    PressOn(w->OwnEntries[1], Input::kOtherButton);
    prompt = Modal<Tarn_PromptWindow>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->CaptionLabel->Text, "Retrieve Rat Tail");
    ClickOn(prompt->YesButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::MarketRetrieve) == 1; }));
    EXPECT_EQ(LastSent<Client::MarketRetrieve>(), (Client::MarketRetrieve{kRatTail, 25}));
    Settle();
    PressOn(w->GoldEntry, Input::kOtherButton);
    prompt = Modal<Tarn_PromptWindow>();
    ASSERT_TRUE(prompt);
    ClickOn(prompt->YesButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::MarketRetrieve) == 2; }));
    EXPECT_EQ(LastSent<Client::MarketRetrieve>(), (Client::MarketRetrieve{0, 60}));
    Settle();
    // The answers on the information bar.
    Server.Send(Server::MarketPurchaseResult{0, {kRatTail, 25, 12}});
    ASSERT_TRUE(RunUntil([] { return InformationBar != nullptr; }));
    // The information bar shows the same purchase text that PurchaseText builds for code 0.
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Information] Bought 25 Rat Tail for 300 gold");
    // Close sends 65 and the window goes.
    ClickOn(w->CloseButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::LeaveMarket) == 1; }));
    EXPECT_EQ(market::MarketWindow(), nullptr);
}

TEST_F(MarketTest, TheSellFormSendsAValidSaleAndRefusesTheRest) {
    Tarn_MarketWindow* w = OpenWithOffers();
    ASSERT_TRUE(w);
    const struct {
        const char *name, *amount, *price;
        bool sent;
    } cases[] = {{"rat tail", "3", "10", false}, {"rat tail", "25", "10", true}};
    for (const auto& c : cases) {
        // Each round opens a fresh form from the sell button and fills its three edits directly.
        ClickOn(w->SellButton);
        auto* form = Modal<Tarn_MultipleInputBox>();
        ASSERT_TRUE(form);
        form->Edits[0]->Text = c.name;
        form->Edits[1]->Text = c.amount;
        form->Edits[2]->Text = c.price;
        ClickOn(form->OkButton);
        Settle();
        if (c.sent) {
            ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::MarketSale) == 1; }));
            EXPECT_EQ(LastSent<Client::MarketSale>(), (Client::MarketSale{kRatTail, 25, 10}));
        } else {
            // A refused form shows a notice on top; the notice is closed first, then the form is
            // cancelled, and no sale has gone out.
            ASSERT_TRUE(TopNotice());
            EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Invalid amount");
            CloseNotice();
            Settle();
            ClickOn(form->CancelButton);
            Settle();
            EXPECT_EQ(CountSent(ClientType::MarketSale), 0u);
        }
    }
}

TEST_F(MarketTest, TheGoldEntryShowsAPileThatGrowsWithTheGold) {
    Tarn_MarketWindow* w = OpenWithOffers();
    ASSERT_TRUE(w);
    // Gold waiting to be collected, and the pile item whose picture it shows.
    const struct {
        uint32_t gold;
        uint16_t pile;
    } cases[] = {{0, 6}, {1, 6}, {2, 3}, {99, 3}, {100, 7}, {10000, 8}, {150000, 9}};
    for (const auto& c : cases) {
        // An own offers message with no sales changes only the gold total.
        Server.Send(Server::OwnMarketOffers{0, c.gold, {}});
        ASSERT_TRUE(RunUntil([w, &c] { return w->Model.OwnGold == c.gold; })) << c.gold;
        const Tarn_ItemData* pile = Content::Item(c.pile);
        ASSERT_TRUE(pile);
        // The entry's bitmap must equal the one the world sprites give for that item's icon
        // graphic.
        EXPECT_EQ(w->GoldEntry->Icon->Sprite->SBitmap, WorldSprites.ItemPicture(pile->IconGraphic)) << c.gold;
    }
}

TEST_F(MarketTest, NoBorderOrTitlePlateCoversACaptionAnEntryOrAControl) {
    Tarn_MarketWindow* w = OpenWithOffers();
    ASSERT_TRUE(w);
    struct Box {
        std::string name;
        int x, y, width, height;
    };
    // box uses a control's own size, while entry uses the fixed list item size, so list entries
    // are checked at their full drawn extent.
    auto box = [](std::string name, const Tarn_Control* c) {
        return Box{std::move(name), static_cast<int>(c->X()), static_cast<int>(c->Y()), c->Width(), c->Height()};
    };
    auto entry = [](std::string name, const Tarn_Control* c) {
        return Box{std::move(name), static_cast<int>(c->X()), static_cast<int>(c->Y()),
                   market::Tarn_MarketListItem::kWidth, market::Tarn_MarketListItem::kHeight};
    };
    // Tab captions are measured by their shown text in the label's font, so only the drawn letters
    // count, not the whole tab.
    auto caption = [](const market::Tarn_OfferCountLabel* tab) {
        const std::string text = tab->Text->ShownText();
        return Box{"tab " + tab->Caption, static_cast<int>(tab->X()), static_cast<int>(tab->Y()),
                   Fonts.TextWidth(tab->Text->Font, text), Fonts.TextHeight(tab->Text->Font, text)};
    };
    std::vector<Box> parts;
    for (const market::Tarn_OfferCountLabel* tab : w->CategoryTabs) parts.push_back(caption(tab));
    for (const market::Tarn_OfferCountLabel* tab : w->LotTabs) parts.push_back(caption(tab));
    for (size_t i = 0; i < w->ItemRows.size(); ++i) parts.push_back(entry("row " + std::to_string(i), w->ItemRows[i]));
    for (size_t i = 0; i < w->BuyEntries.size(); ++i)
        parts.push_back(entry("buy " + std::to_string(i), w->BuyEntries[i]));
    for (size_t i = 0; i < w->OwnEntries.size(); ++i)
        parts.push_back(entry("own " + std::to_string(i), w->OwnEntries[i]));
    parts.push_back(entry("gold", w->GoldEntry));
    for (const Tarn_ScrollBar* bar : {w->ItemScroll, w->OwnScroll}) {
        const std::string name = bar == w->ItemScroll ? "item scroll " : "own scroll ";
        parts.push_back(box(name + "less", bar->LessButton));
        parts.push_back(box(name + "more", bar->MoreButton));
        // Track is checked for null, so a bar without a track adds only its two buttons.
        if (bar->Track) parts.push_back(box(name + "track", bar->Track));
    }
    parts.push_back(box("sell", w->SellButton));
    parts.push_back(box("close", w->CloseButton));

    // The side picture and all four edges of every border are the boxes that may cover; each one
    // is tested against every part.
    std::vector<Box> covers{box("title plate", w->SidePicture)};
    for (size_t i = 0; i < w->Borders.size(); ++i)
        for (const Tarn_Control* edge : {static_cast<const Tarn_Control*>(w->Borders[i]->TopEdge),
                                         static_cast<const Tarn_Control*>(w->Borders[i]->LeftEdge),
                                         static_cast<const Tarn_Control*>(w->Borders[i]->RightEdge),
                                         static_cast<const Tarn_Control*>(w->Borders[i]->BottomEdge)})
            covers.push_back(box("border " + std::to_string(i), edge));
    for (const Box& c : covers)
        for (const Box& p : parts) {
            // A zero-width part could never overlap anything, so the test fails here instead of
            // passing trivially.
            ASSERT_GT(p.width, 0) << p.name;
            // Half-open rectangle test: boxes that only touch, such as x 10 width 5 against x 15,
            // do not overlap.
            const bool overlap =
                c.x < p.x + p.width && p.x < c.x + c.width && c.y < p.y + p.height && p.y < c.y + c.height;
            EXPECT_FALSE(overlap) << c.name << " (" << c.x << ", " << c.y << ", " << c.width << " x " << c.height
                                  << ") covers " << p.name << " (" << p.x << ", " << p.y << ", " << p.width << " x "
                                  << p.height << ")";
        }
}

TEST_F(MarketTest, TheWindowFrame) {
    Tarn_MarketWindow* w = OpenWithOffers();
    ASSERT_TRUE(w);
    // Announcing a sword makes three kinds, so the window is drawn with more rows than the opening
    // pass lists.
    Server.Send(Server::Market{Server::MarketUpdate::OfferAdded, {}, kSword});
    ASSERT_TRUE(RunUntil([w] { return w->Model.Kinds.size() == 3; }));
    w->SelectCategory(7);  // "Others": the rat tails
    Mouse(Input::kMouseMove, 5, 470);
    Pass();
    // The screen is cleared and the world drawn beneath the windows before everything else is
    // drawn, so the crop is made from a complete frame.
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    // The frame only: the game screen around it shows the clock.
    const Tarn_Control* frame = w->Frame;
    // Crops the screen to the frame's rectangle and compares it with the stored market-window
    // image.
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), static_cast<int>(frame->X()),
                                                   static_cast<int>(frame->Y()), frame->Width(), frame->Height()),
                                      "market-window", "market"));
}

}  // namespace
