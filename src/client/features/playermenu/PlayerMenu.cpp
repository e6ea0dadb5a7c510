/*
 * Opens the player menu when the other mouse button is pressed on a character's tile in the game
 * screen, and shows reputation adjustment results on the information bar. HandleGameScreenMouse
 * passes a chain of gates and then picks the last character on the selected tile. OpenPlayerMenu
 * closes any open menu first, so only one menu is open at a time.
 */
#include "client/features/playermenu/PlayerMenu.h"

#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "protocol/player_service_messages.h"

namespace playermenu {

namespace {

/// Clicks on the map end above the chat entry line, which takes its own clicks.
constexpr int kLowestMapRow = 307;
// How long a reputation result stays on the information bar.
constexpr int kInformationTicks = 160;

// When several characters stand on one tile, the last one in the object list is chosen.
Tarn_PC* LastCharacterOn(const Tarn_Map_Tile& tile) {
    Tarn_PC* last = nullptr;
    for (auto* n = tile.Objects.FirstNode(); n; n = n->Next)
        if (n->Item->Type == OT_PC) last = static_cast<Tarn_PC*>(n->Item);
    return last;
}

}  // namespace

// The menu closes when the connection is lost, and leaving the window list calls ClosePlayerMenu.
Tarn_PlayerMenu* OpenPlayerMenu(Tarn_PC* character) {
    ClosePlayerMenu();
    auto* menu = new Tarn_PlayerMenu(character);
    TGameWindowKind kind;
    kind.ClosesOnLostConnection = true;
    JoinGameWindows(menu, std::move(kind), ClosePlayerMenu);
    return menu;
}

void ClosePlayerMenu() { delete PlayerMenu; }

void HandleGameScreenMouse(const Input::TMouseEvent& event) {
    // The press is ignored while input is owned elsewhere, for any other event or button, beyond
    // column 639 or below row 307, with no tile selected, or over a game window.
    if (InputOwned() || event.Kind != Input::kMouseDown || event.Button != Input::kOtherButton) return;
    if (event.X > 639 || event.Y > kLowestMapRow || MapSelX < 0 || MapSelY < 0) return;
    if (GameWindowCovers(event.X, event.Y)) return;
    if (!MainChar || !MainChar->Pos.Map) return;
    // Pressing on the player's own tile opens nothing, and LastCharacterOn's result is also
    // checked against MainChar.
    if (MapSelX == MainChar->Pos.X && MapSelY == MainChar->Pos.Y) return;
    const Tarn_Map_Tile* tile = MainChar->Pos.Map->Tile(MapSelX, MapSelY);
    if (!tile) return;
    if (Tarn_PC* character = LastCharacterOn(*tile); character && character != MainChar) OpenPlayerMenu(character);
}

// An unknown result gives empty text, and the handler below shows nothing for empty text.
std::string ReputationResultText(uint32_t result) {
    using Outcome = Protocol::Server::ReputationOutcome;
    switch (static_cast<Outcome>(result)) {
        case Outcome::Adjusted: return "[Information] Reputation adjustment has been successful.";
        case Outcome::TooSoon: return "[Warning] Please wait before you attempt to do another reputation adjustment.";
        case Outcome::Ignored: return "[Warning] Reputation adjustment request ignored.";
        case Outcome::Failed: return "[Warning] Reputation adjustment failed.";
    }
    return {};
}

void RegisterPlayerMenu() {
    GameScreenMouse.Subscribe(HandleGameScreenMouse);
    OnServer<Protocol::Server::ReputationAdjustmentResult>([](const Protocol::Server::ReputationAdjustmentResult& m) {
        if (const std::string text = ReputationResultText(m.Code); !text.empty())
            ShowInformation(text, kInformationTicks);
    });
}

// Reset only forgets the pointer; it does not delete the menu.
void ResetPlayerMenu() { PlayerMenu = nullptr; }

const TClientModule PlayerMenuFeature{"playermenu", RegisterPlayerMenu, ResetPlayerMenu};

}  // namespace playermenu
