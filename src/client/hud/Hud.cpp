#include "client/hud/Hud.h"

#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"

void RegisterHud() { RegisterGameScreen(); }

void ResetHud() {
    ResetGameScreenParts();
    ResetGameWindows();
}

const TClientModule HudModule{"hud", RegisterHud, ResetHud};
