// The inventory panel in the game: its stacks on their cells following every change, the name
// label and highlight of a hovered stack, the information box under the right button, the
// double press, the drag within the grid, and golden frames of what the player sees.

#include <string>
#include <vector>

#include "InventoryFixture.h"
#include "client/features/inventory/Tarn_Inventory_InfoBox.h"
#include "client/features/inventory/Tarn_Inventory_Item.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/WorldRenderer.h"
#include "protocol/inventory_messages.h"
#include "support/GoldenImage.h"

using namespace inventory;

using namespace inventorytest;
namespace C = Protocol::Client;

namespace {

class InventoryPanelTest : public InventoryScreenTest {
protected:
    static Tarn_Inventory_Item* Stack(int item) {
        for (Tarn_Inventory_Item* s : Open<Tarn_Inventory_Item>())
            if (s->ItemType == item) return s;
        return nullptr;
    }
    /// "item@column,row" for every stack on the panel, in creation order.
    static std::string Shown() {
        std::string shown;
        for (const Tarn_Inventory_Item* s : Open<Tarn_Inventory_Item>())
            shown += std::to_string(s->ItemType) + "@" + std::to_string(s->Column) + "," + std::to_string(s->Row) + " ";
        return shown;
    }
    void PointAt(int x, int y) {
        Mouse(Input::kMouseMove, x, y);
        Pass();
    }
    void PressAndRelease(int x, int y) {
        Mouse(Input::kMouseDown, x, y);
        Mouse(Input::kMouseUp, x, y);
        Pass();
    }
};

TEST_F(InventoryPanelTest, StacksStandOnTheirCellsAndFollowEveryChange) {
    EXPECT_EQ(Shown(), "0@0,0 1@3,0 45@5,0 132@6,0 ");
    const Tarn_Inventory_Item* sword = Stack(kSword);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->X(), kPanelX + 13 + 3 * 26);
    EXPECT_EQ(sword->Y(), kPanelY + 9);
    // Weights in tenths: the sword 15, the potion 2, the rings 1 each: 19, shown as 2.
    const Tarn_TextLabel* weight = GameScreen.WeightLabel;
    EXPECT_EQ(weight->Text, "2 / 80");
    EXPECT_EQ(weight->X(), 530 - Fonts.TextWidth(weight->Font, weight->Text) / 2);

    Server.Send(Server::DropHappened{kPotion, 1});
    Server.Send(Server::PickedUp{kShirt, 1});
    Server.Send(Server::ItemTaken{kGold, 50});
    Settle();
    // The shirt takes the first place its 2 x 3 fits, under the gold, which stays at 0.
    EXPECT_EQ(Shown(), "0@0,0 1@3,0 132@6,0 21@0,1 ");
    EXPECT_EQ(weight->Text, "4 / 80");

    // A stack that cannot lie where the server put it is held but not drawn.
    Inventory.Load({{kSword, 1, 4}, {kRing, 1, 4}}, 80);
    EXPECT_EQ(Shown(), "1@3,0 ");
    EXPECT_EQ(Inventory.AmountOf(kRing), 1);
}

TEST_F(InventoryPanelTest, AHoveredStackShowsItsNameAndCells) {
    struct Case {
        int Item;
        const char* Label;
    };
    const Case kCases[] = {{kSword, "Wooden Sword"}, {kRing, "Silver Ring x 2"}, {kGold, "Gold x 50"}};
    for (const Case& c : kCases) {
        Tarn_Inventory_Item* stack = Stack(c.Item);
        ASSERT_NE(stack, nullptr) << c.Label;
        const auto [x, y] = Middle(stack);
        PointAt(x, y);
        ASSERT_NE(stack->NameLabel, nullptr) << c.Label;
        EXPECT_TRUE(stack->NameLabel->Visible) << c.Label;
        EXPECT_EQ(stack->NameLabel->Lines, std::vector<std::string>{c.Label});
        EXPECT_EQ(stack->NameLabel->X(), x + 12) << c.Label;
        EXPECT_EQ(stack->NameLabel->Y(), y - 2) << c.Label;
        EXPECT_TRUE(stack->Highlight->Visible) << c.Label;
        PointAt(300, 200);
        EXPECT_FALSE(stack->NameLabel->Visible) << c.Label;
        EXPECT_FALSE(stack->Highlight->Visible) << c.Label;
    }
    // The label follows the amount.
    Tarn_Inventory_Item* rings = Stack(kRing);
    PointAt(Middle(rings).first, Middle(rings).second);
    Server.Send(Server::ItemGiven{kRing, 3});
    Settle();
    ASSERT_NE(rings->NameLabel, nullptr);
    EXPECT_EQ(rings->NameLabel->Lines, std::vector<std::string>{"Silver Ring x 5"});
}

