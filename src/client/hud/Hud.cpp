/*
 * Bundles the hud into one client module: registration subscribes the game screen, item drag and
 * NPC windows, and reset empties them.
 */
#include "client/hud/Hud.h"

#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/hud/ItemDrag.h"
#include "client/hud/NPCWindows.h"

void RegisterHud() {
    RegisterGameScreen();
    RegisterItemDrag();
    RegisterNPCWindows();
}

void ResetHud() {
    ResetItemDrag();
    ResetGameScreenParts();
    ResetGameWindows();
    ResetNPCWindows();
}

const TClientModule HudModule{"hud", RegisterHud, ResetHud};
