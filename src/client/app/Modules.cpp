/*
 * Keeps the fixed list of client modules and drives it. Registration walks the list front to back,
 * then installs the server-message dispatch and the leave-full-screen handler. Reset walks it back
 * to front, so each module resets before the earlier modules listed ahead of it, then zeroes the
 * main loop and window mode. ClientModules returns a read-only view of the same array.
 */
#include "client/app/Modules.h"

#include <array>

#include "client/app/MainLoop.h"
#include "client/app/WindowMode.h"
#include "client/chat/Chat.h"
#include "client/features/actions/PlayerActions.h"
#include "client/features/anticheat/AntiCheat.h"
#include "client/features/inventory/InventoryFeature.h"
#include "client/features/news/News.h"
#include "client/features/onlinelist/OnlineList.h"
#include "client/features/paperdoll/Paperdoll.h"
#include "client/features/playermenu/PlayerMenu.h"
#include "client/features/screenshots/Screenshot.h"
#include "client/features/stats/Stats.h"
#include "client/features/talk/Talk.h"
#include "client/features/trade/Trade.h"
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

// Add a module here, at its place in the dependency order (docs/architecture.md); the features
// stand side by side, in no particular order.
constexpr std::array<const TClientModule*, 22> kModules = {
    &RuntimeModule,
    &InputModule,
    &GraphicsModule,
    &NetModule,
    &SoundModule,
    &InterfaceModule,
    &ChatModule,
    &PlayerModule,
    &WorldModule,
    &HudModule,
    &inventory::InventoryFeature,
    &paperdoll::PaperdollFeature,
    &actions::ActionsFeature,
    &talk::TalkFeature,
    &onlinelist::OnlineListFeature,
    &news::NewsFeature,
    &screenshots::ScreenshotsFeature,
    &stats::StatsFeature,
    &anticheat::AntiCheatFeature,
    &playermenu::PlayerMenuFeature,
    &trade::TradeFeature,
    &ScreensModule,
};

}  // namespace

std::span<const TClientModule* const> ClientModules() { return kModules; }

void RegisterClientModules() {
    // Front-to-back order lets each module register after the modules it builds on.
    for (const TClientModule* module : kModules) module->Register();
    // Installed only after every module has registered.
    InstallServerMessageDispatch();
    LeaveFullScreenRequested.Subscribe([] {
        // Does nothing when the window is already windowed.
        if (FullScreenActive) SetFullScreen(false);
    });
}

void ResetClientModules() {
    // Reverse of registration order.
    for (auto module = kModules.rbegin(); module != kModules.rend(); ++module) (*module)->Reset();
    ResetMainLoop();
    ResetWindowMode();
}
