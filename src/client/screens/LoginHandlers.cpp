#include "client/screens/LoginHandlers.h"

#include "client/net/MessageDispatch.h"
#include "client/net/TServerConnection.h"
#include "client/net/TarnID.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/screens/LoginScreens.h"
#include "client/screens/LoginState.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/World.h"
#include "platform/platform.h"

#include <algorithm>
#include <vector>

std::function<void(const TCharacterState&)> EnterGameHook;
std::function<void()> LeaveGameHook;

namespace {

using namespace Protocol;

constexpr int kSoundLoggedIn = 5, kSoundDeleted = 6, kSoundBanned = 7;
constexpr int kPingInformationTicks = 200;

template <typename M>
void Send(const M& message) {
    if (ServerConnection) ServerConnection->Queue(message);
}

template <typename M>
M Read(ServerMessage& message) {
    message.Body->Seek(0);
    M body;
    body.Read(*message.Body);
    return body;
}

/// A request waits for its answer: a message of one of `answers` ends the wait and goes to
/// onAnswer; message 1 ends it with onLost (if any).
void Wait(std::initializer_list<ServerType> answers, std::function<void(ServerMessage&)> onAnswer,
          std::function<void()> onLost = nullptr) {
    std::vector<uint8_t> types;
    for (ServerType t : answers) types.push_back(TypeByte(t));
    auto* handler = new Tarn_ModalHandler([types, onAnswer, onLost](Tarn_ModalHandler* caller, ServerMessage& message) {
        const bool lost = message.Type == TypeByte(ServerType::LostConnection);
        if (!lost && std::find(types.begin(), types.end(), message.Type) == types.end()) return;
        // The handler gives back the modal control it took before the answer opens a notice
        // (which becomes modal itself); what it holds is copied out first.
        const auto answer = onAnswer;
        const auto lostAction = onLost;
        delete caller;
        if (!lost)
            answer(message);
        else if (lostAction)
            lostAction();
    });
    handler->SetFocus();
}

// Closing the connection drops the received messages, which the pass is still walking; a handler
// asks for it here and the pass closes it once every message was handled.
bool DisconnectRequested = false;
bool DisconnectNotify = false;

void DisconnectAfterPass(bool notify) {
    DisconnectRequested = true;
    DisconnectNotify = DisconnectNotify || notify;
}

bool Is(const ServerMessage& message, ServerType type) { return message.Type == TypeByte(type); }

// ---- Answers -------------------------------------------------------------------------------------------

void AccountCreatedAnswer(uint32_t result) {
    ShowTitleScreen();
    DisconnectAfterPass(false);
    if (result == 0) ShowNotice("You may now login to your new account.", "Account accepted");
    if (result == 1) ShowNotice("Please wait for a staff member to activate\nyour account.", "Account created");
}

void AccountRefusedAnswer(uint32_t reason) {
    static const char* const kTexts[] = {
        "The server rejected your account\ncreation request.",
        "The account name is already in use.",
        "Sign-ups have been temporarily closed.",
        "Sign-ups have been temporarily closed.\nThere may be exceptions, try to talk with\nan existing member.",
        "You may not create any more accounts\nfor now.",
    };
    if (reason < std::size(kTexts)) ShowNotice(kTexts[reason], "Account rejected");
}

void CharacterLoginRefusedAnswer(uint32_t reason) {
    static const char* const kTexts[] = {"The server refused your login request.",
                                         "The server is busy, try again later.", "This character has been blocked."};
    if (reason < std::size(kTexts)) ShowNotice(kTexts[reason], "Login refused");
}

void PasswordChangeAnswer(uint32_t result) {
    switch (result) {
        case 0:
            ClosePasswordWindow();
            ShowNotice("Your password was successfully changed.\nUse the new password the next time you\nlogin.",
                       "Password changed");
            break;
        case 1: ShowNotice("The account name is incorrect.", "Invalid account name"); break;
        case 2: ShowNotice("The current password you specified\nis incorrect.", "Invalid password"); break;
        case 3: ShowNotice("Couldn't change password.", "Not changed"); break;
        default: break;
    }
}

// ---- Loop handlers ---------------------------------------------------------------------------------------

void OnLostConnection(ServerMessage&) {
    ShowNotice("The connection with the game server\nhas been lost.", "Lost connection",
               [](Tarn_Button*) { ShowTitleScreen(); });
}

void OnHandshake(ServerMessage&) {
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

void OnLoginRefused(ServerMessage& message) {
    const uint32_t reason = Read<Server::LoginRefused>(message).Code;
    switch (reason) {
        case 0: ShowNotice("Account is already logged in.", "Account in use"); break;
        case 1: ShowNotice("Wrong password or username.", "Wrong password"); break;
        case 2:
            ShowNotice("You are banned from this server.", "Banned");
            PlayInterfaceSound(kSoundBanned);
            break;
        case 3: ShowNotice("Too many login attempts.", "Request refused"); break;
        case 4: ShowNotice("This account has not been activated yet.", "Request refused"); break;
        default: break;
    }
}

void OnLoginAccepted(ServerMessage& message) {
    const auto accepted = Read<Server::LoginAccepted>(message);
    FillCharacterSlots(accepted.List);
    ShowCharacterScreen();
    PlayInterfaceSound(kSoundLoggedIn);
}

void OnClientOutdated(ServerMessage& message) {
    const auto version = Read<Server::ClientOutdated>(message);
    PendingAction = kPendingNone;
    ShowNotice("The client you are using is outdated.\nThe server software version is " +
                   VersionText(version.Major, version.Minor, version.Patch) + ".",
               "Client outdated");
    DisconnectAfterPass(false);
}

void OnPingAnswer(ServerMessage&) {
    const uint32_t now = Platform::Host().GetTickCount();
    ShowInformation("[Information] Your ping to the server is " + std::to_string(now - LastPingTime) + " ms",
                    kPingInformationTicks);
}

void OnNewClientIdentifier(ServerMessage& message) {
    const uint32_t id = Read<Server::NewClientIdentifier>(message).Code;
    // Without the stored identifier the game goes on; the server simply sends a new one next time.
    if (SetTarnID(id) != 0) Log("the client identifier could not be stored");
}

}  // namespace

// ---- Requests ------------------------------------------------------------------------------------------

void SendLogin(const std::string& account, const std::string& password) { Send(Client::Login{account, password}); }

void SendCreateAccount(const Client::CreateAccount& request) {
    Send(request);
    Wait({ServerType::AccountCreated, ServerType::AccountRefused}, [](ServerMessage& m) {
        if (Is(m, ServerType::AccountCreated))
            AccountCreatedAnswer(Read<Server::AccountCreated>(m).Code);
        else
            AccountRefusedAnswer(Read<Server::AccountRefused>(m).Code);
    });
}

void SendCreateCharacter(const Client::CreateCharacter& request) {
    Send(request);
    Wait({ServerType::CharacterCreated, ServerType::CharacterRefused}, [](ServerMessage& m) {
        if (Is(m, ServerType::CharacterCreated)) {
            FillCharacterSlots(Read<Server::CharacterCreated>(m).List);
            CloseCreationWindow();
            ShowNotice("You can now login with your character.", "Character accepted");
            return;
        }
        const uint32_t reason = Read<Server::CharacterRefused>(m).Code;
        ShowNotice(reason == 1 ? "The character name is already in use."
                               : "The server rejected your character\ncreation request.",
                   "Character rejected");
    });
}

void SendDeleteCharacter(const std::string& name, int slot) {
    Send(Client::DeleteCharacter{name, static_cast<uint8_t>(slot)});
    Wait({ServerType::CharacterDeleted}, [](ServerMessage& m) {
        FillCharacterSlots(Read<Server::CharacterDeleted>(m).List);
        PlayInterfaceSound(kSoundDeleted);
    });
}

void SendSelectCharacter(int slot) {
    Send(Client::SelectCharacter{static_cast<uint8_t>(slot)});
    Wait({ServerType::CharacterLoginRefused, ServerType::EnterGame}, [](ServerMessage& m) {
        if (Is(m, ServerType::CharacterLoginRefused))
            CharacterLoginRefusedAnswer(Read<Server::CharacterLoginRefused>(m).Code);
        else
            EnterGame(Read<Server::EnterGame>(m));
    });
}

void SendChangePassword(const Client::ChangePassword& request) {
    Send(request);
    Wait({ServerType::PasswordChangeResult},
         [](ServerMessage& m) { PasswordChangeAnswer(Read<Server::PasswordChangeResult>(m).Code); },
         [] { ClosePasswordWindow(); });
}

void SendPing() {
    LastPingTime = Platform::Host().GetTickCount();
    Send(Client::PingRequest{});
}

// ---- Entering and leaving the game ------------------------------------------------------------------

namespace {
/// Stands in for the game screen until the game screen's interface exists.
Tarn_BlankLabel* OwnGameRoot = nullptr;
}  // namespace

void EnterGame(const Server::EnterGame& message) {
    HideForGame();
    if (!GameScreenRoot) GameScreenRoot = OwnGameRoot = new Tarn_BlankLabel();
    GameScreenRoot->Show();

    ReadCharacterState(message, CharacterState);
    // No map in the cache yet is a valid state: the map exchange brings it, nothing is drawn
    // until then.
    SwitchToMap(static_cast<uint16_t>(CharacterState.MapNumber));
    CurrentNPCIDBits = message.CurrentNPCIDBits;
    if (EnterGameHook) EnterGameHook(CharacterState);
    Send(Client::EnteredGame{});
    if (ChatLog) {
        const std::string line = "Login with " + CharacterState.Name + "\r\n";
        ChatLog->WriteBytes(line.data(), static_cast<int64_t>(line.size()));
    }
    RequestRedraw();
}

void LeaveGame() {
    if (LeaveGameHook) LeaveGameHook();
    if (GameScreenRoot) GameScreenRoot->Hide();
}

// ---- Registration -----------------------------------------------------------------------------------

void InstallLoginHandlers() {
    auto set = [](ServerType type, TServerMessageHandler handler) { SetServerMessageHandler(TypeByte(type), std::move(handler)); };
    set(ServerType::LostConnection, OnLostConnection);
    set(ServerType::Handshake, OnHandshake);
    set(ServerType::LoginRefused, OnLoginRefused);
    set(ServerType::LoginAccepted, OnLoginAccepted);
    set(ServerType::ClientOutdated, OnClientOutdated);
    set(ServerType::PingAnswer, OnPingAnswer);
    set(ServerType::NewClientIdentifier, OnNewClientIdentifier);
    set(ServerType::MiniMapPermission,
        [](ServerMessage& m) { MiniMapAllowed = Read<Server::MiniMapPermission>(m).Code != 0; });
    set(ServerType::NPCIdentifierWidth, [](ServerMessage& m) {
        CurrentNPCIDBits = static_cast<uint8_t>(Read<Server::NPCIdentifierWidth>(m).Code);
    });
    InstallServerMessageDispatch();
}

void RegisterScreens() {
    RegisterStartupHook(TStartupStep::MainMenu, [] {
        DestroyLoginScreens();
        BuildTitleScreen();
    });
    RegisterStartupHook(TStartupStep::Screens, [] {
        BuildLoginScreens();
        ShowTitleScreen();
    });
    LoopHooks.CharacterScreenShown = [] { return CharacterScreenShown(); };
    auto clear = LoopHooks.ClearReceived;
    LoopHooks.ClearReceived = [clear] {
        if (clear) clear();
        if (!DisconnectRequested) return;
        DisconnectRequested = false;
        const bool notify = DisconnectNotify;
        DisconnectNotify = false;
        if (ServerConnection) ServerConnection->Disconnect(notify);
    };
    LoopHooks.CharacterSlotLogin = [](int slot) { SlotLoginPressed(slot - 1); };
    InstallLoginHandlers();
}
