#pragma once
// The player module: the player's own character as one model (CharacterState.h, with the
// inventory and the equipment requests), the events of its changes (PlayerEvents.h), and those of
// the player entering and leaving the game, which the world and the features set themselves up
// from.

#include "client/player/CharacterState.h"
#include "client/player/PlayerEvents.h"
#include "client/runtime/Event.h"
#include "client/runtime/Module.h"

/// The game screen is up and CharacterState holds the character that entered; the current map is
/// switched already. Emitted once per entry by the login flow.
extern TEvent<const TCharacterState&> GameEntered;
/// The game screen is about to be hidden (the way back to the title screen).
extern TEvent<> GameLeft;

/// Leaving the game empties the inventory.
void RegisterPlayer();
/// The character state back to empty; the events lose their subscribers.
void ResetPlayer();
extern const TClientModule PlayerModule;
