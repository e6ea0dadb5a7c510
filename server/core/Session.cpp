#include "server/core/Session.h"

#include "protocol/catalogue.h"
#include "protocol/constants.h"
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "server/core/Characters.h"
#include "server/core/ExactDecode.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/NameRules.h"

#include <sodium.h>

namespace TarnelServer {

using Protocol::ClientType;
using Protocol::TypeByte;
namespace Client = Protocol::Client;
namespace Server = Protocol::Server;

namespace {

std::string AccountKey(const std::string& name) { return "account:" + LowerName(name); }
std::string AddressKey(const std::string& address) { return "address:" + address; }

}  // namespace

TSession::TSession(TGameServer& server, std::string address)
    : Server(server), IdValue(server.NewSessionId()), AddressValue(std::move(address)) {
    ConnectedAt = LastHeard = Server.NowMs();
    Server.Register(this);
}

TSession::~TSession() {
    // The character is saved before the account is free again, so a quick new login loads what
    // was just played.
    if (StateValue == SessionState::InGame && Server.World()) Server.World()->Leave(*this);
    if (Account.Id != 0) Server.ReleaseAccount(Account.Id, IdValue);
    Server.Unregister(this);
}

void TSession::Close(const std::string& reason, bool flushFirst) {
    if (Closing) return;
    Closing = true;
    FlushFirst = flushFirst;
    CloseReasonValue = reason;
}

void TSession::Violation(const std::string& what) {
    LogLine("error #" + std::to_string(IdValue) + " " + AddressValue + ": " + what);
    Close(what);
}

void TSession::SendBytes(uint8_t type, const std::vector<uint8_t>& body) {
    if (Closing) return;
    if (!Link.Send(type, body)) {
        Violation("message " + std::to_string(type) + " too long to send");
        return;
    }
    if (Link.Outgoing.size() > kMaxBufferedOutput) Close("not reading what it is sent");
}

template <typename M>
void TSession::Send(const M& message) {
    TBitStream body;
    message.Write(body);
    SendBytes(TypeByte(M::kType), body.ReadAll());
}

template <typename M>
bool TSession::Decode(const Protocol::TClientLink::Message& message, M& out) {
    if (DecodeExact(message.Body, out)) return true;
    Violation("malformed message " + std::to_string(message.Type));
    return false;
}

void TSession::Receive(const uint8_t* data, size_t count) {
    if (Closing) return;
    LastHeard = Server.NowMs();
    Received += count;
    Link.Receive(data, count);
    if (Received - Consumed > kMaxBufferedInput) {
        Violation("too much unread input");
        return;
    }
    Process();
}

void TSession::Process() {
    // A job that finished at once (no hashing threads) resumes inside this loop; it must not
    // start a second one.
    if (Processing) return;
    Processing = true;
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{Processing};
    Protocol::TClientLink::Message message;
    while (!Busy && !Closing) {
        Protocol::FrameStatus status = Link.NextMessage(message);
        if (status == Protocol::FrameStatus::Incomplete) return;
        if (status == Protocol::FrameStatus::Invalid) {
            Violation("broken framing");
            return;
        }
        Consumed += message.Body.size() + Protocol::kClientHeaderLength;
        Handle(message);
    }
}

void TSession::Resume() {
    Busy = false;
    Process();
}

void TSession::Tick() {
    if (Closing) return;
    int64_t now = Server.NowMs();
    const ServerSettings& s = Server.Settings();
    if (StateValue == SessionState::AwaitHello) {
        if (now - ConnectedAt > int64_t{s.HelloTimeoutSeconds} * 1000) Close("no hello");
        return;
    }
    if (now - LastHeard > int64_t{s.KeepAliveTimeoutSeconds} * 1000) {
        Close("stopped answering");
        return;
    }
    if (now >= NextKeepAlive) {
        Send(Server::KeepAlive{});
        NextKeepAlive = now + int64_t{s.KeepAliveSeconds} * 1000;
    }
}

void TSession::Handle(const Protocol::TClientLink::Message& message) {
    uint8_t type = message.Type;
    if (!Protocol::FindClientMessage(type)) {
        Violation("unknown message type " + std::to_string(type));
        return;
    }
    if (StateValue == SessionState::AwaitHello) {
        if (type == TypeByte(ClientType::Hello)) OnHello(message);
        else Violation("message " + std::to_string(type) + " before the hello");
        return;
    }
    // Connection-level messages are welcome in every state after the hello.
    if (type == TypeByte(ClientType::PingRequest)) {
        Client::PingRequest ping;
        if (Decode(message, ping)) Send(Server::PingAnswer{});
        return;
    }
    if (type == TypeByte(ClientType::KeepAliveAnswer)) {
        Client::KeepAliveAnswer answer;
        Decode(message, answer);
        return;
    }

    auto outOfOrder = [&] {
        Violation("message " + std::to_string(type) + " out of order");
    };
    switch (StateValue) {
        case SessionState::Lobby:
            if (type == TypeByte(ClientType::Login)) OnLogin(message);
            else if (type == TypeByte(ClientType::CreateAccount)) OnCreateAccount(message);
            else outOfOrder();
            return;
        case SessionState::CharacterScreen:
            if (type == TypeByte(ClientType::CreateCharacter)) OnCreateCharacter(message);
            else if (type == TypeByte(ClientType::DeleteCharacter)) OnDeleteCharacter(message);
            else if (type == TypeByte(ClientType::SelectCharacter)) OnSelectCharacter(message);
            else if (type == TypeByte(ClientType::ChangePassword)) OnChangePassword(message);
            else outOfOrder();
            return;
        case SessionState::AwaitMapAnswer:
            if (type == TypeByte(ClientType::MapAnswer)) OnMapAnswer(message);
            else outOfOrder();
            return;
        case SessionState::AwaitEntered:
        case SessionState::AwaitArrival:
        case SessionState::InGame:
            // The game screen is up from message 12 on, so the player may already act; requests
            // before the client arrived (18) are let pass, later ones go to the world.
            if (type <= TypeByte(ClientType::SelectCharacter) ||
                type == TypeByte(ClientType::ChangePassword)) {
                outOfOrder();
            } else if (StateValue == SessionState::InGame && Server.World()) {
                Server.World()->Handle(*this, message);
            } else if (type == TypeByte(ClientType::EnteredGame)) {
                Client::EnteredGame entered;
                if (Decode(message, entered) && StateValue == SessionState::AwaitEntered)
                    OnEnteredGame();
            } else if (type == TypeByte(ClientType::ArrivedOnMap)) {
                Client::ArrivedOnMap arrived;
                if (Decode(message, arrived) && StateValue == SessionState::AwaitArrival)
                    OnArrived();
            }
            return;
        case SessionState::AwaitHello:
            return;
    }
}

void TSession::OnHello(const Protocol::TClientLink::Message& message) {
    Client::Hello hello;
    if (!Decode(message, hello)) return;
    Link.HelloReceived(hello.Tick);
    if (hello.Major != Protocol::kVersionMajor || hello.Minor != Protocol::kVersionMinor ||
        hello.Patch != Protocol::kVersionPatch) {
        Send(Server::ClientOutdated{Protocol::kVersionMajor, Protocol::kVersionMinor,
                                    Protocol::kVersionPatch});
        LogLine("refused #" + std::to_string(IdValue) + " " + AddressValue + ": client version " +
                std::to_string(hello.Major) + "." + std::to_string(hello.Minor) + "." +
                std::to_string(hello.Patch));
        Close("client outdated", true);
        return;
    }
    uint32_t seed = randombytes_random();
    Send(Server::Handshake{seed});
    Link.HandshakeSent(seed);
    int64_t now = Server.WallSeconds();
    if (hello.ClientIdentifier == 0) {
        Server::NewClientIdentifier issued;
        issued.Code = Server.Store().IssueClientIdentifier(AddressValue, now);
        Send(issued);
    } else {
        Server.Store().SeeClientIdentifier(hello.ClientIdentifier, AddressValue, now);
    }
    StateValue = SessionState::Lobby;
    NextKeepAlive = Server.NowMs() + int64_t{Server.Settings().KeepAliveSeconds} * 1000;
}

void TSession::OnLogin(const Protocol::TClientLink::Message& message) {
    Client::Login login;
    if (!Decode(message, login)) return;
    const std::string who = "login #" + std::to_string(IdValue) + " " + AddressValue + " '" +
                            Printable(login.Account) + "': ";
    int64_t now = Server.NowMs();
    std::string accountKey = AccountKey(login.Account), addressKey = AddressKey(AddressValue);
    if (Server.AccountFailures().IsBlocked(accountKey, now) ||
        Server.AddressFailures().IsBlocked(addressKey, now)) {
        Send(Server::LoginRefused{3});
        LogLine(who + "refused, too many failed attempts");
        sodium_memzero(login.Password.data(), login.Password.size());
        return;
    }
    if (!IsValidAccountName(login.Account) || !IsValidPassword(login.Password)) {
        // No such account can exist, so there is nothing to verify.
        Server.AddressFailures().RecordFailure(addressKey, now);
        Send(Server::LoginRefused{1});
        LogLine(who + "refused, not a valid name or password");
        sodium_memzero(login.Password.data(), login.Password.size());
        return;
    }
    std::optional<AccountRecord> account = Server.Store().FindAccount(login.Account);
    AccountRecord record = account.value_or(AccountRecord{});
    Busy = true;
    TGameServer& server = Server;
    uint64_t id = IdValue;
    Server.Hasher().Verify(record.PasswordHash, std::move(login.Password),
                           [&server, id, record, typed = login.Account](bool ok, const std::string&) {
                               if (TSession* s = server.FindSession(id)) {
                                   s->LoginVerified(ok, record, typed);
                                   s->Resume();
                               }
                           });
}

void TSession::LoginVerified(bool ok, const AccountRecord& account, const std::string& typed) {
    if (Closing) return;
    const std::string who = "login #" + std::to_string(IdValue) + " " + AddressValue + " '" +
                            Printable(typed) + "': ";
    int64_t now = Server.NowMs();
    if (!ok) {
        // The name the client typed is what is counted, known or not.
        Server.AccountFailures().RecordFailure(AccountKey(typed), now);
        Server.AddressFailures().RecordFailure(AddressKey(AddressValue), now);
        Send(Server::LoginRefused{1});
        LogLine(who + "wrong name or password");
        return;
    }
    if (account.Banned) {
        Send(Server::LoginRefused{2});
        LogLine(who + "refused, banned");
        return;
    }
    if (!account.Activated) {
        Send(Server::LoginRefused{4});
        LogLine(who + "refused, not activated");
        return;
    }
    if (!Server.ClaimAccount(account.Id, IdValue)) {
        Send(Server::LoginRefused{0});
        LogLine(who + "refused, already logged in");
        return;
    }
    Account = account;
    StateValue = SessionState::CharacterScreen;
    Server.Store().RecordLogin(account.Id, Server.WallSeconds());
    Send(Server::LoginAccepted{CurrentList()});
    LogLine(who + "logged in");
}

void TSession::OnCreateAccount(const Protocol::TClientLink::Message& message) {
    Client::CreateAccount request;
    if (!Decode(message, request)) return;
    const std::string who = "account #" + std::to_string(IdValue) + " " + AddressValue + " '" +
                            Printable(request.Account) + "': ";
    auto refuse = [&](uint32_t reason, const std::string& why) {
        sodium_memzero(request.Password.data(), request.Password.size());
        Send(Server::AccountRefused{reason});
        LogLine(who + "refused, " + why);
    };
    if (!IsValidAccountName(request.Account) || !IsValidPassword(request.Password) ||
        !IsValidFullName(request.FullName) || !IsValidLocation(request.Location) ||
        !IsValidEmail(request.Email))
        return refuse(0, "invalid fields");
    const ServerSettings& settings = Server.Settings();
    if (settings.SignUps == SignUpMode::Closed) return refuse(2, "sign-ups closed");
    if (settings.SignUps == SignUpMode::Invitation) return refuse(3, "sign-ups by invitation");
    int64_t wall = Server.WallSeconds();
    if (settings.AccountsPerAddressPerDay > 0 &&
        Server.Store().CountAccountsCreatedFrom(AddressValue, wall - 86400) >=
            settings.AccountsPerAddressPerDay)
        return refuse(4, "too many accounts from this address");
    if (Server.Store().FindAccount(request.Account)) return refuse(1, "name in use");

    NewAccount account{request.Account, {}, request.FullName, request.Location, request.Email,
                       settings.SignUps == SignUpMode::Open, AddressValue};
    Busy = true;
    TGameServer& server = Server;
    uint64_t id = IdValue;
    Server.Hasher().Hash(std::move(request.Password), [&server, id, account, who](
                                                          bool ok, const std::string& hash) mutable {
        TSession* s = server.FindSession(id);
        if (!s) return;
        if (!ok) {
            s->Send(Server::AccountRefused{0});
            LogLine(who + "refused, the password could not be hashed");
        } else {
            account.PasswordHash = hash;
            if (server.Store().CreateAccount(account, server.WallSeconds()) ==
                CreateStatus::NameTaken) {
                s->Send(Server::AccountRefused{1});
                LogLine(who + "refused, name in use");
            } else {
                s->Send(Server::AccountCreated{account.Activated ? 0u : 1u});
                LogLine(who + (account.Activated ? "created" : "created, waits for activation"));
            }
        }
        s->Resume();
    });
}

Protocol::CharacterList TSession::CurrentList() {
    Protocol::CharacterList list;
    for (const auto& c : Server.Store().ListCharacters(Account.Id))
        list.Characters.push_back(c.Entry());
    return list;
}

void TSession::OnCreateCharacter(const Protocol::TClientLink::Message& message) {
    Client::CreateCharacter request;
    if (!Decode(message, request)) return;
    const std::string who = "character #" + std::to_string(IdValue) + " '" +
                            Printable(Account.Name) + "' '" + Printable(request.Name) + "': ";
    Protocol::Look look;
    look.Female = request.Female;
    look.Skin = static_cast<int8_t>(request.Skin);
    look.HairStyle = static_cast<int8_t>(request.HairStyle);
    look.HairColour = static_cast<int8_t>(request.HairColour);
    const ServerMap* start = Server.Maps().StartMap();
    if (!IsValidCharacterName(request.Name) || !look.IsValid() || !start) {
        Send(Server::CharacterRefused{0});
        LogLine(who + "refused, invalid name or look");
        return;
    }
    CharacterRecord character = NewCharacter(CanonicalName(request.Name), look, *start);
    switch (Server.Store().CreateCharacter(Account.Id, character, Server.WallSeconds())) {
        case CreateStatus::Full:
            Send(Server::CharacterRefused{0});
            LogLine(who + "refused, three characters already");
            return;
        case CreateStatus::NameTaken:
            Send(Server::CharacterRefused{1});
            LogLine(who + "refused, name in use");
            return;
        case CreateStatus::Created:
            Send(Server::CharacterCreated{CurrentList()});
            LogLine(who + "created");
            return;
    }
}

void TSession::OnDeleteCharacter(const Protocol::TClientLink::Message& message) {
    Client::DeleteCharacter request;
    if (!Decode(message, request)) return;
    auto characters = Server.Store().ListCharacters(Account.Id);
    const std::string who = "character #" + std::to_string(IdValue) + " '" +
                            Printable(Account.Name) + "' slot " + std::to_string(request.Slot) +
                            ": ";
    // The name must be the one shown in the slot, so a stale screen cannot delete another.
    if (request.Slot < characters.size() &&
        LowerName(characters[request.Slot].Name) == LowerName(request.Name) &&
        Server.Store().DeleteCharacter(Account.Id, characters[request.Slot].Id)) {
        LogLine(who + "deleted '" + characters[request.Slot].Name + "'");
    } else {
        LogLine(who + "delete refused, the name does not match the slot");
    }
    // The answer is the list as it now stands; there is no refusal message for a deletion.
    Send(Server::CharacterDeleted{CurrentList()});
}

void TSession::OnSelectCharacter(const Protocol::TClientLink::Message& message) {
    Client::SelectCharacter request;
    if (!Decode(message, request)) return;
    auto characters = Server.Store().ListCharacters(Account.Id);
    if (request.Slot >= characters.size()) {
        Send(Server::CharacterLoginRefused{0});
        return;
    }
    std::optional<CharacterRecord> character =
        Server.Store().LoadCharacter(Account.Id, characters[request.Slot].Id);
    if (!character) {
        Send(Server::CharacterLoginRefused{0});
        return;
    }
    if (character->Blocked) {
        Send(Server::CharacterLoginRefused{2});
        LogLine("character #" + std::to_string(IdValue) + " '" + character->Name +
                "': refused, blocked");
        return;
    }
    StartEntering(std::move(*character));
}

void TSession::StartEntering(CharacterRecord character) {
    const ServerMap* map = Server.Maps().Find(character.Map);
    if (!map || !map->IsWalkable(character.X, character.Y)) {
        // The map was removed or changed under the character: back to the start.
        map = Server.Maps().StartMap();
        if (!map) {
            Send(Server::CharacterLoginRefused{1});
            return;
        }
        character.Map = map->Number;
        character.X = map->StartX;
        character.Y = map->StartY;
        character.Direction = map->StartDirection;
        Server.Store().SavePosition(Account.Id, character.Id, character.Map, character.X,
                                    character.Y, character.Direction);
    }
    Character = std::move(character);
    CurrentMap = map;
    Server::MapCheck check;
    check.MapNumber = map->Number;
    check.Checksum = map->Checksum;
    check.DataLength = static_cast<uint32_t>(map->Data.size());
    Send(check);
    StateValue = SessionState::AwaitMapAnswer;
}

void TSession::OnMapAnswer(const Protocol::TClientLink::Message& message) {
    Client::MapAnswer answer;
    if (!Decode(message, answer)) return;
    if (answer.MapNumber != CurrentMap->Number || answer.Current > 1) {
        Violation("map answer for map " + std::to_string(answer.MapNumber) + " with " +
                  std::to_string(answer.Current));
        return;
    }
    if (answer.Current == 0) {
        Server::MapData data;
        data.MapNumber = CurrentMap->Number;
        data.Data = CurrentMap->Data;
        Send(data);
    }
    Send(BuildEnterGame(Character));
    Send(Server::MiniMapPermission{1});
    StateValue = SessionState::AwaitEntered;
}

void TSession::OnEnteredGame() {
    if (Server.World()) Server.World()->PlaceArrival(Character);
    Server::PlayerPlaced placed;
    placed.MapNumber = Character.Map;
    placed.X = Character.X;
    placed.Y = Character.Y;
    placed.Direction = Character.Direction;
    Send(placed);
    Send(Server::MapComplete{});
    StateValue = SessionState::AwaitArrival;
}

void TSession::OnArrived() {
    StateValue = SessionState::InGame;
    if (Server.World()) Server.World()->Enter(*this, Character);
    LogLine("world #" + std::to_string(IdValue) + " '" + Printable(Account.Name) + "': '" +
            Character.Name + "' entered map " + std::to_string(Character.Map) + " at " +
            std::to_string(Character.X) + "," + std::to_string(Character.Y));
}

void TSession::OnChangePassword(const Protocol::TClientLink::Message& message) {
    Client::ChangePassword request;
    if (!Decode(message, request)) return;
    const std::string who = "password #" + std::to_string(IdValue) + " '" +
                            Printable(Account.Name) + "': ";
    auto finish = [&](uint32_t result, const std::string& why) {
        sodium_memzero(request.Current.data(), request.Current.size());
        sodium_memzero(request.New.data(), request.New.size());
        Send(Server::PasswordChangeResult{result});
        LogLine(who + why);
    };
    // Only the logged-in account's own password can be changed from its session.
    if (LowerName(request.Account) != LowerName(Account.Name))
        return finish(1, "refused, not this session's account");
    int64_t now = Server.NowMs();
    if (Server.AccountFailures().IsBlocked(AccountKey(Account.Name), now))
        return finish(3, "refused, too many failed attempts");
    if (!IsValidPassword(request.Current)) return finish(2, "wrong current password");
    if (!IsValidPassword(request.New)) return finish(3, "refused, invalid new password");

    std::optional<AccountRecord> stored = Server.Store().FindAccount(Account.Name);
    if (!stored || stored->Id != Account.Id) return finish(3, "refused, account not found");
    Busy = true;
    TGameServer& server = Server;
    uint64_t id = IdValue;
    std::string newPassword = std::move(request.New);
    Server.Hasher().Verify(
        stored->PasswordHash, std::move(request.Current),
        [&server, id, who, newPassword = std::move(newPassword)](bool ok,
                                                                 const std::string&) mutable {
            TSession* s = server.FindSession(id);
            if (!s) {
                sodium_memzero(newPassword.data(), newPassword.size());
                return;
            }
            if (!ok) {
                sodium_memzero(newPassword.data(), newPassword.size());
                int64_t now = server.NowMs();
                server.AccountFailures().RecordFailure(AccountKey(s->Account.Name), now);
                server.AddressFailures().RecordFailure(AddressKey(s->AddressValue), now);
                s->Send(Server::PasswordChangeResult{2});
                LogLine(who + "wrong current password");
                s->Resume();
                return;
            }
            server.Hasher().Hash(std::move(newPassword), [&server, id, who](
                                                             bool hashed, const std::string& hash) {
                TSession* s = server.FindSession(id);
                if (!s) return;
                if (hashed) server.Store().SetPasswordHash(s->Account.Id, hash);
                s->Send(Server::PasswordChangeResult{hashed ? 0u : 3u});
                LogLine(who + (hashed ? "changed" : "not changed, hashing failed"));
                s->Resume();
            });
        });
}

}  // namespace TarnelServer
