#pragma once
// The spell panel: one icon for each filled slot of the player's sixteen spell slots (normal, and
// highlighted under the pointer), made on entering the game, following SpellSlotChanged and gone
// when the game is left. A left press on an icon drags it; released over an empty slot of the
// grid it moves there, locally and with client 35.

#include <array>
#include <utility>

#include "client/runtime/Module.h"
#include "client/ui/Tarn_Control.h"

class TSpriteBitmap;

namespace spells {

inline constexpr int kSlotCount = 16, kSlotColumns = 8;
/// Slot i's icon stands at panel + (kSlotLeft + (i mod 8) x kSlotStepX,
/// kSlotTop + (i div 8) x kSlotStepY).
inline constexpr int kSlotLeft = 105, kSlotTop = 11, kSlotStepX = 45, kSlotStepY = 52;

/// The screen position of slot i's icon.
std::pair<int, int> SlotPosition(int slot);
/// The slot an icon released at (x, y) goes to, or -1: the grid's cells of row 0 columns 0..6
/// and row 1 columns 0..7 (F8's slot takes no drop); a point left of or above the grid is in none.
int DropSlot(int x, int y);

class Tarn_SpellIcon : public Tarn_Control {
public:
    Tarn_SpellIcon(int slot, int spell, Tarn_Control* panel);
    ~Tarn_SpellIcon() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;

    const int Slot, Spell;
    bool Highlighted = false;
    bool Dragging = false;

private:
    void ShowLit(bool lit);
    /// Back to its slot's place after a drag.
    void Settle();

    TSpriteBitmap* Normal = nullptr;
    TSpriteBitmap* Lit = nullptr;
    int GrabX = 0, GrabY = 0;
};

/// The icons by slot, nullptr for an empty slot or outside the game.
extern std::array<Tarn_SpellIcon*, kSlotCount> SpellIcons;

void RegisterSpells();
void ResetSpells();
extern const TClientModule SpellsFeature;

}  // namespace spells
