/*
 * Builds the six item hotkey slots into the game screen, fills them from the character state on
 * entering the game, refreshes their amounts on every inventory and equipment change, and turns
 * Alt and F8..F10 into slot use. HotkeySlots is the table they all share: BuildSlots fills it, a
 * slot's destructor nulls its own entry, Forget clears it, and every walk skips null entries.
 * SecondRowShown records which row is in view, so ShowSecondRow acts only on a change of row.
 */
#include "client/features/hotkeys/Hotkeys.h"

#include <functional>

#include "client/features/hotkeys/Tarn_HotkeyUsable.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/input/Input.h"
#include "client/player/CharacterState.h"
#include "client/player/Player.h"
#include "client/player/PlayerEvents.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Control.h"
#include "content/Content.h"
#include "platform/platform.h"

namespace hotkeys {

// Null until BuildSlots runs, and again after Forget or once a slot is destroyed.
std::array<Tarn_HotkeyUsable*, 6> HotkeySlots{};

namespace {

// Only the y position steps: slot i sits at kSlotY + kSlotStep * (i % kRow), so slot 4 lands at
// 331 + 47 = 378, the same place as slot 1.
constexpr int kSlotX = 14, kSlotY = 331, kSlotStep = 47;
constexpr int kRow = 3;
// Index into CharacterState.Spells, checked by SpellOnF8.
constexpr size_t kF8SpellSlot = 7;  // F8 is the last spell key: with a spell there, it casts
// F8 and F9 are counted from F1: F1 + 7 is F8 and F1 + 8 is F9.
constexpr int kF8 = Platform::VK_F1 + 7, kF9 = Platform::VK_F1 + 8;

bool SecondRowShown = false;

void ForEachSlot(const std::function<void(Tarn_HotkeyUsable&)>& f) {
    for (Tarn_HotkeyUsable* slot : HotkeySlots)
        if (slot) f(*slot);
}

void BuildSlots(Tarn_Control* root) {
    for (int i = 0; i < static_cast<int>(HotkeySlots.size()); ++i) {
        auto* slot = new Tarn_HotkeyUsable(kSlotX, kSlotY + kSlotStep * (i % kRow), i);
        slot->SetParent(root);
        HotkeySlots[static_cast<size_t>(i)] = slot;
        // Only a slot in view takes a stack, and only the first under the point.
        JoinGameDropPlaces(slot, TDropTarget{[slot](int x, int y) { return slot->Covers(x, y); },
                                             [](int item) {
                                                 // A drop is accepted only for an id the content
                                                 // table knows whose category HotkeyTakes allows.
                                                 const Tarn_ItemData* data = Content::Item(item);
                                                 return data && HotkeyTakes(data->Category);
                                             },
                                             [slot](int item, int) { slot->SetItem(item, true); }, false});
    }
    // ShowSecondRow returns early when its argument equals the flag; setting the flag to true
    // first makes the call below hide slots 3..5 and show 0..2.
    SecondRowShown = true;  // so the next call lays the rows out
    ShowSecondRow(false);
}

bool SpellOnF8() {
    // A spell id of 0 or below is an empty spell slot, and an id the content does not know counts
    // as none.
    const int spell = CharacterState.Spells[kF8SpellSlot];
    return spell > 0 && Content::Spell(spell);
}

void HandleKey(const Input::TKeyEvent& event) {
    // Alt presses and releases both arrive here; anything other than a release counts as held.
    if (event.Key == Platform::VK_MENU) {
        // The second row only while nothing modal is up and neither the paperdoll nor the trade
        // window (the windows that block Tab) is open; a release always brings the first back.
        const bool held = event.Kind != Input::kKeyReleased;
        ShowSecondRow(held && !ModalControl && !GameWindowBlocksTab());
        return;
    }
    // Only presses act, and only while nothing else owns the input.
    if (event.Kind != Input::kKeyPressed || InputOwned()) return;
    // Alt shifts every key by one row of three: F9 with Alt gives n = 5, which is slot index 4.
    const int row = Input::IsHeld(Platform::VK_MENU) ? kRow : 0;
    // With a known spell in the F8 spell slot, F8 is left alone here.
    if (event.Key == kF8 && !SpellOnF8()) return UseItemHotkey(row + 1);
    if (event.Key == kF9) return UseItemHotkey(row + 2);
    if (event.Key == Platform::VK_F10) return UseItemHotkey(row + 3);
}

void Fill(const TCharacterState& state) {
    // Hotkeys[i] of the state goes to slot i; send is false because the assignment came from the
    // server.
    for (size_t i = 0; i < HotkeySlots.size(); ++i)
        if (HotkeySlots[i]) HotkeySlots[i]->SetItem(state.Hotkeys[i], false);
    // Whatever row was up before, entering the game starts on the first row.
    ShowSecondRow(false);
}

void Forget() {
    HotkeySlots.fill(nullptr);
    SecondRowShown = false;
}

}  // namespace

void ShowSecondRow(bool second) {
    if (second == SecondRowShown) return;
    SecondRowShown = second;
    for (size_t i = 0; i < HotkeySlots.size(); ++i)
        if (HotkeySlots[i]) HotkeySlots[i]->Visible = (i >= kRow) == second ? 1 : 0;
    RequestRedraw();
}

void UseItemHotkey(int n) {
    // Any n outside 1..6 is ignored.
    if (n < 1 || n > static_cast<int>(HotkeySlots.size())) return;
    if (Tarn_HotkeyUsable* slot = HotkeySlots[static_cast<size_t>(n - 1)]) slot->Use();
}

void RegisterHotkeys() {
    RegisterGameScreenBuilder(TGameScreenStep::Hotkeys, BuildSlots);
    GameEntered.Subscribe(Fill);
    // Only the amounts change here; the assigned items stay as they are.
    InventoryChanged.Subscribe([] { ForEachSlot([](Tarn_HotkeyUsable& s) { s.RefreshAmount(); }); });
    EquipmentChanged.Subscribe([](int) { ForEachSlot([](Tarn_HotkeyUsable& s) { s.RefreshAmount(); }); });
    GameScreenKeys.Subscribe(HandleKey);
}

// The module's name, its register step and its reset step.
const TClientModule HotkeysFeature{"hotkeys", RegisterHotkeys, Forget};

}  // namespace hotkeys
