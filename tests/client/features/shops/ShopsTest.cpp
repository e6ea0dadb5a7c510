// A shop's NPC window against the scripted server: the main menu follows what the player holds,
// the lists ask how many (buying starts at 1 and stops at 20, selling stops at the amount held),
// crafting names every ingredient when one is missing, and the results change the inventory only
// when both halves can stand.

#include <algorithm>
#include <functional>
#include "../inventory/InventoryFixture.h"

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/shops/Shops.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "support/GoldenImage.h"

using namespace ingametest;
using namespace inventorytest;

namespace {

// The NPC reference that the sent buy, sell and craft messages must echo back.
constexpr uint32_t kReference = 321;
constexpr int kRatTail = 57, kFur = 59, kLeatherArmourFemale = 17, kShortSword = 12;

// Builds a shop opening message with a given buying list (what the shop accepts). The selling list
// and the recipes stay fixed.
Server::NPCWindowOpens Shop(std::vector<Server::NPCWindowOpens::ShopItem> buying) {
    Server::NPCWindowOpens m;
    m.Kind = Server::NPCWindowKind::Shop;
    m.NPCReference = kReference;
    m.Name = "General Store";
    // The buy list later shows only the first two entries, so the unknown item is left out.
    m.Selling = {{kPotion, 10}, {kSword, 25}, {714 + 1, 5}};  // the last is no item the client knows
    m.Buying = std::move(buying);
    // The leather armour needs 2 fur, 1 wooden sword and 3 rings. The short sword needs only 1
    // wooden sword.
    m.Craftable = {{kLeatherArmourFemale, {{kFur, 2}, {kSword, 1}, {kRing, 3}}}, {kShortSword, {{kSword, 1}}}};
    return m;
}

class ShopsTest : public InventoryScreenTest {
protected:
    std::vector<const TClientModule*> Features() const override {
        return {&inventory::InventoryFeature, &shops::ShopsFeature};
    }
    // Sends the opening message and runs until the global window exists. Returns that window, or
    // nullptr after a recorded failure if it never appears.
    Tarn_NPC_InteractionWindow* Open(std::vector<Server::NPCWindowOpens::ShopItem> buying) {
        Server.Send(Shop(std::move(buying)));
        EXPECT_TRUE(RunUntil([] { return NPC_InteractionWindow != nullptr; }));
        return NPC_InteractionWindow;
    }
    // Each big menu entry as "Line1 / Line2", in list order, for comparison with expected menus.
    static std::vector<std::string> Lines(const Tarn_NPC_InteractionWindow* w) {
        std::vector<std::string> lines;
        for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
            auto* p = static_cast<Tarn_SymbolMenuPoint*>(n->Item);
            lines.push_back(p->Line1->Text + " / " + p->Line2->Text);
        }
        return lines;
    }
    // Clicks entry `entry` of the window's list and lets the client process the click.
    void Press(const Tarn_NPC_InteractionWindow* w, int entry) {
        ClickOn(w->Points->Items(entry));
        Pass();
    }
    /// The modal dialog open now (the amount window, a prompt, a box).
    template <typename T>
    static T* Modal() {
        // The modal control's parent, cast to T. It is nullptr when nothing is modal or the dialog
        // is of another type.
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
};

}  // namespace

TEST_F(ShopsTest, TheMainMenuOffersSellingOnlyForItemsHeld) {
    // buying list                         the menu's entries
    const std::pair<std::vector<Server::NPCWindowOpens::ShopItem>, std::vector<std::string>> cases[] = {
        {{{kRatTail, 2}, {kRing, 40}, {kPotion, 4}},
         {"Buy item(s) / 2 items in store", "Sell item(s) / 2 items accepted", "Craft item(s) / 2 items craftable"}},
        {{{kRatTail, 2}}, {"Buy item(s) / 2 items in store", "Craft item(s) / 2 items craftable"}},
    };
    for (const auto& [buying, lines] : cases) {
        Tarn_NPC_InteractionWindow* w = Open(buying);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->TitleLabel->Text, "General Store");
        EXPECT_EQ(Lines(w), lines);
        // The test deletes the window itself so the next case opens a fresh one.
        delete w;
    }
}

