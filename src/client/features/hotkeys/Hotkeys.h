#pragma once
// The six item hotkey slots: built with the game screen (slots 0..2 in view, 3..5 in the same
// places behind them while Alt is held), filled from the enter-game message, refreshed by the
// player's inventory and equipment, assigned by releasing a stack over them, used by a click and by
// F8..F10.

#include <array>

#include "client/runtime/Module.h"

namespace hotkeys {

class Tarn_HotkeyUsable;

/// The slots while the game screen exists, else nullptrs.
extern std::array<Tarn_HotkeyUsable*, 6> HotkeySlots;

/// Shows the second row (slots 3..5) instead of the first.
void ShowSecondRow(bool second);
/// Uses slot n - 1, n = 1..6 (F8..F10, with Alt held 4..6).
void UseItemHotkey(int n);

extern const TClientModule HotkeysFeature;

}  // namespace hotkeys
