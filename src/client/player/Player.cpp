#include "client/player/Player.h"

TEvent<const TCharacterState&> GameEntered;
TEvent<> GameLeft;

void RegisterPlayer() {}

void ResetPlayer() {
    CharacterState = TCharacterState{};
    GameEntered.Clear();
    GameLeft.Clear();
}

const TClientModule PlayerModule{"player", RegisterPlayer, ResetPlayer};
