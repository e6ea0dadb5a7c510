#pragma once
// One item hotkey slot of the game screen: the item's picture, its name while the pointer is over
// it and the amount held; a left press uses or equips the item, a right press clears the slot.

#include "client/ui/Tarn_Control.h"
#include "protocol/content_widths.h"

class Tarn_Label;
class Tarn_TextLabel;

namespace hotkeys {

class Tarn_HotkeyUsable : public Tarn_Control {
public:
    /// The slot's place: picture, name and amount are laid out from it.
    Tarn_HotkeyUsable(double x, double y, int slot);
    ~Tarn_HotkeyUsable() override;

    /// Shows the item (kNoneItem, or an id the content does not know: the empty slot); with send
    /// the server keeps the assignment (client 57).
    void SetItem(int itemType, bool send);
    /// The amount held, shown for usable items, and for others only when none is held nor worn.
    void RefreshAmount();
    /// Uses a usable item (client 25) or puts the item on (its paperdoll slot emptied first).
    void Use();
    bool HandleMouse(const Input::TMouseEvent& event) override;

    /// The 44 x 44 pixels a released stack is assigned over.
    bool Covers(int x, int y) const;

    int ItemType = Protocol::kNoneItem;
    int Amount = 0;
    int Slot = 0;
    Tarn_Label* Picture = nullptr;
    Tarn_TextLabel* NameLabel = nullptr;
    Tarn_TextLabel* AmountLabel = nullptr;

    static constexpr int kFont = 13;
    static constexpr int kSize = 44;

private:
    bool PointerOver(int x, int y) const;
    double Left, Top;
};

/// Categories a hotkey takes: armour, weapons and what is worn, and usable items.
bool HotkeyTakes(int category);
/// The paperdoll slot a hotkey's item of the category goes to, emptied first; -1 for none (usable
/// items).
int HotkeySlotFor(int category);

}  // namespace hotkeys
