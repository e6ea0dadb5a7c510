// Trade in the game against the scripted server: the request prompt and its answer, the window
// that 47 opens (one at a time, the second replacing the first without a word), the offers,
// agreements, abort and completion of 49, taking an item back with a right press on the own
// column, offering by releasing a stack over the view, and walking and Tab held while it is open.

#include "../inventory/InventoryFixture.h"
#include "client/chat/ChatArea.h"
#include "client/features/trade/Trade.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "support/GoldenImage.h"

using namespace trade;
using namespace inventorytest;
namespace C = Protocol::Client;

namespace {

using Protocol::ItemEntry;

// Fixture over the inventory screen test with the inventory and trade features, adding helpers to
// open a trade, push server updates, build offer and agreement messages, press the right button
// and read visible rows and the information bar.
class TradeWindowTest : public InventoryScreenTest {
protected:
    std::vector<const TClientModule*> Features() const override {
        return {&inventory::InventoryFeature, &trade::TradeFeature};
    }

protected:
    // A fatal ASSERT inside this helper returns only from Start, so a caller keeps running after a
    // failed start unless it checks for that itself.
    void Start(const std::string& partner = "Bruno") {
        Server.Send(Server::TradeRequestOrStart{Server::TradeOpening::Start, partner});
        ASSERT_TRUE(RunUntil([partner] { return TradeWindow && TradeWindow->PartnerName->Text == partner; }));
    }
    // Settle after sending, so the window already reflects the update when the caller checks it.
    void Update(const Server::TradeUpdate& m) {
        Server.Send(m);
        Settle();
    }
    // The partner's list comes first and the player's second, the same order as the arguments.
    static Server::TradeUpdate Offers(std::vector<ItemEntry> partner, std::vector<ItemEntry> own) {
        Server::TradeUpdate m;
        m.Kind = Server::TradeUpdateKind::Offers;
        m.PartnerItems = std::move(partner);
        m.OwnItems = std::move(own);
        return m;
    }
    // own picks the side; trading true shows that side as "Trading", false as "Agreed", e.g.
    // (true, false) sets the own status to "Agreed" and leaves the partner's at "Trading".
    static Server::TradeUpdate Agreement(bool own, bool trading) {
        Server::TradeUpdate m;
        m.Kind = Server::TradeUpdateKind::Agreement;
        m.OwnSide = own;
        m.Trading = trading;
        return m;
    }
    // A down and up of the other button at the same point make one right press; Settle lets the
    // press be handled before any check.
    void RightPress(int x, int y) {
        Mouse(Input::kMouseDown, x, y, Input::kOtherButton);
        Mouse(Input::kMouseUp, x, y, Input::kOtherButton);
        Settle();
    }
    // Only visible rows count, so hidden rows of a short or scrolled list never appear in the
    // result.
    static std::vector<int> Shown(const std::vector<Tarn_TradeItem*>& rows) {
        std::vector<int> items;
        for (const Tarn_TradeItem* row : rows)
            if (row->Visible) items.push_back(row->ItemType);
        return items;
    }
    // An empty string when no information bar exists, so comparisons need no null check.
    static std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : ""; }

    /// Three items from Bruno, seven of the player's own.
    static Server::TradeUpdate TenItems() {
        // Seven own items against five visible rows give the own scroll bar a maximum of 2, while
        // Bruno's three fit and leave the partner's at 0.
        return Offers({{kSword, 1}, {kGold, 1234567}, {kPotion, 3}},
                      {{kGold, 5}, {kRing, 1}, {kPotion, 1}, {kShirt, 1}, {kSword, 1}, {2, 1}, {3, 1}});
    }
};

}  // namespace

// Groups of three digits are counted from the right and joined by dots, e.g. 1234567 becomes
// "1.234.567"; values under 1000 have no dot.
TEST(TradeItemText, AmountsAreGroupedByThreeFromTheRight) {
    // amount      shown
    const std::pair<uint32_t, const char*> kCases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {2147483647, "2.147.483.647"},
    };
    for (auto [amount, text] : kCases) EXPECT_EQ(GroupedAmount(amount), text) << amount;
}

