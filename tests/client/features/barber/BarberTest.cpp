// The barber's window against the scripted server: it opens on 52 kind 3, its rows and the preview
// advance the choice and wrap, the price follows the character's level and look, and buying sends
// 63 only when the look changes and the gold held pays for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/features/barber/Barber.h"
#include "client/features/barber/Tarn_BarberWindow.h"
#include "client/features/inventory/InventoryFeature.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "protocol/inventory_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/world_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace ingametest;
using barber::Tarn_BarberWindow;

namespace {

// kReference is the NPC reference the opened window must keep as NPCValue; kGold names the gold
// entry in the entering inventory and in ItemTaken.
constexpr uint32_t kReference = 654;
constexpr int kGold = 0;

class BarberTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override {
        return {&inventory::InventoryFeature, &barber::BarberFeature};
    }

    void SetUp() override {
        InGameTest::SetUp();
        Server::EnterGame enter = EnterStreet();
        // Level 12, hair style 4 (shown as 5), colour 2 (pink), skin 1.
        enter.Level = 12;
        // The character enters holding 610 gold, exactly the price of changing style, colour and
        // skin together, so one such purchase leaves nothing for the next attempt.
        enter.Inventory = {{kGold, 610, 1}};
        Enter(enter, false, {});
        if (HasFatalFailure()) return;
        Settle();
        Server.Received.clear();
    }
    // Sends the barber kind of NPC window message and waits for the feature to build the window;
    // the result is null if it never appears, which callers ASSERT.
    Tarn_BarberWindow* Open() {
        Server::NPCWindowOpens m;
        m.Kind = Server::NPCWindowKind::Barber;
        m.NPCReference = kReference;
        Server.Send(m);
        EXPECT_TRUE(RunUntil([] { return barber::BarberWindow() != nullptr; }));
        return barber::BarberWindow();
    }
    // Joins each menu point's two lines with " / " in list order, matching the expected row texts.
    static std::vector<std::string> Rows(const Tarn_BarberWindow* w) {
        std::vector<std::string> rows;
        for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
            auto* p = static_cast<Tarn_SymbolMenuPoint*>(n->Item);
            rows.push_back(p->Line1->Text + " / " + p->Line2->Text);
        }
        return rows;
    }
    /// Presses a row at its text, or the preview.
    void PressRow(const Tarn_BarberWindow* w, int row) {
        const Tarn_Interaction_MenuPoint* p = w->Points->Items(row);
        // 100 px right and 10 px down from a point's origin lands on its text; flushing the mouse
        // and settling lets one press be handled before the next.
        Click(static_cast<int>(p->X()) + 100, static_cast<int>(p->Y()) + 10);
        FlushMouse();
        Settle();
    }
    void PressPreview(const Tarn_BarberWindow* w) {
        // The offsets fall inside the preview area measured from the frame, where a press advances
        // the skin.
        Click(static_cast<int>(w->Frame->X()) + Tarn_BarberWindow::kPreviewLeft + 30,
              static_cast<int>(w->Frame->Y()) + Tarn_BarberWindow::kPreviewTop + 60);
        FlushMouse();
        Settle();
    }
    static std::string PriceText(const Tarn_BarberWindow* w) {
        return static_cast<Tarn_SymbolMenuPoint*>(w->Points->Items(Tarn_BarberWindow::kBuyRow))->Line2->Text;
    }
    template <typename T>
    static T* Modal() {
        // Yields the parent of the modal control cast to T, or null when nothing is modal or the
        // modal window is of another type.
        return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
    }
};

TEST_F(BarberTest, TheRowsShowTheCurrentLookAndNothingToPay) {
    Tarn_BarberWindow* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->NPCValue, kReference);
    // The model row shows the stored style plus one: PreviewLook.HairStyle is 3 and the row reads
    // "current: 4".
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"Change model / current: 4", "Change color / current: pink",
                                                 "Buy hair style / current: 0 gold"}));
    EXPECT_EQ(w->Preview->Appearance, &w->PreviewLook);
    EXPECT_EQ(w->PreviewLook.HairStyle, 3);
    // Buying at a price of 0 does nothing.
    PressRow(w, Tarn_BarberWindow::kBuyRow);
    EXPECT_EQ(Modal<Tarn_PromptWindow>(), nullptr);
    EXPECT_EQ(TopNotice(), nullptr);
    EXPECT_EQ(CountSent(ClientType::BarberPurchase), 0u);
    delete w;
}

