#pragma once
// The player module: the player's own character (CharacterState.h) and the events of the player
// entering and leaving the game, which the world and the features set themselves up from.

#include "client/player/CharacterState.h"
#include "client/runtime/Event.h"
#include "client/runtime/Module.h"

/// The game screen is up and CharacterState holds the character that entered; the current map is
/// switched already. Emitted once per entry by the login flow.
extern TEvent<const TCharacterState&> GameEntered;
/// The game screen is about to be hidden (the way back to the title screen).
extern TEvent<> GameLeft;

void RegisterPlayer();
/// The character state back to empty; the events lose their subscribers.
void ResetPlayer();
extern const TClientModule PlayerModule;
