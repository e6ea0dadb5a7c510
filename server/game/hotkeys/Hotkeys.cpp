/*
 * Lets a player bind an item to one of his hotkey slots, or clear a slot with the none item. The
 * one request row, limited to {4, 1000}, passes the slot and item to Assign. Assign checks that
 * the slot is in range and that the item's category is allowed. It saves to the store and only
 * then changes the character record.
 */
#include "server/game/hotkeys/Hotkeys.h"

#include "content/Content.h"
#include "protocol/hotkey_messages.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

// Only categories 2, 3 and 5 through 16 may sit on a hotkey; any other category is refused with a
// log line.
bool HotkeyCategory(int category) {
    return category == 2 || category == 3 || (category >= 5 && category <= 16);
}

void THotkeys::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    table.Add({WorldRow<C::HotkeyAssignment>(
        world, {4, 1000}, [this](TWorld& w, TSession&, TPlayer& p, const C::HotkeyAssignment& m) {
            Assign(w, p, m.Slot, m.Item);
        })});
}

void THotkeys::Assign(TWorld& world, TPlayer& player, uint8_t slot, uint16_t item) {
    CharacterRecord& c = player.Character;
    const Tarn_ItemData* data = item == Protocol::kNoneItem ? nullptr : Content::Item(item);
    if (slot >= c.Hotkeys.size() ||
        (item != Protocol::kNoneItem && (!data || !HotkeyCategory(data->Category)))) {
        LogLine(c.Name + ": hotkey " + std::to_string(slot) + " refused for item " +
                std::to_string(item));
        return;
    }
    // Assigning the value the slot already holds skips the store write.
    if (c.Hotkeys[slot] == item) return;
    // A failed save returns before the record changes, so the slot in memory keeps matching what
    // the store holds.
    if (!world.Store().SaveHotkey(c.Id, slot, item)) return;
    c.Hotkeys[slot] = item;
}

}  // namespace TarnelServer