TEST_F(BarberTest, ThePriceAddsWhatChangesAtTheCharactersLevel) {
    // presses: style row, colour row, preview (skin)   the price at level 12
    struct Case {
        int Style, Colour, Skin;
        const char* Price;
    };
    // Style wraps at 20, colour at 10 and skin at 6 (checked below), so {20, 10, 6} returns every
    // value to its start and costs 0. {19, 9, 5} lands one short of the start on each, at style 2,
    // colour 1 and skin 0, and still costs 200 + 100 + 310 = 610: the price depends on what
    // differs, not on how far.
    const Case cases[] = {
        {1, 0, 0, "current: 200 gold"},  {0, 1, 0, "current: 100 gold"}, {0, 0, 1, "current: 310 gold"},
        {2, 3, 4, "current: 610 gold"},  {20, 10, 6, "current: 0 gold"},  // every value round to its own
        {19, 9, 5, "current: 610 gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Price);
        Tarn_BarberWindow* w = Open();
        ASSERT_TRUE(w);
        for (int i = 0; i < c.Style; ++i) PressRow(w, Tarn_BarberWindow::kStyleRow);
        for (int i = 0; i < c.Colour; ++i) PressRow(w, Tarn_BarberWindow::kColourRow);
        for (int i = 0; i < c.Skin; ++i) PressPreview(w);
        EXPECT_EQ(PriceText(w), c.Price);
        EXPECT_EQ(w->Choice.HairStyle, (3 + c.Style) % 20);
        EXPECT_EQ(w->Choice.HairColour, (2 + c.Colour) % 10);
        EXPECT_EQ(w->Choice.Skin, (1 + c.Skin) % 6);
        // The preview follows the skin choice as it changes.
        EXPECT_EQ(w->PreviewLook.Skin, w->Choice.Skin);
        // Deleting and settling before the next case lets Open build a fresh window with the
        // choice back at the current look.
        delete w;
        Settle();
    }
}

TEST_F(BarberTest, BuyingAsksAndSendsTheChoiceOrSaysTheGoldIsShort) {
    Tarn_BarberWindow* w = Open();
    ASSERT_TRUE(w);
    PressRow(w, Tarn_BarberWindow::kStyleRow);
    PressRow(w, Tarn_BarberWindow::kColourRow);
    PressPreview(w);
    PressRow(w, Tarn_BarberWindow::kBuyRow);
    auto* prompt = Modal<Tarn_PromptWindow>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->CaptionLabel->Text, "Change hair style");
    EXPECT_EQ(prompt->TextLines[0]->Text, "Buy requested hair style for 610 gold?");
    ClickOn(prompt->YesButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::BarberPurchase) == 1; }));
    // The purchase carries the choice after one press each: style 3 + 1 = 4, colour 2 + 1 = 3,
    // skin 1 + 1 = 2.
    EXPECT_EQ(LastSent<Client::BarberPurchase>(), (Client::BarberPurchase{4, 3, 2}));
    // The server's answer: the gold goes (42) and the look is the choice (93); nothing left to pay.
    Server.Send(Server::ItemTaken{kGold, 610});
    Server::OwnLookChanged look;
    look.Look = CharacterState.Look;
    look.Look.HairStyle = 4;
    look.Look.HairColour = 3;
    look.Look.Skin = 2;
    Server.Send(look);
    // Once the new look arrives the choice equals it, so the price falls back to 0 and the model
    // row reads 4 + 1 = 5.
    ASSERT_TRUE(RunUntil([] { return CharacterState.Look.HairStyle == 4; }));
    EXPECT_EQ(PriceText(w), "current: 0 gold");
    EXPECT_EQ(Rows(w)[0], "Change model / current: 5");
    // Another colour with no gold left: the box, and nothing sent.
    PressRow(w, Tarn_BarberWindow::kColourRow);
    PressRow(w, Tarn_BarberWindow::kBuyRow);
    Tarn_NoticeWindow* notice = TopNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->CaptionLabel->Text, "Not enough gold");
    EXPECT_EQ(NoticeText(notice), "You don't have enough gold to buy\nthe requested hair style.");
    CloseNotice();
    Settle();
    // The count is still one: the refused purchase sent nothing.
    EXPECT_EQ(CountSent(ClientType::BarberPurchase), 1u);
    delete w;
}

TEST_F(BarberTest, TheWindowFrame) {
    Tarn_BarberWindow* w = Open();
    ASSERT_TRUE(w);
    PressRow(w, Tarn_BarberWindow::kStyleRow);
    PressRow(w, Tarn_BarberWindow::kColourRow);
    PressPreview(w);
    // The pointer is moved to (600, 20) and a pass runs before the screen is cleared, the world
    // drawn and then every control drawn on top.
    Mouse(Input::kMouseMove, 600, 20);
    Pass();
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    const Tarn_Control* frame = w->Frame;
    // The crop extends 4 px beyond each side of the frame, so x - 4, y - 4, width + 8 and height +
    // 8 take in the window's border.
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), static_cast<int>(frame->X()) - 4,
                                           static_cast<int>(frame->Y()) - 4, frame->Width() + 8, frame->Height() + 8),
                              "barber-window", "barber"));
    delete w;
}

}  // namespace