TEST_F(TradeWindowTest, ARequestAsksThePlayerAndTheAnswerNamesTheRequester) {
    // Received is cleared each round, so AllSent sees only the answer to this round's prompt.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        Server.Received.clear();
        Server.Send(Server::TradeRequestOrStart{Server::TradeOpening::Request, "Bruno"});
        ASSERT_TRUE(RunUntil([this] { return !Open<Tarn_PromptWindow>().empty(); }));
        Tarn_PromptWindow* prompt = Open<Tarn_PromptWindow>().back();
        EXPECT_EQ(prompt->CaptionLabel->Text, "Trade request");
        EXPECT_EQ(prompt->TextLines[0]->Text, "Bruno requests to trade with you.");
        EXPECT_EQ(prompt->TextLines[1]->Text, "Do you accept?");
        ClickOn(yes ? prompt->YesButton : prompt->NoButton);
        Settle();
        EXPECT_EQ(AllSent<C::TradeRequest>(),
                  (std::vector<C::TradeRequest>{
                      {yes ? C::TradeRequestMode::Accept : C::TradeRequestMode::Decline, "Bruno"}}));
        EXPECT_EQ(TradeWindow, nullptr) << "only the server opens the window";
    }
}

// Reason 15, outside 0 to 4, gets the same text as reason 4.
TEST_F(TradeWindowTest, RefusalsShowTheirTextsOnTheInformationBar) {
    // reason   text
    const std::pair<uint32_t, const char*> kCases[] = {
        {0, "[Warning] You already requested a trade"},
        {1, "[Warning] This player ignores you"},
        {2, "[Warning] You're not allowed to trade with this player"},
        {3, "[Warning] This player is currently trading with someone else"},
        {4, "[Warning] You can't trade with this player"},
        {15, "[Warning] You can't trade with this player"},
    };
    for (auto [reason, text] : kCases) {
        Server.Send(Server::TradeRequestRefused{reason});
        Settle();
        EXPECT_EQ(Bar(), text) << reason;
    }
}

TEST_F(TradeWindowTest, TheWindowShowsBothOffersAndTakesBackFromTheOwnColumnOnly) {
    Start();
    EXPECT_TRUE(TradeOpen);
    EXPECT_EQ(TradeWindow->PartnerName->Text, "Bruno");
    EXPECT_EQ(TradeWindow->OwnName->Text, "Annabel");
    // Sounds is cleared first, so exactly the one sound played by the offers update is checked.
    Sounds.clear();
    Update(TenItems());
    EXPECT_EQ(Sounds, std::vector<int>{4});
    EXPECT_EQ(Shown(TradeWindow->PartnerItems), (std::vector<int>{kSword, kGold, kPotion}));
    // At scroll position 0 only the first five of the seven own items are visible.
    EXPECT_EQ(Shown(TradeWindow->OwnItems), (std::vector<int>{kGold, kRing, kPotion, kShirt, kSword}));
    EXPECT_EQ(TradeWindow->OwnScrollBar->Max, 2);
    EXPECT_EQ(TradeWindow->PartnerScrollBar->Max, 0);
    EXPECT_EQ(TradeWindow->PartnerItems[1]->AmountLabel->Text, "x 1.234.567");

    // Position 2 shows own items 3 to 7, the last five of the list.
    TradeWindow->OwnScrollBar->SetPosition(2);
    EXPECT_EQ(Shown(TradeWindow->OwnItems), (std::vector<int>{kPotion, kShirt, kSword, 2, 3}));
    const int x = static_cast<int>(TradeWindow->X()), y = static_cast<int>(TradeWindow->Y());
    Server.Received.clear();
    // Rows start 50 pixels below the window's top and are 38 tall, so this press hits the third
    // visible row; at position 2 that is the own item at index 4, kSword, and it is the only press
    // of the three that sends TakeBack.
    RightPress(x + 300, y + 50 + 2 * 38 + 5);        // the third row shown: row 4
    RightPress(x + 40, y + 50 + 5);                  // Bruno's column
    RightPress(x + 300, y + 50 + 2 * 38 + 5 - 200);  // above the rows
    EXPECT_EQ(AllSent<C::TradeAction>(), (std::vector<C::TradeAction>{{C::TradeActionKind::TakeBack, kSword, 0}}));

    // A shorter own list puts the scroll bar back at position 0.
    Update(Offers({}, {{kRing, 1}}));
    EXPECT_EQ(TradeWindow->OwnScrollBar->Position, 0) << "back to the top";
    Server.Received.clear();
    // With one own item the second row slot is empty, so a press there sends nothing.
    RightPress(x + 300, y + 50 + 38 + 5);  // below the one row
    EXPECT_TRUE(AllSent<C::TradeAction>().empty());
    Update(Offers({}, {}));
    EXPECT_TRUE(Shown(TradeWindow->PartnerItems).empty());
    EXPECT_TRUE(Shown(TradeWindow->OwnItems).empty());
}

