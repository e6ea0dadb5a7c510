#include "client/main/Modules.h"

#include "client/graphics/Graphics.h"
#include "client/net/TServerConnection.h"
#include "client/screens/LoginHandlers.h"
#include "client/sound/Sound.h"
#include "client/ui/Interface.h"
#include "client/world/World.h"

// Each client module offers one Register…() function that adds its start-up hooks
// (RegisterStartupHook) and fills its members of LoopHooks and FormHooks. Add one call per module
// here, in any order: the order of start-up steps and loop steps is fixed by the app, not by the
// order of these calls (hooks of the same step run in the order registered).
void RegisterClientModules() {
    RegisterGraphics();
    RegisterInterface();
    RegisterNet();
    RegisterWorld();
    RegisterScreens();
    Sound::RegisterSound();
}