TEST_F(ShopsTest, BuyingAsksFromOneUpToTwentyAndSendsTheAmount) {
    // An empty buying list leaves no sell entry, so entry 0 is Buy.
    Tarn_NPC_InteractionWindow* w = Open({});
    ASSERT_TRUE(w);
    Press(w, 0);
    ASSERT_EQ(Lines(w), (std::vector<std::string>{"Small Heal Potion / 10 gold", "Wooden Sword / 25 gold"}));
    // Back appears only on a sub-list.
    EXPECT_TRUE(w->BackButton->Visible);
    Press(w, 0);
    auto* amount = Modal<Tarn_DropWindow>();
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->Text1Label->Text, "How many Small Heal Potion");
    EXPECT_EQ(amount->Text2Label->Text, "would you like to buy?");
    EXPECT_EQ(amount->MaxAmount, 20);
    EXPECT_EQ(amount->Edit->Text, "1");
    // OK caps the typed 30 at MaxAmount, so 20 is sent.
    amount->Edit->Text = "30";  // more than the window allows
    ClickOn(amount->OkButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::BuyFromShop) == 1; }));
    const auto sent = LastSent<Client::BuyFromShop>();
    EXPECT_EQ(sent.NPCReference, kReference);
    EXPECT_EQ(sent.Item, kPotion);
    EXPECT_EQ(sent.Amount, 20u);
    // Back rebuilds the main menu.
    ClickOn(w->BackButton);
    EXPECT_EQ(Lines(w).front(), "Buy item(s) / 2 items in store");
    EXPECT_FALSE(w->BackButton->Visible);
    delete w;
}

TEST_F(ShopsTest, TheSellListFollowsTheInventoryAfterASale) {
    // The rat tail is not held, so the sell list shows only the ring.
    Tarn_NPC_InteractionWindow* w = Open({{kRatTail, 2}, {kRing, 40}});
    ASSERT_TRUE(w);
    Press(w, 1);
    ASSERT_EQ(Lines(w), std::vector<std::string>{"Silver Ring / 40 gold"});
    Press(w, 0);
    auto* amount = Modal<Tarn_DropWindow>();
    ASSERT_TRUE(amount);
    // The amount window's ceiling is the 2 rings held. OK without editing sends 2.
    EXPECT_EQ(amount->MaxAmount, 2);
    ClickOn(amount->OkButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::SellToShop) == 1; }));
    EXPECT_EQ(LastSent<Client::SellToShop>().Amount, 2u);
    // Until the answer the list still shows the rings; 54 takes them and the list follows.
    EXPECT_EQ(w->Points->Count(), 1);
    // A sale result of 0 for 2 rings paying 80 gold takes the gold from 50 to 130 and the rings to
    // 0. The sell list then drops its only entry.
    Server.Send(Server::ShopSaleResult{0, kRing, 2, 80});
    ASSERT_TRUE(RunUntil([] { return Inventory.AmountOf(kGold) == 130; }));
    EXPECT_EQ(Inventory.AmountOf(kRing), 0);
    EXPECT_EQ(w->Points->Count(), 0);
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Information] You sold 2 Silver Ring");
    delete w;
}

