/*
 * Assembles the client's modules in one fixed list, with the features placed between the hud and
 * the screens module, which always comes last. Registering calls each module's Register in list
 * order, then installs the dispatch of received messages and a handler that leaves full screen on
 * request. Resetting runs each module's Reset in reverse order, then resets the main loop and the
 * window mode.
 */
#include "client/shell/Composition.h"

#include "client/chat/Chat.h"
#include "client/graphics/Graphics.h"
#include "client/hud/Hud.h"
#include "client/input/Input.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Events.h"
#include "client/screens/Screens.h"
#include "client/shell/MainLoop.h"
#include "client/shell/WindowMode.h"
#include "client/sound/Sound.h"
#include "client/ui/Interface.h"
#include "client/world/World.h"

std::vector<const TClientModule*> ClientModulesWith(std::span<const TClientModule* const> features) {
    // Add a module here at its place in the dependency order (docs/architecture.md); a feature
    // comes in through its own build line instead.
    std::vector<const TClientModule*> modules = {
        &RuntimeModule,   &InputModule, &GraphicsModule, &NetModule,   &SoundModule,
        &InterfaceModule, &ChatModule,  &PlayerModule,   &WorldModule, &HudModule,
    };
    // Features follow the hud module, and ScreensModule is appended after them so it always closes
    // the list.
    modules.insert(modules.end(), features.begin(), features.end());
    modules.push_back(&ScreensModule);
    return modules;
}

void RegisterComposition(std::span<const TClientModule* const> modules) {
    for (const TClientModule* module : modules) module->Register();
    // Installed only after every module has registered, so their message owners are all in place
    // first.
    InstallServerMessageDispatch();
    LeaveFullScreenRequested.Subscribe([] {
        if (FullScreenActive) SetFullScreen(false);
    });
}

void ResetComposition(std::span<const TClientModule* const> modules) {
    // Reverse order undoes the modules from the top down.
    for (auto module = modules.rbegin(); module != modules.rend(); ++module) (*module)->Reset();
    ResetMainLoop();
    ResetWindowMode();
}