// Status texts follow only the server's agreement updates; the buttons send actions and change no
// status themselves.
TEST_F(TradeWindowTest, AgreementIsShownPerSideAsTheServerSaysAndTheButtonsSendTheirActions) {
    Start();
    Sounds.clear();
    Update(Agreement(true, false));
    EXPECT_EQ(TradeWindow->OwnStatus->Text, "Agreed");
    EXPECT_EQ(TradeWindow->PartnerStatus->Text, "Trading");
    EXPECT_EQ(Sounds, std::vector<int>{17});
    Update(Agreement(false, false));
    Update(Agreement(true, true));
    EXPECT_EQ(TradeWindow->OwnStatus->Text, "Trading");
    EXPECT_EQ(TradeWindow->PartnerStatus->Text, "Agreed");
    Server.Received.clear();
    // Received was cleared just before, so the Agree and Cancel actions checked below are the only
    // ones sent.
    ClickOn(TradeWindow->AgreeButton);
    Settle();
    EXPECT_EQ(TradeWindow->OwnStatus->Text, "Trading") << "the client never agrees by itself";
    // Cancel closes the window on the client at once and clears TradeOpen, without waiting for the
    // server.
    ClickOn(TradeWindow->CancelButton);
    Settle();
    EXPECT_EQ(TradeWindow, nullptr);
    EXPECT_FALSE(TradeOpen);
    EXPECT_EQ(AllSent<C::TradeAction>(),
              (std::vector<C::TradeAction>{{C::TradeActionKind::Agree, 0, 0}, {C::TradeActionKind::Cancel, 0, 0}}));
}

TEST_F(TradeWindowTest, AbortAndCompletionCloseTheWindowWithTheirWords) {
    Start();
    Sounds.clear();
    // Sounds is cleared beforehand, so only the sound played by the abort is counted.
    Update(Server::TradeUpdate{Server::TradeUpdateKind::Aborted, {}, {}, false, false});
    EXPECT_EQ(TradeWindow, nullptr);
    EXPECT_EQ(Bar(), "[Warning] The trade has been aborted");
    EXPECT_EQ(Sounds, std::vector<int>{3});
    Start();
    Server.Received.clear();
    // Completion closes the window and opens exactly one notice window, and sends nothing to the
    // server.
    Update(Server::TradeUpdate{Server::TradeUpdateKind::Completed, {}, {}, false, false});
    EXPECT_EQ(TradeWindow, nullptr);
    ASSERT_EQ(Open<Tarn_NoticeWindow>().size(), 1u);
    EXPECT_TRUE(Server.Received.empty()) << "closing sends nothing";
    // With no trade window open, a further abort adds no notice and changes nothing.
    Update(Server::TradeUpdate{Server::TradeUpdateKind::Aborted, {}, {}, false, false});
    EXPECT_EQ(Open<Tarn_NoticeWindow>().size(), 1u) << "no window: 49 does nothing";
}

TEST_F(TradeWindowTest, ASecondStartReplacesTheWindowWithoutAWordAndTheFirstLeavesThePointer) {
    Start("Bruno");
    Server.Received.clear();
    // The second start replaces the first window, and removing the first must leave the new
    // window's pointer and TradeOpen set.
    Start("Cara");
    EXPECT_TRUE(TradeOpen) << "the first one's going does not clear the second's pointer";
    EXPECT_EQ(Open<Tarn_TradeWindow>().size(), 1u);
    EXPECT_EQ(OpenGameWindowCount(), 1);
    EXPECT_TRUE(Server.Received.empty());
}

TEST_F(TradeWindowTest, AStackReleasedOverTheViewIsOfferedAndTheWindowHoldsWalkingAndTab) {
    Start();
    // While the trade window is open, input is not free and the game window blocks Tab.
    EXPECT_FALSE(InputIsFree());
    EXPECT_TRUE(GameWindowBlocksTab());
    // Releasing gold over the view opens an amount window asking to trade, and confirming "20"
    // offers 20; the sword is then offered with amount 1, and the test confirms no amount window
    // for it.
    DragFromGrid(kGold, 300, 200);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text2Label->Text, "would you like to trade?");
    Confirm(w, "20");
    DragFromGrid(kSword, 300, 200);
    EXPECT_EQ(AllSent<C::TradeAction>(), (std::vector<C::TradeAction>{{C::TradeActionKind::Offer, kGold, 20},
                                                                      {C::TradeActionKind::Offer, kSword, 1}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty()) << "nothing lands on the map";
    // A lost connection also closes the trade window.
    Server.Send(Server::LostConnection{});
    Settle();
    EXPECT_EQ(TradeWindow, nullptr);
}

TEST_F(TradeWindowTest, TheWindowAsAPlayerSeesIt) {
    Start();
    Update(TenItems());
    TradeWindow->OwnScrollBar->SetPosition(2);
    Update(Agreement(true, false));
    Redraw();
    // Compares the top 640 x 309 pixels of the screen after ten offered items, own scroll position
    // 2 and an own agreement.
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 0, 0, 640, 309), "trade-window", "world"));
}