TEST_F(ShopsTest, CraftingWithAnIngredientMissingListsThemAll) {
    Tarn_NPC_InteractionWindow* w = Open({});
    ASSERT_TRUE(w);
    // With no sell entry, Craft is entry 1 of the main menu.
    Press(w, 1);
    ASSERT_EQ(Lines(w),
              (std::vector<std::string>{"Leather Armor (f) / 3 ingredient(s)", "Short Sword / 1 ingredient(s)"}));
    Press(w, 0);
    // One ingredient is missing, so a large message box opens instead of the craft question.
    auto* box = Modal<Tarn_LargeMessageBox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->CaptionLabel->Text, "Ingredients for Leather Armor");
    std::vector<std::string> text;
    for (int i = 0; i < box->LineCount; ++i) text.push_back(box->TextLines[static_cast<size_t>(i)]->Text);
    // The box lists every ingredient with its amount, the held ones too, after a blank line.
    EXPECT_EQ(text, (std::vector<std::string>{"You don't have all ingredients.", "", "+ 2 Fox Fur", "+ 1 Wooden Sword",
                                              "+ 3 Silver Ring"}));
    ClickOn(box->CloseButton);
    // Every ingredient held: the question, and yes sends 33.
    Press(w, 1);
    auto* prompt = Modal<Tarn_PromptWindow>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->CaptionLabel->Text, "Craft Short Sword");
    ClickOn(prompt->YesButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::Craft) == 1; }));
    EXPECT_EQ(LastSent<Client::Craft>().Item, kShortSword);
    delete w;
}

TEST_F(ShopsTest, APurchaseIsAppliedWholeOrNotAtAll) {
    // result  cost  potions after  gold after  bar
    struct Case {
        uint8_t Result;
        uint32_t Amount, Cost;
        int64_t Potions, Gold;
        const char* Bar;
    };
    // The starting point is 1 potion and 50 gold. The first case adds 3 potions for 30 gold: 4 and
    // 20.
    const Case cases[] = {
        {0, 3, 30, 4, 20, "[Information] You bought 3 Small Heal Potion"},
        {0, 3, 60, 4, 20, nullptr},  // more gold than held: ignored whole
        {1, 3, 0, 4, 20, "[Warning] Not enough inventory space to buy the requested items"},
        {2, 3, 0, 4, 20, "[Warning] You don't have enough gold to buy the requested items"},
    };
    for (const Case& c : cases) {
        // The bar is cleared first so each check sees only the text of this case's message.
        if (InformationBar) InformationBar->TextLabel->Text.clear();
        Server.Send(Server::ShopPurchaseResult{c.Result, kPotion, c.Amount, c.Cost});
        Settle();
        EXPECT_EQ(Inventory.AmountOf(kPotion), c.Potions) << c.Cost;
        EXPECT_EQ(Inventory.AmountOf(kGold), c.Gold) << c.Cost;
        if (c.Bar) {
            EXPECT_EQ(InformationBar->TextLabel->Text, c.Bar);
        }
    }
}

TEST_F(ShopsTest, ASecondWindowOrAnotherKindIsIgnored) {
    Tarn_NPC_InteractionWindow* w = Open({});
    ASSERT_TRUE(w);
    // A second shop message while a window is open must not replace it or retitle it.
    Server::NPCWindowOpens other = Shop({});
    other.Name = "Another";
    Server.Send(other);
    Settle();
    EXPECT_EQ(NPC_InteractionWindow, w);
    EXPECT_EQ(w->TitleLabel->Text, "General Store");
    delete w;
    // After the shop window is gone, a guild master opening is not handled by these features, so
    // no window appears.
    Server::NPCWindowOpens guild;
    guild.Kind = Server::NPCWindowKind::GuildMaster;
    guild.Name = "Guild";
    Server.Send(guild);
    Settle();
    EXPECT_EQ(NPC_InteractionWindow, nullptr);
}

