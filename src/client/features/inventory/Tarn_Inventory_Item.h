#pragma once
// The inventory panel's stacks: one control per placed entry, drawn with the item's large
// picture, with its name label while hovered, its cells highlighted, the information box while
// the right button is held on it, and the left press that starts its drag (a double press uses
// or equips it first).

#include <cstdint>

#include "client/hud/ItemDrag.h"
#include "client/ui/Tarn_Control.h"

class TSpriteBitmap;
struct TInventoryEntry;

/// The item's large picture (inventory grid, paperdoll, hotkeys, the pointer), or nullptr.

namespace inventory {

class Tarn_Inventory_InfoBox;
class Tarn_Inventory_ItemName;

/// The translucent cells under a hovered stack. Type TARN_NONE.
class Tarn_Inventory_ItemHighlighting : public Tarn_Control {
public:
    static constexpr uint8_t kTranslucency = 110;
    Tarn_Inventory_ItemHighlighting(int cellsWide, int cellsHigh);
    void Draw() override;

    int CellsWide, CellsHigh;
};

class Tarn_Inventory_Item : public Tarn_Control {
public:
    static constexpr int kCellSize = kInventoryCellSize;
    /// The picture of the stack at (column, row) stands this far from the panel's corner.
    static constexpr int kGridDx = kInventoryGridDx, kGridDy = kInventoryGridDy;

    /// A stack of the panel; it follows entry through Show(entry).
    Tarn_Inventory_Item(Tarn_Control* panel, const TInventoryEntry& entry);
    ~Tarn_Inventory_Item() override;

    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override;
    void Update() override;

    /// Takes the entry's cell and amount.
    void Follow(const TInventoryEntry& entry);
    /// Over the picture (over the stack's cells when the item has none).
    bool Over(int x, int y) const;
    /// This stack is the one on the pointer.
    bool Dragged() const;

    int Column = 0, Row = 0;
    int ItemType = 0;
    int32_t Amount = 0;
    bool Hovered = false;
    int CellsWide = 0, CellsHigh = 0;
    Tarn_Inventory_ItemName* NameLabel = nullptr;
    Tarn_Inventory_ItemHighlighting* Highlight = nullptr;
    Tarn_Inventory_InfoBox* InfoBox = nullptr;

private:
    void SetHovered(bool hovered, int mouseX, int mouseY);
    void CloseInfoBox();
    void LeftPress(int x, int y);
};

}  // namespace inventory
