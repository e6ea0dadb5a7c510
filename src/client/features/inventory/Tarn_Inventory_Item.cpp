/*
 * One inventory stack on the panel's grid, with a highlight under it, a hover name label and a
 * right-button info box as children it deletes itself. Follow places the stack from its entry's
 * column and row and rebuilds the name label when the amount changes. HandleMouse drives the
 * hover, the info box and, on a left press, a double-press use or equip followed by a drag from
 * the grid. Update hides what a modal window or a drag would leave showing, and Draw skips the
 * stack while it is on the pointer.
 */
#include "client/features/inventory/Tarn_Inventory_Item.h"

#include "assets/AssetAddresses.h"
#include "client/features/inventory/Tarn_Inventory_InfoBox.h"
#include "client/graphics/Graphics.h"
#include "client/hud/ItemDrag.h"
#include "client/net/Net.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/runtime/LoopState.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "protocol/inventory_messages.h"

namespace inventory {

// ---- Highlight ----------------------------------------------------------------------------------

Tarn_Inventory_ItemHighlighting::Tarn_Inventory_ItemHighlighting(int cellsWide, int cellsHigh)
    : CellsWide(cellsWide), CellsHigh(cellsHigh) {
    // One cell's highlight picture, hidden until the stack is hovered.
    Sprite->SetBitmap(ui::RegistryPicture(assets::kInventoryHighlight), false);
    Sprite->Translucency = kTranslucency;
    Visible = 0;
}

void Tarn_Inventory_ItemHighlighting::Draw() {
    if (!Visible || !IsShown() || !Sprite->SBitmap) return;
    // A sprite stays where it last drew: the first cell, drawn last, keeps the control's place.
    const double x = Sprite->X, y = Sprite->Y;
    // Each cell of the stack's width and height gets a copy of the highlight, starting from the
    // last one.
    for (int r = CellsHigh - 1; r >= 0; --r)
        for (int c = CellsWide - 1; c >= 0; --c)
            Sprite->Draw(x + c * Tarn_Inventory_Item::kCellSize, y + r * Tarn_Inventory_Item::kCellSize);
}

// ---- Stack --------------------------------------------------------------------------------------

Tarn_Inventory_Item::Tarn_Inventory_Item(Tarn_Control* panel, const TInventoryEntry& entry)
    : ItemType(entry.ItemType), CellsWide(entry.Width), CellsHigh(entry.Height) {
    // The stack's picture comes from the item's inventory picture.
    SetParent(panel);
    Sprite->SetBitmap(InventoryPicture(ItemType), false);
    Highlight = new Tarn_Inventory_ItemHighlighting(CellsWide, CellsHigh);
    Highlight->SetParent(this);
    // The highlight lies under the picture: the stack goes back on top of its layer.
    SetLayer(Layer);
    Follow(entry);
}

Tarn_Inventory_Item::~Tarn_Inventory_Item() {
    delete InfoBox;
    delete NameLabel;
    delete Highlight;
}

void Tarn_Inventory_Item::Follow(const TInventoryEntry& entry) {
    // The position is the panel's origin plus the grid offset plus column or row times kCellSize.
    const double x = (Parent ? Parent->X() : 0) + kGridDx + entry.Column * kCellSize;
    const double y = (Parent ? Parent->Y() : 0) + kGridDy + entry.Row * kCellSize;
    // A move and a redraw happen only when the cell or the pixel position has changed.
    if (entry.Column != Column || entry.Row != Row || X() != x || Y() != y) {
        MoveTo(x, y);  // the highlight and the label go along
        Column = entry.Column;
        Row = entry.Row;
        RequestRedraw();
    }
    if (entry.Amount != Amount) {
        Amount = entry.Amount;
        // The label shows the amount: a new one for the new text.
        if (NameLabel) {
            // A label that was showing is made again at the current mouse position, with the new
            // amount.
            const bool shown = NameLabel->Visible != 0;
            delete NameLabel;
            NameLabel = nullptr;
            if (shown) SetHovered(true, Input::MouseX, Input::MouseY);
        }
    }
}

bool Tarn_Inventory_Item::Over(int x, int y) const {
    // With a picture, the hit test is the control's own; without one, it is the whole cell
    // rectangle.
    if (Sprite->SBitmap) return Contains(x, y);
    return x >= X() && x < X() + CellsWide * kCellSize && y >= Y() && y < Y() + CellsHigh * kCellSize;
}

bool Tarn_Inventory_Item::Dragged() const {
    const TItemDrag& drag = CurrentItemDrag();
    // Only a drag from the grid of this same item type hides the stack.
    return ItemDragActive() && drag.Source == TItemDragSource::Grid && drag.Item == ItemType;
}

void Tarn_Inventory_Item::SetHovered(bool hovered, int mouseX, int mouseY) {
    // The name label stays hidden while the info box is open.
    const bool labelShown = hovered && !InfoBox;
    if (hovered != Hovered) RequestRedraw();
    Hovered = hovered;
    Highlight->Visible = hovered ? 1 : 0;
    // The label is created on the first hover and kept after that.
    if (labelShown && !NameLabel) {
        NameLabel = new Tarn_Inventory_ItemName(Tarn_Inventory_ItemName::TextFor(ItemType, Amount), mouseX, mouseY);
        NameLabel->SetParent(this);
    }
    if (!NameLabel) return;
    if (labelShown && (NameLabel->X() != mouseX + Tarn_Inventory_ItemName::kOffsetX ||
                       NameLabel->Y() != mouseY + Tarn_Inventory_ItemName::kOffsetY)) {
        NameLabel->Place(mouseX, mouseY);
        RequestRedraw();
    }
    NameLabel->Visible = labelShown ? 1 : 0;
}

void Tarn_Inventory_Item::CloseInfoBox() {
    if (!InfoBox) return;
    delete InfoBox;
    InfoBox = nullptr;
    RequestRedraw();
}

void Tarn_Inventory_Item::LeftPress(int x, int y) {
    TInventoryEntry* entry = Inventory.Find(ItemType);
    if (!entry) return;
    // A second press within kItemDoublePressTicks sends a use request for a usable item, and
    // EquipThisItem is called for any item.
    if (LoopTick - entry->LastClickTick < kItemDoublePressTicks) {
        const Tarn_ItemData* data = Content::Item(ItemType);
        if (data && data->Category == kCategoryUsable)
            SendToServer(Protocol::Client::UseItem{static_cast<uint16_t>(ItemType)});
        EquipThisItem(ItemType);
    }
    // The time of the press is kept on the entry, not on the control.
    entry->LastClickTick = LoopTick;
    // The hover is cleared before the drag starts, so no label is left behind under the pointer.
    SetHovered(false, x, y);
    BeginItemDragAt(TItemDragSource::Grid, ItemType, 0, x, y);
}

bool Tarn_Inventory_Item::HandleMouse(const Input::TMouseEvent& event) {
    if (!IsActive()) return false;
    // While a stack is on the pointer the others ignore the mouse.
    if (ItemDragActive()) {
        if (Hovered) SetHovered(false, event.X, event.Y);
        return false;
    }
    const bool over = Over(event.X, event.Y);
    switch (event.Kind) {
        case Input::kMouseMove:
            SetHovered(over, event.X, event.Y);
            if (InfoBox) InfoBox->Place(event.X, event.Y);
            return false;
        case Input::kMouseDown:
            // A press over the stack is taken and does not reach controls beneath it.
            if (!over) return false;
            if (event.Button == Input::kLeftButton) {
                LeftPress(event.X, event.Y);
            } else {
                // Any button other than the left opens a new info box, replacing one that is
                // already open.
                CloseInfoBox();
                InfoBox = new Tarn_Inventory_InfoBox(ItemType, event.X, event.Y);
                InfoBox->SetParent(this);
                SetHovered(true, event.X, event.Y);
                RequestRedraw();
            }
            return true;
        case Input::kMouseUp:
            // A left release, or any release with no box open, passes through.
            if (event.Button == Input::kLeftButton || !InfoBox) return false;
            CloseInfoBox();
            SetHovered(over, event.X, event.Y);
            return true;
        default: return false;
    }
}

void Tarn_Inventory_Item::Update() {
    // The mouse reaches nothing under a modal window: a label left showing would stay over it.
    if (Hovered && (!IsActive() || ModalControl || ItemDragActive())) SetHovered(false, Input::MouseX, Input::MouseY);
    // An open info box closes under a modal window or once the stack is inactive.
    if (InfoBox && (!IsActive() || ModalControl)) CloseInfoBox();
}

void Tarn_Inventory_Item::Draw() {
    // While on the pointer, the stack is not drawn in its cell.
    if (Dragged()) return;
    Tarn_Control::Draw();
}

}  // namespace inventory