TEST_F(ShopsTest, CraftAndSaleResultsSayWhatHappened) {
    // message                                        the bar                                              chat line
    // sound 27
    struct Case {
        std::function<void()> Send;
        const char* Bar;
        const char* Line;
        bool Sound;
    };
    const Case cases[] = {
        {[this] {
             // A successful craft is the only case that writes a chat line and requests sound 27.
             Server.Send(Server::CraftResult{0, kShortSword});
         },
         "[Information] You crafted 1 Short Sword", "You crafted Short Sword", true},
        {[this] {
             Server.Send(Server::CraftResult{1, kShortSword});
         },
         "[Warning] Not enough inventory space to craft item", nullptr, false},
        {[this] {
             Server.Send(Server::CraftResult{2, kShortSword});
         },
         "[Warning] Failed to craft item", nullptr, false},
        {[this] {
             // An unlisted craft result shows the same warning as result 2.
             Server.Send(Server::CraftResult{9, kShortSword});
         },
         "[Warning] Failed to craft item", nullptr, false},
        {[this] {
             Server.Send(Server::ShopSaleResult{1, kRing, 1, 0});
         },
         "[Warning] Failed to sell item", nullptr, false},
        {[this] {
             // Selling 3 rings while 2 are held changes nothing and shows nothing.
             Server.Send(Server::ShopSaleResult{0, kRing, 3, 120});
         },
         nullptr, nullptr, false},  // 2 held
    };
    for (const Case& c : cases) {
        if (InformationBar) InformationBar->TextLabel->Text.clear();
        auto& lines = ChatArea.System->Lines;
        // The line count is taken before sending so a new system line can be detected.
        const int linesBefore = lines.Count();
        Sounds.clear();
        c.Send();
        Settle();
        const std::string bar = InformationBar ? InformationBar->TextLabel->Text : "";
        EXPECT_EQ(bar, c.Bar ? c.Bar : "");
        EXPECT_EQ(lines.Count(), linesBefore + (c.Line ? 1 : 0));
        if (c.Line) {
            EXPECT_EQ(lines.Items(lines.Count() - 1)->Text, c.Line);
        }
        // The sound is counted within this case only, since Sounds was cleared above.
        EXPECT_EQ(std::count(Sounds.begin(), Sounds.end(), 27), c.Sound ? 1 : 0);
    }
    // A sale of more than held changed nothing.
    EXPECT_EQ(Inventory.AmountOf(kRing), 2);
    EXPECT_EQ(Inventory.AmountOf(kGold), 50);
}

// ---- Golden frames ------------------------------------------------------------------------------

namespace {

// Fixture comparing the NPC window against stored reference images.
class ShopGoldenTest : public ShopsTest {
protected:
    /// The mouse away from the window, so no entry is under it.
    void PointAway() {
        // Moves the mouse to (600, 20), away from the window.
        Mouse(Input::kMouseMove, 600, 20);
        Pass();
    }
    /// The NPC window's frame with a margin.
    static golden::TImage Window() {
        // Crops the screen to the window's frame plus 4 pixels on every side, hence the width and
        // height grow by 8.
        const Tarn_Control* frame = NPC_InteractionWindow->Frame;
        return golden::Crop(golden::ScreenImage(), static_cast<int>(frame->X()) - 4, static_cast<int>(frame->Y()) - 4,
                            frame->Width() + 8, frame->Height() + 8);
    }
};

}  // namespace

TEST_F(ShopGoldenTest, TheMainMenu) {
    // The ring is held, so the main menu shows all three entries.
    Tarn_NPC_InteractionWindow* w = Open({{kRatTail, 2}, {kRing, 40}});
    ASSERT_TRUE(w);
    PointAway();
    Redraw();
    EXPECT_TRUE(golden::MatchesGolden(Window(), "shop-main-menu", "shops"));
    delete w;
}

TEST_F(ShopGoldenTest, TheCraftListWithAWomansArmour) {
    Tarn_NPC_InteractionWindow* w = Open({});
    ASSERT_TRUE(w);
    // Opens the craft list, including the woman's leather armour, before taking the image.
    Press(w, 1);
    PointAway();
    Redraw();
    EXPECT_TRUE(golden::MatchesGolden(Window(), "shop-craft-list", "shops"));
    delete w;
}
