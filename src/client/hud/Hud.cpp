#include "client/hud/Hud.h"

#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/hud/ItemDrag.h"

void RegisterHud() {
    RegisterGameScreen();
    RegisterItemDrag();
}

void ResetHud() {
    ResetItemDrag();
    ResetGameScreenParts();
    ResetGameWindows();
}

const TClientModule HudModule{"hud", RegisterHud, ResetHud};
