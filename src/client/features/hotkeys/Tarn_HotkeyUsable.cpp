/*
 * One hotkey slot of the game screen: it holds an item id and shows a picture, a name label while
 * hovered and an amount label, all children laid out from the slot's Left and Top. SetItem looks
 * the id up in the content, may report the assignment to the server, then lays out the picture and
 * name; RefreshAmount works out the count from the inventory and the paperdoll; Use sends a use
 * request for a usable item or swaps the item onto its paperdoll slot. HotkeyTakes decides which
 * categories a slot accepts, and HotkeySlotFor decides which paperdoll slot each one goes to.
 */
#include "client/features/hotkeys/Tarn_HotkeyUsable.h"

#include <algorithm>
#include <string>

#include "client/features/hotkeys/Hotkeys.h"
#include "client/graphics/Graphics.h"
#include "client/hud/ItemDrag.h"
#include "client/net/Net.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "library/TPixelSurface.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "protocol/hotkey_messages.h"
#include "protocol/inventory_messages.h"
#include "rules/Equipment.h"

namespace hotkeys {

namespace {

// Transparency of the name label; the amount label is drawn with 0.
constexpr uint8_t kNameTransparency = 100;
// The paperdoll slot of categories 5 and 8; Use refuses to change it while the main character is
// attacking.
constexpr int kWeaponSlot = 8;

}  // namespace

// Accepted categories are 2, 3 and 5..16: category 4, anything below 2 and anything above 16 are
// refused.
bool HotkeyTakes(int category) { return category == 2 || category == 3 || (category >= 5 && category <= 16); }

// An unlisted category gives -1, and Use then does nothing for a non-usable item.
int HotkeySlotFor(int category) {
    switch (category) {
        case 2:
        case 3: return 13;  // armour
        case 5:
        case 8: return kWeaponSlot;
        case 6: return 7;    // hat
        case 7: return 6;    // boots
        case 9: return 2;    // bracelet
        case 10: return 0;   // ring
        case 12: return 14;  // gloves
        case 13: return 4;   // bracer
        case 14: return 12;  // belt
        case 15: return 10;  // charm
        case 16: return 11;  // necklace
        case 17: return 9;   // shield
        default: return -1;  // usable items
    }
}

Tarn_HotkeyUsable::Tarn_HotkeyUsable(double x, double y, int slot) : Slot(slot), Left(x), Top(y) {
    Sprite->X = x;
    Sprite->Y = y;
    Picture = new Tarn_Label(nullptr, x, y);
    Picture->SetParent(this);
    NameLabel = new Tarn_TextLabel(x, y + 2, kFont, "", kColourWhite, kNameTransparency);
    NameLabel->SetParent(this);
    NameLabel->Visible = 0;
    AmountLabel = new Tarn_TextLabel(x, y + 16, kFont, "0", kColourWhite, 0);
    AmountLabel->SetParent(this);
    // The slot starts empty, without a message to the server.
    SetItem(Protocol::kNoneItem, false);
}

Tarn_HotkeyUsable::~Tarn_HotkeyUsable() {
    // The game screen goes with its children: the feature's pointer must not outlive the slot.
    for (Tarn_HotkeyUsable*& slot : HotkeySlots)
        if (slot == this) slot = nullptr;
}

void Tarn_HotkeyUsable::SetItem(int itemType, bool send) {
    // An id the content does not know is stored as kNoneItem, so sending it clears the server's
    // assignment too.
    const Tarn_ItemData* data = itemType == Protocol::kNoneItem ? nullptr : Content::Item(itemType);
    ItemType = data ? itemType : Protocol::kNoneItem;
    // The message goes out before the empty check, so clearing a slot also reaches the server.
    if (send) {
        Protocol::Client::HotkeyAssignment m;
        m.Slot = static_cast<uint8_t>(Slot);
        m.Item = static_cast<uint16_t>(ItemType);
        SendToServer(m);
    }
    RequestRedraw();
    if (!data) {
        // An empty slot hides its picture, name and amount.
        AmountLabel->Visible = Picture->Visible = NameLabel->Visible = 0;
        return;
    }
    TSpriteBitmap* picture = InventoryPicture(ItemType);
    Picture->Sprite->SetBitmap(picture, false);
    // The picture is centred on x 22 for usable items and 24 for others, and on y 27: a 32 x 32
    // picture of a usable item lands at Left + 6, Top + 11.
    const int centre = data->Category == kCategoryUsable ? 22 : 24;
    const int w = picture ? picture->Width : 0, h = picture ? picture->Height : 0;
    Picture->MoveTo(Left + centre - w / 2, Top + 27 - h / 2);
    NameLabel->Text = data->Name;
    const int textWidth = Fonts.TextWidth(kFont, NameLabel->Text),
              textHeight = Fonts.TextHeight(kFont, NameLabel->Text);
    // The name is centred on Left + 22 and never placed left of x 0.
    NameLabel->MoveTo(std::max(Left + 22 - textWidth / 2, 0.0), Top + 22 - textHeight / 2);
    RefreshAmount();
    AmountLabel->Visible = Picture->Visible = 1;
}

void Tarn_HotkeyUsable::RefreshAmount() {
    const Tarn_ItemData* data = ItemType == Protocol::kNoneItem ? nullptr : Content::Item(ItemType);
    if (!data) return;
    // Held amounts above INT32_MAX are clamped to fit Amount.
    Amount = static_cast<int>(std::min<int64_t>(Inventory.AmountOf(ItemType), INT32_MAX));
    // A worn item is not missing: only its first slot counts, as the paperdoll shows it.
    const Tarn_EquipData* equip = Content::Equip(ItemType);
    int firstSlot = -1;
    // The first paperdoll slot whose rules accept the item's equip class; it stays -1 for items
    // that cannot be worn.
    if (equip)
        for (int slot = 0; slot < Protocol::kPaperdollSlotCount && firstSlot < 0; ++slot)
            if (Rules::SlotAccepts(slot, equip->EquipClass)) firstSlot = slot;
    // A usable item always shows its count; anything else shows a red 0 only when none is held and
    // it is not worn in its first slot, so a ring held 0 times but worn shows nothing.
    const bool shown =
        data->Category == kCategoryUsable || (Amount == 0 && (firstSlot < 0 || ItemInSlot(firstSlot) != ItemType));
    const std::string text = shown ? std::to_string(Amount) : "";
    // A redraw is asked for only when the text changes.
    if (text != AmountLabel->Text) RequestRedraw();
    AmountLabel->Text = text;
    AmountLabel->Colour = Amount > 0 ? kColourWhite : kColourRed;
    // The amount is right-aligned to Left + 40.
    AmountLabel->MoveTo(Left + 40 - Fonts.TextWidth(kFont, text), Top + 31);
}

void Tarn_HotkeyUsable::Use() {
    const Tarn_ItemData* data = ItemType == Protocol::kNoneItem ? nullptr : Content::Item(ItemType);
    // Amount counts only the inventory, so an item that is only worn cannot be used from here.
    if (!data || Amount < 1) return;
    if (data->Category == kCategoryUsable) {
        SendToServer(Protocol::Client::UseItem{static_cast<uint16_t>(ItemType)});
        return;
    }
    const int slot = HotkeySlotFor(data->Category);
    if (slot < 0) return;
    const bool weapon = slot == kWeaponSlot;
    if (weapon && MainChar && MainChar->Attacking) return;
    const int worn = ItemInSlot(slot);
    // Whatever occupies the target slot is taken off before the item is equipped.
    if (worn != Protocol::kNoneItem) TakeOff(worn, slot);
    EquipThisItem(ItemType);
}

bool Tarn_HotkeyUsable::PointerOver(int x, int y) const {
    // The hover area is inset by 4 pixels on each side, bounds included, inside the 44-pixel
    // square Covers uses.
    return x >= Left + 4 && x <= Left + 40 && y >= Top + 4 && y <= Top + 40;
}

bool Tarn_HotkeyUsable::Covers(int x, int y) const {
    return IsActive() && x >= Left && x < Left + kSize && y >= Top && y < Top + kSize;
}

bool Tarn_HotkeyUsable::HandleMouse(const Input::TMouseEvent& event) {
    if (!IsActive()) return false;
    const bool over = PointerOver(event.X, event.Y) && ItemType != Protocol::kNoneItem;
    // A move over the slot shows the name, other events over it keep its state, and leaving hides
    // it.
    const uint8_t name = over && event.Kind == Input::kMouseMove ? 1 : (over ? NameLabel->Visible : 0);
    if (name != NameLabel->Visible) RequestRedraw();
    NameLabel->Visible = name;
    if (!over || event.Kind != Input::kMouseDown) return false;
    // A left press uses the item; any other button clears the slot and tells the server.
    if (event.Button == Input::kLeftButton)
        Use();
    else
        SetItem(Protocol::kNoneItem, true);
    return false;  // the slot watches the mouse; the press still reaches what lies under it
}

}  // namespace hotkeys
