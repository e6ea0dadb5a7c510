/*
 * Keeps one Tarn_Inventory_Item per placed inventory entry on the game screen's inventory panel,
 * along with the weight label. Stacks pairs each control it creates with a kill check, so a
 * control the game screen already deleted along with its children is noticed and never deleted
 * twice. RefreshInventoryPanel runs on every InventoryChanged and when the panel is built: it
 * removes stale stacks, moves or updates the ones that remain, and creates the missing ones,
 * matching them by item type.
 */
#include "client/features/inventory/InventoryPanel.h"

#include <algorithm>
#include <vector>

#include "client/features/inventory/Tarn_Inventory_Item.h"
#include "client/graphics/Graphics.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/Player.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"

namespace inventory {

namespace {

// The x position the weight text is centred on.
constexpr int kWeightCentreX = 530;

struct TShownStack {
    Tarn_Inventory_Item* Control;
    Tarn_KillCheck* Check;
};
std::vector<TShownStack> Stacks;

void ForgetStacks(bool deleteThem) {
    for (TShownStack& s : Stacks) {
        // A control already killed by its parent is only let go, never deleted again.
        if (deleteThem && !s.Check->Killed) delete s.Control;
        ReleaseKillCheck(s.Check);
    }
    Stacks.clear();
}

/// The panel's weight text follows every change, centred on its column.
void ShowWeight() {
    Tarn_TextLabel* label = GameScreen.WeightLabel;
    if (!label) return;
    label->Text = Inventory.WeightText();
    label->MoveTo(kWeightCentreX - Fonts.TextWidth(label->Font, label->Text) / 2, label->Y());
}

void ShowStacks() {
    Tarn_Control* panel = GameScreen.InventoryPanel;
    // Stacks gone from the list (or from the grid), and any the game screen's end deleted.
    std::erase_if(Stacks, [](TShownStack& s) {
        // A stack stays only if its control is alive and an entry of its type still exists and is
        // placed on the grid.
        const TInventoryEntry* entry = s.Check->Killed ? nullptr : Inventory.Find(s.Control->ItemType);
        if (entry && entry->Placed()) return false;
        if (!s.Check->Killed) {
            delete s.Control;
            RequestRedraw();
        }
        ReleaseKillCheck(s.Check);
        return true;
    });
    // Without a panel, stale stacks are still removed but no new ones are made.
    if (!panel) return;
    for (const TInventoryEntry& entry : Inventory.Entries()) {
        if (!entry.Placed()) continue;
        // Stacks are matched by item type, so each type gets at most one control.
        auto shown = std::find_if(Stacks.begin(), Stacks.end(),
                                  [&](const TShownStack& s) { return s.Control->ItemType == entry.ItemType; });
        if (shown != Stacks.end()) {
            shown->Control->Follow(entry);
            continue;
        }
        auto* stack = new Tarn_Inventory_Item(panel, entry);
        Stacks.push_back({stack, stack->Reference()});
        RequestRedraw();
    }
}

}  // namespace

void RefreshInventoryPanel() {
    ShowWeight();
    ShowStacks();
}

void RegisterInventoryPanel() {
    InventoryChanged.Subscribe(RefreshInventoryPanel);
    // The panel is built after the inventory may have been filled (tests build it late).
    RegisterGameScreenBuilder(TGameScreenStep::InventoryPanel, [](Tarn_Control*) { RefreshInventoryPanel(); });
}

// Reset deletes every control still alive and releases every kill check.
void ResetInventoryPanel() { ForgetStacks(true); }

}  // namespace inventory
