#include "client/screens/LoginFlow.h"

#include <cstdio>
#include <initializer_list>

#include "client/graphics/ScreenSurface.h"
#include "client/hud/GameScreen.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/net/TServerConnection.h"
#include "client/player/Player.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/LoopState.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/World.h"
#include "protocol/login_messages.h"

using namespace screens;
using namespace Protocol;

uint8_t PendingAction = kPendingNone;

namespace {

constexpr int kSoundLoggedIn = 5;

void OnLostConnection(const Server::LostConnection&) {
    ShowNotice("The connection with the game server\nhas been lost.", "Lost connection",
               [](Tarn_Button*) { ShowTitleScreen(); });
}

void OnHandshake(const Server::Handshake&) {
    // Generator F was created from the seed when the connection framed this message.
    const uint8_t action = PendingAction;
    PendingAction = kPendingNone;
    if (action == kPendingLogin)
        ShowLoginWindow();
    else if (action == kPendingCreateAccount)
        ShowAccountForm();
    else
        DisconnectAfterPass(true);
}

void OnLoginAccepted(const Server::LoginAccepted& message) {
    FillCharacterSlots(message.List);
    ShowCharacterScreen();
    PlayInterfaceSound(kSoundLoggedIn);
}

void OnClientOutdated(const Server::ClientOutdated& version) {
    PendingAction = kPendingNone;
    ShowNotice("The client you are using is outdated.\nThe server software version is " +
                   VersionText(version.Major, version.Minor, version.Patch) + ".",
               "Client outdated");
    DisconnectAfterPass(false);
}

}  // namespace

std::string VersionText(int major, int minor, int patch) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d.%03d", major, minor, patch);
    return text;
}

// ---- Which screen shows ----------------------------------------------------------------------------

void ShowTitleScreen() {
    if (GameScreenActive()) LeaveGame();
    PendingAction = kPendingNone;
    LoginWindows.LoginPending = false;
    for (Tarn_Control* c : std::initializer_list<Tarn_Control*>{
             TitleScreen.Credits, LoginWindows.PadLoginWindow, LoginWindows.StdLoginWindow, LoginWindows.PasswordWindow,
             CreationWindow.Window, AccountForm.Form, CharacterScreen.Root})
        SetVisible(c, false);
    if (ModalControl == CreationWindow.Window) ModalControl = nullptr;
    SetVisible(TitleScreen.CornerLogo, true);
    SetVisible(TitleScreen.MainMenu, true);
    SetVisible(TitleScreen.TitlePicture, true);
    SetVisible(TitleScreen.SidePicture, false);
    SetVisible(InformationBar, false);
    RequestRedraw();
}

void ShowLoginWindow() {
    ShowTitleScreen();
    OpenLoginWindow();
}

void ShowAccountForm() {
    ShowTitleScreen();
    OpenAccountForm();
    SetVisible(TitleScreen.CornerLogo, false);
    AccountForm.Edits[0]->SetFocus();
    SetVisible(TitleScreen.MainMenu, false);
    ShowHourlySidePicture();
}

void ShowCharacterScreen() {
    ShowTitleScreen();
    SetVisible(TitleScreen.CornerLogo, false);
    SetVisible(TitleScreen.MainMenu, false);
    ShowHourlySidePicture();
    SetVisible(CharacterScreen.Root, true);
}

void HideForGame() {
    for (Tarn_Control* c : std::initializer_list<Tarn_Control*>{
             TitleScreen.Credits, LoginWindows.PadLoginWindow, LoginWindows.StdLoginWindow, LoginWindows.PasswordWindow,
             CreationWindow.Window, AccountForm.Form, CharacterScreen.Root, TitleScreen.CornerLogo,
             TitleScreen.MainMenu, TitleScreen.SidePicture, TitleScreen.TitlePicture})
        SetVisible(c, false);
    if (ModalControl == CreationWindow.Window) ModalControl = nullptr;
    if (Screen) Screen->Clear();
    RequestRedraw();
}

void CloseConnectionQuietly() {
    if (ServerConnection) ServerConnection->Disconnect(false);
}

// ---- Entering and leaving the game ------------------------------------------------------------------

void EnterGame(const Server::EnterGame& message) {
    HideForGame();
    ReadCharacterState(message, CharacterState);
    EnterWorld(static_cast<uint16_t>(CharacterState.MapNumber), message.CurrentNPCIDBits);
    ShowGameScreen(CharacterState);
    GameEntered.Emit(CharacterState);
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

void ResetLoginFlow() { PendingAction = kPendingNone; }
