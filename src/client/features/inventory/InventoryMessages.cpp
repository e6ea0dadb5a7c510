// The inventory's server messages: confirmations change the list, refusals only warn. A
// confirmation that cannot stand (an unknown item, more removed than held, a slot outside 0..14
// or not holding the item) is ignored as a whole with one stderr line, so the list stays valid.

#include <string>

#include "client/features/inventory/InventoryMessages.h"

#include "client/chat/ChatArea.h"
#include "client/net/MessageRegistry.h"
#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/WorldObjects.h"
#include "content/Content.h"
#include "protocol/inventory_messages.h"

namespace inventory {

// Subscribers hear every system line the handlers below add to the chat.
TEvent<const std::string&, int> InventorySystemLine;

namespace {

namespace S = Protocol::Server;

// How long each information-bar text stays up.
constexpr int kInformationTicks = 160;
// Chat line kinds: drops, junking and items seen dropped use 10; pickups use 11.
constexpr int kLineDropped = 10, kLineGained = 11;
constexpr int kItemDroppedSound = 77;

// Every confirmation and refusal text goes to the information bar for the same number of ticks.
void Inform(const std::string& text) { ShowInformation(text, kInformationTicks); }

// The chat gets the line first, then the event carries the same text and kind.
void SystemLine(const std::string& text, int kind) {
    AddSystemLine(text, kind);
    InventorySystemLine.Emit(text, kind);
}

/// The item's name, or nothing (after one stderr line) for an id outside the table.
const Tarn_ItemData* Known(int item, const char* message) {
    const Tarn_ItemData* data = Content::Item(item);
    // The message number is passed as text only to name it in the log line.
    if (!data) Log("inventory: message %s names unknown item %d; ignored", message, item);
    return data;
}

std::string Counted(uint32_t amount, const Tarn_ItemData& data) {
    return std::to_string(amount) + " " + std::string(data.Name);
}

/// A removal the server confirmed (19, 21, 42): only what is held.
bool Take(int item, uint32_t amount, const char* message) {
    // Nothing is removed unless the item is known and at least amount is held, so the count can
    // never go below zero.
    if (!Known(item, message)) return false;
    if (!Inventory.Holds(item, amount)) {
        Log("inventory: message %s removes %u of item %d, %lld held; ignored", message, amount, item,
            static_cast<long long>(Inventory.AmountOf(item)));
        return false;
    }
    return Inventory.Remove(item, amount);
}

void Equipped(const S::Equipped& m) {
    // The item must be known, the slot must lie within the paperdoll and one must be held;
    // otherwise nothing changes.
    if (!Known(m.Item, "34")) return;
    if (m.Slot >= Protocol::kPaperdollSlotCount || !Inventory.Holds(m.Item, 1)) {
        Log("inventory: message 34 wears item %d in slot %d; ignored", m.Item, m.Slot);
        return;
    }
    // One item leaves the inventory before the slot is set.
    Inventory.Remove(m.Item, 1);
    SetEquipment(m.Slot, m.Item);
}

void Unequipped(const S::Unequipped& m) {
    if (!Known(m.Item, "35")) return;
    // The slot must lie within the paperdoll and must actually hold the named item.
    if (m.Slot >= Protocol::kPaperdollSlotCount || CharacterState.Equipment[m.Slot] != m.Item) {
        Log("inventory: message 35 takes item %d off slot %d; ignored", m.Item, m.Slot);
        return;
    }
    // When the item goes back and the inventory refuses it, the slot keeps the item, so nothing is
    // lost.
    if (m.BackToInventory && !Inventory.Add(m.Item, 1)) return;
    SetEquipment(m.Slot, NONE_ITEM);
}

std::string PickUpRefusalText(const S::PickUpRefused& m) {
    // The reason is cast straight to the enum; any value not listed reaches the default text.
    switch (static_cast<S::PickUpRefusal>(m.Reason)) {
        case S::PickUpRefusal::OutOfReach: return "[Warning] Item is out of reach";
        case S::PickUpRefusal::Protected: {
            // The owner must be a player character the list holds; anything else loses the name.
            const Tarn_Object* owner = m.Owner > 0 ? AwarenessList.ByNumber(static_cast<int>(m.Owner)) : nullptr;
            // Only a player character gives a name; any other kind of object, or one not in the
            // list, gives the nameless text.
            if (owner && owner->Type == OT_PC)
                return "[Warning] This item is protected by " + static_cast<const Tarn_PC*>(owner)->Name;
            return "[Warning] This item is protected";
        }
        case S::PickUpRefusal::NoSpace: return "[Warning] You don't have enough space in your inventory";
        case S::PickUpRefusal::TooHeavy: return "[Warning] You have too much weight";
        default: return "[Warning] You can't pick up this item";
    }
}

std::string EquipRefusalText(uint32_t reason) {
    // Codes above WrongClass give an empty text, and the handler then shows nothing.
    if (reason > S::Code(S::EquipRefusal::WrongClass)) return "";
    switch (static_cast<S::EquipRefusal>(reason)) {
        case S::EquipRefusal::SlotTaken: return "[Warning] You have already equipped an item of this type";
        case S::EquipRefusal::WrongGender: return "[Warning] You can't equip this item (wrong gender)";
        case S::EquipRefusal::LevelTooLow: return "[Warning] You can't equip this item (level too low)";
        case S::EquipRefusal::NotPossible: return "[Warning] You can't equip this item";
        case S::EquipRefusal::WrongClass: return "[Warning] You can't equip this item (wrong class)";
    }
    // Any code at or below WrongClass that has no case also gives an empty text.
    return "";
}

std::string UnequipRefusalText(uint32_t reason) {
    // Codes above NotPossible give an empty text and nothing is shown.
    if (reason > S::Code(S::UnequipRefusal::NotPossible)) return "";
    switch (static_cast<S::UnequipRefusal>(reason)) {
        case S::UnequipRefusal::NoSpace: return "[Warning] Not enough space in inventory to unequip this item";
        case S::UnequipRefusal::Cursed:
            return "[Warning] This item is cursed. You need a cure potion/spell to take it off";
        case S::UnequipRefusal::NotPossible: return "[Warning] You can't unequip this item";
    }
    return "";
}

}  // namespace

void RegisterInventory() {
    OnServer<S::DropHappened>([](const S::DropHappened& m) {
        // A removal that cannot stand is dropped without any text; once Take succeeds, the item is
        // known.
        if (!Take(m.Item, m.Amount, "19")) return;
        const std::string what = Counted(m.Amount, *Content::Item(m.Item));
        Inform("[Information] You dropped " + what);
        SystemLine("You dropped " + what, kLineDropped);
    });
    OnServer<S::JunkHappened>([](const S::JunkHappened& m) {
        if (!Take(m.Item, m.Amount, "21")) return;
        const std::string what = Counted(m.Amount, *Content::Item(m.Item));
        Inform("[Information] You junked " + what);
        SystemLine("You destroyed " + what, kLineDropped);
    });
    OnServer<S::PickedUp>([](const S::PickedUp& m) {
        const Tarn_ItemData* data = Known(m.Item, "20");
        // The texts appear only when the item is known and the inventory accepts it.
        if (!data || !Inventory.Add(m.Item, m.Amount)) return;
        Inform("[Information] You picked up " + Counted(m.Amount, *data));
        SystemLine("You picked up " + Counted(m.Amount, *data), kLineGained);
    });
    OnServer<S::ItemGiven>([](const S::ItemGiven& m) {
        // Items given by the server change the list silently, without any text.
        if (Known(m.Item, "41")) Inventory.Add(m.Item, m.Amount);
    });
    // Items taken are removed silently.
    OnServer<S::ItemTaken>([](const S::ItemTaken& m) { Take(m.Item, m.Amount, "42"); });
    OnServer<S::DropRefused>([](const S::DropRefused& m) {
        // OutOfRange and NotAllowed have their own texts; every other code gets the general one.
        Inform(m.Code == S::Code(S::DropRefusal::OutOfRange)   ? "[Warning] Out of drop range"
               : m.Code == S::Code(S::DropRefusal::NotAllowed) ? "[Warning] You can't drop or trade this item"
                                                               : "[Warning] You can't drop this item");
    });
    // The handler is registered with CurrentWorldWidths, unlike the others.
    OnServer<S::PickUpRefused>(CurrentWorldWidths, [](const S::PickUpRefused& m) { Inform(PickUpRefusalText(m)); });
    OnServer<S::Equipped>(Equipped);
    OnServer<S::Unequipped>(Unequipped);
    OnServer<S::EquipRefused>([](const S::EquipRefused& m) {
        // An empty text, from an unlisted code, puts nothing on the bar.
        if (const std::string text = EquipRefusalText(m.Code); !text.empty()) Inform(text);
    });
    OnServer<S::UnequipRefused>([](const S::UnequipRefused& m) {
        if (const std::string text = UnequipRefusalText(m.Code); !text.empty()) Inform(text);
    });
    OnServer<S::ItemDropped>([](const S::ItemDropped& m) {
        const Tarn_ItemData* data = Known(m.Item, "74");
        if (!data) return;
        // The sound plays only when the message asks for it.
        if (m.Sound) PlayInterfaceSound(kItemDroppedSound);
        // Reports what another player or an NPC dropped; the player's own inventory does not
        // change here.
        SystemLine(std::string(m.ByNPC ? "The NPC dropped " : "The player dropped ") + Counted(m.Amount, *data) +
                       (m.YourDrop ? " (your drop)" : ""),
                   kLineDropped);
    });
}

// Reset removes every subscriber of the system-line event.
void ResetInventory() { InventorySystemLine.Clear(); }

}  // namespace inventory
