#include "client/app/Modules.h"

#include <algorithm>
#include <array>

#include "client/app/FeatureTable.h"
#include "client/app/MainLoop.h"
#include "client/app/WindowMode.h"
#include "client/chat/Chat.h"
#include "client/graphics/Graphics.h"
#include "client/hud/Hud.h"
#include "client/input/Input.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Events.h"
#include "client/screens/Screens.h"
#include "client/sound/Sound.h"
#include "client/ui/Interface.h"
#include "client/world/World.h"

namespace {

// The modules below the features, bottom to top (docs/architecture.md), then every feature from
// its own build line (FeatureTable.h, generated), then the screens.
constexpr std::array<const TClientModule*, 10> kFloorModules = {
    &RuntimeModule,   &InputModule, &GraphicsModule, &NetModule,   &SoundModule,
    &InterfaceModule, &ChatModule,  &PlayerModule,   &WorldModule, &HudModule,
};

constexpr auto kModules = [] {
    std::array<const TClientModule*, kFloorModules.size() + kFeatureModules.size() + 1> modules{};
    auto next = std::copy(kFloorModules.begin(), kFloorModules.end(), modules.begin());
    next = std::copy(kFeatureModules.begin(), kFeatureModules.end(), next);
    *next = &ScreensModule;
    return modules;
}();

}  // namespace

std::span<const TClientModule* const> ClientModules() { return kModules; }

void RegisterClientModules() {
    for (const TClientModule* module : kModules) module->Register();
    InstallServerMessageDispatch();
    LeaveFullScreenRequested.Subscribe([] {
        if (FullScreenActive) SetFullScreen(false);
    });
}

void ResetClientModules() {
    for (auto module = kModules.rbegin(); module != kModules.rend(); ++module) (*module)->Reset();
    ResetMainLoop();
    ResetWindowMode();
}
