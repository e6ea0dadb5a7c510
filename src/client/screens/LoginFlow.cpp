/*
 * Decides which screen shows and handles the server messages that move the player between screens.
 * SetScreens supplies the screen records and the backdrop function. ShowScreen looks up the
 * record: a window opens over the current screen, while any other screen leaves the game, clears
 * the pending action, hides every screen, puts up its backdrop, shows itself and becomes Shown.
 * The handshake acts on the PendingAction the title's buttons left. A login acceptance sends the
 * list out through CharactersListed. EnterGame, reached through the character screen's waiting
 * handler, builds the character state and enters the world.
 */
#include "client/screens/LoginFlow.h"

#include <cstdio>

#include "client/graphics/ScreenSurface.h"
#include "client/hud/GameScreen.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/net/TServerConnection.h"
#include "client/player/Player.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/LoopState.h"
#include "client/runtime/Settings.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/World.h"
#include "protocol/login_messages.h"

using namespace screens;
using namespace Protocol;

uint8_t PendingAction = kPendingNone;
TEvent<const Protocol::CharacterList&> CharactersListed;

namespace {

constexpr int kSoundLoggedIn = 5;

// This is empty until SetScreens runs and again after ResetLoginFlow, so RecordOf finds nothing
// and ShowScreen returns.
std::span<const TScreenRecord> Screens;
void (*ShowBackdrop)(TBackdrop) = nullptr;
TScreen Shown = TScreen::Title;

// A linear search where the first record for a screen wins; it returns null for a screen with no
// record.
const TScreenRecord* RecordOf(TScreen screen) {
    for (const TScreenRecord& record : Screens)
        if (record.Screen == screen) return &record;
    return nullptr;
}

/// Every screen hidden through its own record, and the title's pictures for what comes next.
void HideScreens(TBackdrop backdrop) {
    for (const TScreenRecord& record : Screens)
        if (record.Hide) record.Hide();
    if (ShowBackdrop) ShowBackdrop(backdrop);
}

void OnLostConnection(const Server::LostConnection&) {
    ShowNotice("The connection with the game server\nhas been lost.", "Lost connection",
               [](Tarn_Button*) { ShowScreen(TScreen::Title); });
}

void OnHandshake(const Server::Handshake&) {
    // Generator F was created from the seed when the connection framed this message.
    const uint8_t action = PendingAction;
    PendingAction = kPendingNone;
    if (action == kPendingLogin)
        ShowScreen(LoginScreen());
    else if (action == kPendingCreateAccount)
        ShowScreen(TScreen::AccountForm);
    else
        DisconnectAfterPass(true);
}

void OnLoginAccepted(const Server::LoginAccepted& message) {
    // The list is sent out before the screen shows, so the slots are already filled when they
    // appear.
    CharactersListed.Emit(message.List);
    ShowScreen(TScreen::Characters);
    PlayInterfaceSound(kSoundLoggedIn);
}

void OnClientOutdated(const Server::ClientOutdated& version) {
    // The pending action is cleared so that a later handshake cannot act on it.
    PendingAction = kPendingNone;
    ShowNotice("The client you are using is outdated.\nThe server software version is " +
                   VersionText(version.Major, version.Minor, version.Patch) + ".",
               "Client outdated");
    DisconnectAfterPass(false);
}

}  // namespace

std::string VersionText(int major, int minor, int patch) {
    char text[32];
    // Minor and patch are padded with zeros to at least three digits: (1, 2, 345) gives
    // "1.002.345".
    std::snprintf(text, sizeof text, "%d.%03d.%03d", major, minor, patch);
    return text;
}

// ---- Which screen shows ----------------------------------------------------------------------------

void SetScreens(std::span<const TScreenRecord> screens, void (*showBackdrop)(TBackdrop)) {
    Screens = screens;
    ShowBackdrop = showBackdrop;
}

void ShowScreen(TScreen next) {
    const TScreenRecord* record = RecordOf(next);
    if (!record) return;
    // A window opens over the current screen without hiding anything or changing Shown.
    if (record->Window) {
        if (record->Show) record->Show();
        return;
    }
    // The game is left first, so its controls are gone before the screens are hidden.
    if (GameScreenActive()) LeaveGame();
    PendingAction = kPendingNone;
    HideScreens(record->Backdrop);
    SetVisible(InformationBar, false);
    if (record->Show) record->Show();
    Shown = next;
    RequestRedraw();
}

TScreen ScreenShown() { return Shown; }

TScreen LoginScreen() { return SoftPad != 0 ? TScreen::PadLogin : TScreen::Login; }

void CloseConnectionQuietly() {
    if (ServerConnection) ServerConnection->Disconnect(false);
}

// ---- Entering and leaving the game ------------------------------------------------------------------

void EnterGame(const Server::EnterGame& message) {
    // EnterGame sets Shown itself instead of going through ShowScreen, so the game needs no screen
    // record.
    HideScreens(TBackdrop::None);
    Shown = TScreen::Game;
    if (Screen) Screen->Clear();
    // The character state must be read first, because entering the world takes its map number and
    // the game screen shows it.
    ReadCharacterState(message, CharacterState);
    EnterWorld(static_cast<uint16_t>(CharacterState.MapNumber), message.CurrentNPCIDBits);
    ShowGameScreen(CharacterState);
    GameEntered.Emit(CharacterState);
    // The server is told only after the client has switched to the game.
    SendToServer(Client::EnteredGame{});
    LogChat(kLogSystem, "", "Login with " + CharacterState.Name);
    RequestRedraw();
}

// ---- Registration -----------------------------------------------------------------------------------

void RegisterLoginFlow() {
    OnServer<Server::LostConnection>(OnLostConnection);
    OnServer<Server::Handshake>(OnHandshake);
    OnServer<Server::LoginAccepted>(OnLoginAccepted);
    OnServer<Server::ClientOutdated>(OnClientOutdated);
}

void ResetLoginFlow() {
    PendingAction = kPendingNone;
    Screens = {};
    ShowBackdrop = nullptr;
    Shown = TScreen::Title;
    // Subscribers are dropped as well, so RegisterCharacterScreen has to run again after a reset.
    CharactersListed.Clear();
}
