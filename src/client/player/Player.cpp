/*
 * Defines the player events and the module hooks. Registering makes leaving the game clear the
 * inventory; resetting removes every subscriber and empties the character state.
 */
#include "client/player/Player.h"

TEvent<const TCharacterState&> GameEntered;
TEvent<> GameLeft;
TEvent<> InventoryChanged;
TEvent<int> EquipmentChanged;
TEvent<> PointsChanged;
TEvent<> LookChanged;
TEvent<> GuildChanged;
TEvent<> PartnerChanged;
TEvent<int> SpellSlotChanged;
TEvent<> StatsChanged;

void RegisterPlayer() {
    GameLeft.Subscribe([] { Inventory.Clear(); });
}

void ResetPlayer() {
    // Clearing removes the subscription RegisterPlayer added too, so RegisterPlayer must run again
    // after a reset.
    GameEntered.Clear();
    GameLeft.Clear();
    InventoryChanged.Clear();
    EquipmentChanged.Clear();
    PointsChanged.Clear();
    LookChanged.Clear();
    GuildChanged.Clear();
    PartnerChanged.Clear();
    SpellSlotChanged.Clear();
    StatsChanged.Clear();
    // Assigning a fresh struct also empties the inventory through the Inventory reference, without
    // emitting InventoryChanged.
    CharacterState = TCharacterState{};
}

const TClientModule PlayerModule{"player", RegisterPlayer, ResetPlayer};
