// The session's rows before the character screen: the hello, logging in, creating an account,
// and changing the password from the character screen.

#include "protocol/constants.h"
#include "protocol/login_messages.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/NameRules.h"
#include "server/core/Session.h"

#include <sodium.h>

namespace TarnelServer {

namespace Client = Protocol::Client;
namespace Server = Protocol::Server;

namespace {

std::string AccountKey(const std::string& name) { return "account:" + LowerName(name); }
std::string AddressKey(const std::string& address) { return "address:" + address; }

}  // namespace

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
    Server.Hasher().Verify(
        record.PasswordHash, std::move(login.Password),
        [&server, id, record, typed = login.Account](bool ok, const std::string&) {
            if (TSession* s = server.FindSession(id)) {
                s->LoginVerified(ok, record, typed);
                s->Resume();
            }
        });
}

void TSession::LoginVerified(bool ok, const AccountRecord& account, const std::string& typed) {
    if (Closing) return;
    const std::string who =
        "login #" + std::to_string(IdValue) + " " + AddressValue + " '" + Printable(typed) + "': ";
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

    NewAccount account{request.Account,  {},
                       request.FullName, request.Location,
                       request.Email,    settings.SignUps == SignUpMode::Open,
                       AddressValue};
    Busy = true;
    TGameServer& server = Server;
    uint64_t id = IdValue;
    Server.Hasher().Hash(std::move(request.Password), [&server, id, account, who](
                                                          bool ok,
                                                          const std::string& hash) mutable {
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

void TSession::OnChangePassword(const Protocol::TClientLink::Message& message) {
    Client::ChangePassword request;
    if (!Decode(message, request)) return;
    const std::string who =
        "password #" + std::to_string(IdValue) + " '" + Printable(Account.Name) + "': ";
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
            server.Hasher().Hash(
                std::move(newPassword), [&server, id, who](bool hashed, const std::string& hash) {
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
