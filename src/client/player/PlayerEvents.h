#pragma once
// What changes in the player's model (CharacterState). Each is emitted after the model changed, so
// a subscriber reads the new values from CharacterState; the player module's Reset clears them.

#include "client/runtime/Event.h"

/// A stack came, went, grew, shrank or moved, or the weight's maximum changed.
extern TEvent<> InventoryChanged;
/// A paperdoll slot (0..14) holds another item.
extern TEvent<int> EquipmentChanged;
/// Hit or second points, their maxima, the level, the stat points or the experience changed.
extern TEvent<> PointsChanged;
/// The look or the NPC form changed.
extern TEvent<> LookChanged;
/// The guild, its tag or the rank changed (joined, left, ranked anew).
extern TEvent<> GuildChanged;
/// A spell slot (0..15) holds another spell, or none (learned, forgotten, moved, reset).
extern TEvent<int> SpellSlotChanged;
/// One of the six stats changed (raised, reset).
extern TEvent<> StatsChanged;
/// The character married or divorced: CharacterState.Partner names the partner or is empty.
extern TEvent<> PartnerChanged;