TEST_F(InventoryPanelTest, TheRightButtonHoldsTheInformationBoxInPlaceOfTheLabel) {
    Tarn_Inventory_Item* sword = Stack(kSword);
    const auto [x, y] = Middle(sword);
    PointAt(x, y);
    Mouse(Input::kMouseDown, x, y, Input::kOtherButton);
    Pass();
    ASSERT_NE(sword->InfoBox, nullptr);
    EXPECT_EQ(sword->InfoBox->Lines.front(), "Wooden Sword");
    EXPECT_FALSE(sword->NameLabel->Visible);
    Mouse(Input::kMouseUp, x, y, Input::kOtherButton);
    Pass();
    EXPECT_EQ(sword->InfoBox, nullptr);
    EXPECT_TRUE(sword->NameLabel->Visible);
    EXPECT_TRUE(Server.Received.empty());
}

TEST_F(InventoryPanelTest, ADoublePressWithinFifteenTicksUsesOrEquips) {
    struct Case {
        int Item;
        int Gap;  ///< interface ticks between the two presses
        std::vector<C::UseItem> Used;
        std::vector<C::Equip> Equipped;
    };
    const Case kCases[] = {
        {kPotion, 3, {{kPotion}}, {}},
        {kRing, 14, {}, {{kRing, 0}}},
        {kSword, 1, {}, {{kSword, Protocol::kWeaponSlot}}},
        {kRing, 15, {}, {}},
        {kGold, 1, {}, {}},
    };
    for (const Case& c : kCases) {
        Server.Received.clear();
        const auto [x, y] = Middle(Stack(c.Item));
        PressAndRelease(x, y);
        for (int i = 1; i < c.Gap; ++i) Pass();
        PressAndRelease(x, y);
        Settle();
        EXPECT_EQ(AllSent<C::UseItem>(), c.Used) << c.Item << " after " << c.Gap;
        EXPECT_EQ(AllSent<C::Equip>(), c.Equipped) << c.Item << " after " << c.Gap;
        EXPECT_TRUE(AllSent<C::MoveInventoryItem>().empty()) << "released where it lay";
        // Far enough apart from the next case's first press.
        for (int i = 0; i < 16; ++i) Pass();
    }
}

