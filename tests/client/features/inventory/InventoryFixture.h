#pragma once
// The player in the street with a few stacks, the inventory panel shown: gold, the wooden sword
// upright, a potion and two rings. Helpers aim at the grid's cells and find the amount window.

#include <string>
#include <utility>

#include "client/features/inventory/InventoryFeature.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/ItemDrag.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "support/InGameFixture.h"

namespace inventorytest {

using namespace ingametest;

inline constexpr int kGold = 0, kSword = 1, kPotion = 45, kShirt = 21, kRing = 132;

class InventoryScreenTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&inventory::InventoryFeature}; }

    virtual std::vector<Server::EnterGame::InventoryEntry> Carried() const {
        // 50 gold at cell 1, the sword upright at column 3, a potion at column 5, two rings.
        return {{kGold, 50, 1}, {kSword, 1, 4}, {kPotion, 1, 6}, {kRing, 2, 7}};
    }

    void SetUp() override {
        InGameTest::SetUp();
        Server::EnterGame enter = EnterStreet();
        enter.Inventory = Carried();
        enter.MaxWeight = 80;
        Enter(enter, false, {});
        if (HasFatalFailure()) return;
        Settle();
        ShowPanel(GameScreen.InventoryPanel);
        SoundRequested.Subscribe([this](int number) { Sounds.push_back(number); });
        Server.Received.clear();
    }

    /// The point that aims a width × height stack at a cell of the grid (its picture's middle).
    static std::pair<int, int> CellPoint(int column, int row, int width = 1, int height = 1) {
        return {kPanelX + 13 + 26 * column + 13 * width, kPanelY + 9 + 26 * row + 13 * height};
    }
    static std::pair<int, int> Middle(const Tarn_Control* c) {
        return {static_cast<int>(c->X()) + c->Width() / 2, static_cast<int>(c->Y()) + c->Height() / 2};
    }
    /// Takes a grid stack at its top left cell and lets go at (x, y) in the next pass.
    void DragFromGrid(int item, int x, int y) {
        const TInventoryEntry* e = Inventory.Find(item);
        ASSERT_NE(e, nullptr);
        const auto [px, py] = CellPoint(e->Column, e->Row);
        BeginItemDragAt(TItemDragSource::Grid, item, 0, px, py);
        ASSERT_TRUE(ItemDragActive());
        Mouse(Input::kMouseMove, x, y);
        Mouse(Input::kMouseUp, x, y);
        Settle();
    }
    template <typename W>
    static std::vector<W*> Open() {
        std::vector<W*> found;
        for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
            if (auto* w = dynamic_cast<W*>(n->Item)) found.push_back(w);
        return found;
    }
    static Tarn_DropWindow* AmountWindow() {
        const auto windows = Open<Tarn_DropWindow>();
        return windows.empty() ? nullptr : windows.back();
    }
    void Confirm(Tarn_DropWindow* w, const std::string& text) {
        w->Edit->Text = text;
        ClickOn(w->OkButton);
        Settle();
    }
    /// A frame drawn now: the world, then the controls.
    void Redraw() {
        Screen->Clear();
        DrawGameWorld();
        DrawAll();
    }

    std::vector<int> Sounds;
};

}  // namespace inventorytest
