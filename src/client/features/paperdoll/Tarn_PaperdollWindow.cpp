#include "client/features/paperdoll/Tarn_PaperdollWindow.h"

#include <string_view>

#include "client/hud/ItemDrag.h"
#include "client/player/Equipment.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TSprite.h"
#include "protocol/inventory_messages.h"

namespace paperdoll {

Tarn_PaperdollWindow* PaperdollWindow = nullptr;

namespace {

constexpr int kCellSize = kInventoryCellSize;
constexpr int kInformationTicks = 160;
constexpr std::string_view kItemPrefix = "[Item] ";
/// The chat tab's close mark (normal, hover) serves as the window's close button.
constexpr TCutRect kCloseMark{172, 32, 183, 43}, kCloseMarkHover{183, 32, 194, 43};

/// The hover text goes to the bar only when it holds nothing else: an item's name never hides
/// a warning or a confirmation.
void ShowItemName(const Tarn_ItemData& item) {
    if (InformationBar && InformationBar->TextLabel->Text.rfind("[Item]", 0) != 0) return;
    ShowInformation(std::string(kItemPrefix) + std::string(item.Name), kInformationTicks);
}

}  // namespace

// ---- Slot item ----------------------------------------------------------------------------------

Tarn_Paperdoll_Item::Tarn_Paperdoll_Item(Tarn_PaperdollWindow* window, int slot, int item)
    : Window(window), Slot(slot) {
    SetParent(window);
    SetItem(item);
}

void Tarn_Paperdoll_Item::SetItem(int item) {
    const Tarn_ItemData* data = item != Protocol::kNoneItem ? Content::Item(item) : nullptr;
    ItemType = data ? item : Protocol::kNoneItem;
    TSpriteBitmap* picture = data ? InventoryPicture(item) : nullptr;
    Sprite->SetBitmap(picture, false);
    if (!picture) {
        // The item's cells: a worn item without a picture can still be taken off.
        Sprite->Width = static_cast<int16_t>(data ? kCellSize * data->Width : 0);
        Sprite->Height = static_cast<int16_t>(data ? kCellSize * data->Height : 0);
    }
    // Centred on the rectangle: its centre minus half a cell per cell of the item's size.
    const auto& r = Tarn_PaperdollWindow::kSlotRects[static_cast<size_t>(Slot)];
    MoveTo(Window->X() + (r[0] + r[2] + 1) / 2 - Sprite->Width / 2,
           Window->Y() + (r[1] + r[3] + 1) / 2 - Sprite->Height / 2);
    Pressed = false;
    RequestRedraw();
}

bool Tarn_Paperdoll_Item::OverPicture(double x, double y) const {
    return ItemType != Protocol::kNoneItem && Contains(x, y);
}

bool Tarn_Paperdoll_Item::HandleMouse(const Input::TMouseEvent& event) {
    if (!IsActive()) return false;
    if (event.Kind == Input::kMouseUp) {
        Pressed = false;
        return false;
    }
    if (event.Kind == Input::kMouseMove && Pressed) {
        // The item follows the mouse once it moves with the button held; the drag's release
        // over the grid takes it off.
        Pressed = false;
        BeginItemDrag(TItemDragSource::Paperdoll, ItemType, Slot);
        return false;
    }
    if (!OverPicture(event.X, event.Y)) return false;
    if (!Window->Own) return event.Kind == Input::kMouseDown;
    if (event.Kind == Input::kMouseMove) {
        ShowItemName(*Content::Item(ItemType));
        return false;
    }
    if (event.Kind != Input::kMouseDown) return false;
    if (event.Button == Input::kOtherButton) {
        TakeOff(ItemType, Slot);
    } else if (event.Button == Input::kLeftButton) {
        if (LoopTick - LastClickTick < kItemDoublePressTicks) {
            LastClickTick = -100;  // a third press starts a new double click
            TakeOff(ItemType, Slot);
        } else {
            LastClickTick = LoopTick;
            Pressed = true;
        }
    }
    return true;
}

bool Tarn_Paperdoll_Item::OnPointer() const {
    if (!Window->Own || !ItemDragActive()) return false;
    const TItemDrag& drag = CurrentItemDrag();
    return drag.Source == TItemDragSource::Paperdoll && drag.Slot == Slot;
}

void Tarn_Paperdoll_Item::Draw() {
    // While on the pointer the item is drawn there, not in its slot.
    if (ItemType == Protocol::kNoneItem || !Sprite->SBitmap || OnPointer()) return;
    Tarn_Control::Draw();
}

// ---- Window -------------------------------------------------------------------------------------

Tarn_PaperdollWindow::Tarn_PaperdollWindow(const TPaperdollView& view, bool own)
    : Tarn_Window(ui::RegistryPicture(view.Female ? assets::kPaperdollFemale : assets::kPaperdollMale), 0, 0),
      Own(own),
      Name(view.Name) {
    // Without its picture the window still needs its size: the items, labels and close mark sit
    // on it and a press on it must not reach the world.
    if (!Sprite->SBitmap) {
        Sprite->Width = assets::kPaperdollWidth;
        Sprite->Height = assets::kPaperdollHeight;
    }
    Confined = true;
    Draggable = true;
    // Centred across the view, below the point bars along its top edge.
    MoveTo((kViewWidth - Width()) / 2, kTop);
    SetLayer(kLayer);
    for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot)
        Items[static_cast<size_t>(slot)] = new Tarn_Paperdoll_Item(this, slot, view.Slots[static_cast<size_t>(slot)]);
    for (size_t i = 0; i < Labels.size(); ++i) {
        auto* label =
            new Tarn_TextLabel(X() + assets::kPaperdollLabelX,
                               Y() + assets::kPaperdollLabelY + assets::kPaperdollLabelSpacing * static_cast<int>(i), 0,
                               i == 0 ? view.Name : view.Texts[i - 1], kColourWhite, 0);
        label->MaxWidth = kLabelWidth;
        label->SetParent(this);
        Labels[i] = label;
    }
    CloseButton = MakeCutButton(assets::kChatTabs, kCloseMark, kCloseMarkHover, X() + assets::kPaperdollCloseX,
                                Y() + assets::kPaperdollCloseY, [this](Tarn_Button*) { delete this; });
    CloseButton->SetParent(this);
    RequestRedraw();
}

Tarn_PaperdollWindow::~Tarn_PaperdollWindow() {
    if (PaperdollWindow == this) PaperdollWindow = nullptr;
    for (Tarn_Paperdoll_Item* item : Items) delete item;
    for (Tarn_TextLabel* label : Labels) delete label;
    delete CloseButton;
    RequestRedraw();
}

bool Tarn_PaperdollWindow::HandleMouse(const Input::TMouseEvent& event) {
    Drag(event);
    return event.Kind == Input::kMouseDown && IsActive() && Contains(event.X, event.Y) &&
           !IsOverChild(event.X, event.Y);
}

void Tarn_PaperdollWindow::SetTexts(const std::array<std::string, 7>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) Labels[i + 1]->Text = texts[i];
    RequestRedraw();
}

void Tarn_PaperdollWindow::SetSlot(int slot, int item) {
    if (slot < 0 || slot >= Protocol::kPaperdollSlotCount) return;
    Items[static_cast<size_t>(slot)]->SetItem(item);
}

bool Tarn_PaperdollWindow::Covers(double x, double y) const { return IsActive() && Contains(x, y); }

}  // namespace paperdoll