TEST_F(InventoryPanelTest, ADraggedStackLandsOnTheNearestFreeCell) {
    struct Case {
        int Dx;      ///< pixels right of the middle of column 8
        int Sent;    ///< the cell position of 11, 0 for none
        int Sounds;  ///< of 21, released inside the grid
    };
    // 12 pixels are less than half a cell; 13 are half and go up; column 6 holds the rings.
    const Case kCases[] = {{0, 9, 1}, {12, 9, 1}, {13, 10, 1}, {-52, 0, 1}, {26 * 20, 0, 0}};
    for (const Case& c : kCases) {
        Server.Received.clear();
        Sounds.clear();
        const Tarn_Inventory_Item* sword = Stack(kSword);
        const auto [x, y] = Middle(sword);
        const int from = Inventory.Find(kSword)->Position();
        Mouse(Input::kMouseDown, x, y);
        Pass();
        ASSERT_TRUE(ItemDragActive());
        const auto [tx, ty] = CellPoint(8, 0, 1, 3);
        Mouse(Input::kMouseMove, tx + c.Dx, ty);
        Mouse(Input::kMouseUp, tx + c.Dx, ty);
        Settle();
        EXPECT_FALSE(ItemDragActive());
        const auto moves = AllSent<C::MoveInventoryItem>();
        if (c.Sent) {
            EXPECT_EQ(moves, (std::vector<C::MoveInventoryItem>{{kSword, static_cast<uint8_t>(c.Sent)}})) << c.Dx;
            EXPECT_EQ(Inventory.Find(kSword)->Position(), c.Sent) << c.Dx;
            EXPECT_EQ(Stack(kSword)->X(), kPanelX + 13 + 26 * (c.Sent - 1)) << c.Dx;
        } else {
            EXPECT_TRUE(moves.empty()) << c.Dx;
            EXPECT_EQ(Inventory.Find(kSword)->Position(), from) << c.Dx;
        }
        EXPECT_EQ(Sounds, (c.Sounds ? std::vector<int>{20, 21} : std::vector<int>{20})) << c.Dx;
        // Back to column 3 for the next case.
        if (Inventory.Move(kSword, 3, 0)) Pass();
        for (int i = 0; i < 16; ++i) Pass();
    }
}

TEST_F(InventoryPanelTest, WhileOneStackIsDraggedTheOthersIgnoreTheMouse) {
    const auto [x, y] = Middle(Stack(kSword));
    Mouse(Input::kMouseDown, x, y);
    Pass();
    const auto [rx, ry] = Middle(Stack(kRing));
    PointAt(rx, ry);
    EXPECT_FALSE(Stack(kRing)->Hovered);
    EXPECT_EQ(Stack(kRing)->NameLabel, nullptr);
    Mouse(Input::kMouseUp, 300, 400);
    Settle();
}

// ---- Golden frames ------------------------------------------------------------------------------

class InventoryGoldenTest : public InventoryPanelTest {
protected:
    std::vector<Server::EnterGame::InventoryEntry> Carried() const override {
        // Gold, the sword upright, the man's cloth shirt (2 x 3) and two rings.
        return {{kGold, 1250, 1}, {kSword, 1, 4}, {kShirt, 1, 5}, {kRing, 2, 8}};
    }
    /// The panels' strip below the view, the clock left out.
    static golden::TImage Panel() { return golden::Crop(golden::ScreenImage(), 100, 328, 460, 120); }
};

TEST_F(InventoryGoldenTest, ThePanelWithItsStacksAndWeight) {
    PointAt(300, 200);
    Redraw();
    EXPECT_TRUE(golden::MatchesGolden(Panel(), "inventory-panel", "inventory"));
}

TEST_F(InventoryGoldenTest, AHoveredStackWithItsLabelAndHighlight) {
    // A stack of several cells, drawn over a few frames: the highlight covers each cell once.
    const auto [x, y] = Middle(Stack(kShirt));
    PointAt(x, y);
    for (int i = 0; i < 3; ++i) Redraw();
    EXPECT_TRUE(golden::MatchesGolden(Panel(), "inventory-hovered", "inventory"));
}

TEST_F(InventoryGoldenTest, AStackInMidDrag) {
    const auto [x, y] = Middle(Stack(kShirt));
    Mouse(Input::kMouseDown, x, y);
    Pass();
    Mouse(Input::kMouseMove, x + 90, y - 150);
    Pass();
    Redraw();
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 100, 190, 460, 258), "inventory-drag", "inventory"));
    Mouse(Input::kMouseUp, x, y);
    Settle();
}

TEST_F(InventoryGoldenTest, TheJunkAmountWindow) {
    const auto [x, y] = Middle(GameScreen.JunkButton);
    DragFromGrid(kRing, x, y);
    ASSERT_NE(AmountWindow(), nullptr);
    Redraw();
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 150, 60, 340, 200), "inventory-junk", "inventory"));
    ClickOn(AmountWindow()->CancelButton);
    Settle();
    EXPECT_TRUE(AllSent<C::JunkItem>().empty());
}

}  // namespace
