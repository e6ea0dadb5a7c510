// The session's rows before the character screen: the hello, logging in, creating an account,
// and changing the password from the character screen.
//
// A password check costs a hash, so everything that limits it is decided before the hash runs:
// the attempt is counted against the account's and the address's failure limits (released when
// it succeeds or nobody is left to answer), an account takes its place in the address's daily
// quota, and the address gets only its share of the hashing queue. Parallel sessions from one
// address therefore share one set of limits.

#include "protocol/constants.h"
#include "protocol/login_messages.h"
#include "rules/Names.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/Session.h"

#include <sodium.h>

namespace TarnelServer {

namespace Client = Protocol::Client;
namespace Server = Protocol::Server;

namespace {

// Names that LowerName maps to the same string share one failure counter, whichever session they
// come from.
std::string AccountKey(const std::string& name) { return "account:" + Rules::LowerName(name); }
std::string AddressKey(const std::string& address) { return "address:" + address; }

// sodium_memzero overwrites the string's bytes in place; the length stays and only the content is
// zeroed.
void Wipe(std::string& secret) { sodium_memzero(secret.data(), secret.size()); }

// One day in seconds, used as the window of the per-address account quota.
constexpr int64_t kDaySeconds = 86400;

}  // namespace

// Records the hello's tick on the link and insists on the exact version triple. Then it sends a
// random handshake seed, may hand out a client identifier, and opens the lobby.
void TSession::OnHello(const Protocol::TClientLink::Message& message) {
    Client::Hello hello;
    if (!Decode(message, hello)) return;
    Link.HelloReceived(hello.Tick);
    // All three parts must equal the server's. A patch difference alone, such as 1.4.2 against
    // 1.4.3, is enough to refuse and close.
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
    // The identifier is stored only when the client logs in, so connections that never do leave
    // no row; an address is given only so many new ones.
    ClientIdentifier = hello.ClientIdentifier;
    const int64_t now = Server.NowMs();
    // Only a client presenting identifier 0 asks for one; if the address is blocked it keeps 0 and
    // gets no NewClientIdentifier. The address is recorded before the identifier is made, so the
    // request counts even if the store call throws.
    if (ClientIdentifier == 0 && !Server.NewClientIds().IsBlocked(AddressKey(AddressValue), now)) {
        Server.NewClientIds().Record(AddressKey(AddressValue), now);
        ClientIdentifier = Server.Store().NewClientIdentifier();
        Send(Server::NewClientIdentifier{ClientIdentifier});
    }
    StateValue = SessionState::Lobby;
    // The keep-alive deadline is in milliseconds; for example, KeepAliveSeconds 30 at now 5000
    // gives 35000. Widening to int64_t before the multiply keeps a large setting from overflowing.
    NextKeepAlive = now + int64_t{Server.Settings().KeepAliveSeconds} * 1000;
}

// Reserves a failure slot on the address and then on the account before handing the password to
// the verification queue. The callback settles both reservations and passes the result to
// LoginVerified.
void TSession::OnLogin(const Protocol::TClientLink::Message& message) {
    Client::Login login;
    if (!Decode(message, login)) return;
    // The typed name reaches the log only when such an account exists: a password typed into
    // the name field must not.
    std::optional<AccountRecord> account;
    if (Rules::IsValidAccountName(login.Account))
        account = Server.Store().FindAccount(login.Account);
    const std::string who = "login #" + std::to_string(IdValue) + " " + AddressValue + " " +
                            (account ? "'" + Printable(account->Name) + "'" : "(no such account)") +
                            ": ";
    auto refuse = [&](uint32_t reason, const std::string& why) {
        Wipe(login.Password);
        Send(Server::LoginRefused{reason});
        LogLine(who + why);
    };
    const int64_t now = Server.NowMs();
    const std::string accountKey = AccountKey(login.Account), addressKey = AddressKey(AddressValue);
    TRateLimiter& byAccount = Server.AccountFailures();
    TRateLimiter& byAddress = Server.AddressFailures();
    // The address is checked before anything else, so a blocked address is refused even for
    // malformed input.
    if (!byAddress.Reserve(addressKey, now)) return refuse(3, "refused, too many failed attempts");
    if (!Rules::IsValidAccountName(login.Account) || !Rules::IsValidPassword(login.Password)) {
        // No such account can exist, so there is nothing to verify.
        byAddress.Settle(addressKey, now, true);
        return refuse(1, "refused, not a valid name or password");
    }
    // When the account is blocked, the address's reservation is handed back uncounted, so only the
    // account's limit weighs against this attempt.
    if (!byAccount.Reserve(accountKey, now)) {
        byAddress.Settle(addressKey, now, false);
        return refuse(3, "refused, too many failed attempts");
    }
    // A name with no account still goes to Verify, with a default record, so the same path runs
    // whether the account exists or not.
    const AccountRecord record = account.value_or(AccountRecord{});
    TGameServer& server = Server;
    const uint64_t id = IdValue;
    Busy = true;
    auto admission = Server.Verify(
        AddressValue, record.PasswordHash, std::move(login.Password),
        [&server, id, record, who, accountKey, addressKey](bool ok, const std::string&) {
            TSession* s = server.FindSession(id);
            // Nobody learns the result of a check whose session is gone: it costs no attempt.
            const bool counted = !ok && s && !s->IsClosing();
            const int64_t now = server.NowMs();
            server.AccountFailures().Settle(accountKey, now, counted);
            server.AddressFailures().Settle(addressKey, now, counted);
            if (!s) return;
            s->Guarded(Protocol::ClientType::Login, [&] { s->LoginVerified(ok, record, who); });
            s->Resume();
        });
    // A job the queue turns away releases both reservations uncounted. It is answered with code 3,
    // the same code as a failure limit.
    if (admission != TGameServer::HashAdmission::Admitted) {
        Busy = false;
        byAccount.Settle(accountKey, now, false);
        byAddress.Settle(addressKey, now, false);
        Send(Server::LoginRefused{3});
        LogLine(who + "refused, the server is busy checking passwords");
    }
}

// Checks run in the order wrong password, ban, activation, account claim and shard lease. Only
// when all of them pass does the session leave the lobby.
void TSession::LoginVerified(bool ok, const AccountRecord& account, const std::string& who) {
    if (Closing) return;
    if (!ok) {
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
    // Everything the database can fail at comes before the session moves on, so a failure
    // leaves it in the lobby with the claim given back and a refusal sent.
    struct Claim {
        TGameServer& Server;
        int64_t Account;
        uint64_t Session;
        bool Kept = false;
        // An early return, or an exception from the store calls below, releases the claim taken by
        // ClaimAccount; only setting Kept keeps it.
        ~Claim() {
            if (!Kept) Server.ReleaseAccount(Account, Session);
        }
    } claim{Server, account.Id, IdValue};
    const ServerSettings& settings = Server.Settings();
    // The lease records the login with this shard, the lease length, the client identifier and the
    // address. False means another shard holds the account, answered with code 0 like a second
    // login here.
    if (!Server.Store().RecordLeasedLogin(account.Id, Server.WallSeconds(), settings.Shard,
                                          settings.LeaseSeconds, ClientIdentifier, AddressValue)) {
        Send(Server::LoginRefused{0});
        LogLine(who + "refused, already logged in on another shard");
        return;
    }
    Protocol::CharacterList characters = ListOf(account.Id);
    // Kept is set after ListOf, the last store call in this method, so the claim is kept only once
    // no store read is left.
    claim.Kept = true;
    Account = account;
    StateValue = SessionState::CharacterScreen;
    Send(Server::LoginAccepted{std::move(characters)});
    LogLine(who + "logged in");
}

// Counts the request against the address, then checks the fields, the sign-up mode and the day's
// quota before hashing the password in the queue. The insert happens in the callback, which checks
// the name and the quota again.
void TSession::OnCreateAccount(const Protocol::TClientLink::Message& message) {
    Client::CreateAccount request;
    if (!Decode(message, request)) return;
    const std::string who = "account #" + std::to_string(IdValue) + " " + AddressValue + " '" +
                            Printable(request.Account) + "': ";
    auto refuse = [&](uint32_t reason, const std::string& why) {
        Wipe(request.Password);
        Send(Server::AccountRefused{reason});
        LogLine(who + "refused, " + why);
    };
    // Every request counts, so names cannot be probed for at the speed of the network.
    const int64_t now = Server.NowMs();
    const std::string addressKey = AddressKey(AddressValue);
    if (Server.AccountRequests().IsBlocked(addressKey, now))
        return refuse(4, "too many account requests from this address");
    // A blocked request is not recorded; every other request is recorded before any field is
    // looked at.
    Server.AccountRequests().Record(addressKey, now);
    if (!Rules::IsValidAccountName(request.Account) || !Rules::IsValidPassword(request.Password) ||
        !Rules::IsValidFullName(request.FullName) || !Rules::IsValidLocation(request.Location) ||
        !Rules::IsValidEmail(request.Email))
        return refuse(0, "invalid fields");
    const ServerSettings& settings = Server.Settings();
    if (settings.SignUps == SignUpMode::Closed) return refuse(2, "sign-ups closed");
    if (settings.SignUps == SignUpMode::Invitation) return refuse(3, "sign-ups by invitation");
    const int64_t wall = Server.WallSeconds();
    // Since lies one day back: at wall second 1,000,000 it is 913,600. The quota is passed on to
    // the insert so the store can check it again.
    const AccountQuota quota{settings.AccountsPerAddressPerDay, wall - kDaySeconds};
    // Accounts still being hashed count too; the insert checks the quota once more.
    if (quota.Limit > 0 && Server.Store().CountAccountsCreatedFrom(AddressValue, quota.Since) +
                                   Server.AccountsPendingFrom(AddressValue) >=
                               quota.Limit)
        return refuse(4, "too many accounts from this address");
    // This early name check spares a hash. The insert still reports NameTaken if another request
    // took the name in the meantime.
    if (Server.Store().FindAccount(request.Account)) return refuse(1, "name in use");

    // The callback fills in the hash. The account starts activated only in Open mode, since Closed
    // and Invitation were refused above.
    NewAccount account{request.Account,  {},
                       request.FullName, request.Location,
                       request.Email,    settings.SignUps == SignUpMode::Open,
                       AddressValue};
    TGameServer& server = Server;
    const uint64_t id = IdValue;
    Busy = true;
    // The slot is held before hashing. It is given back first thing in the callback, whether or
    // not the session remains, or below if the queue refuses the job.
    Server.HoldAccountSlot(AddressValue);
    auto admission = Server.Hash(
        AddressValue, std::move(request.Password),
        [&server, id, account, who, quota](bool ok, const std::string& hash) mutable {
            server.ReleaseAccountSlot(account.Address);
            TSession* s = server.FindSession(id);
            if (!s) return;  // nobody is told, so nothing is created
            s->Guarded(Protocol::ClientType::CreateAccount, [&] {
                if (!ok) {
                    s->Send(Server::AccountRefused{0});
                    LogLine(who + "refused, the password could not be hashed");
                } else {
                    account.PasswordHash = hash;
                    switch (server.Store().CreateAccount(account, server.WallSeconds(), quota)) {
                        case CreateStatus::NameTaken:
                            s->Send(Server::AccountRefused{1});
                            LogLine(who + "refused, name in use");
                            break;
                        case CreateStatus::QuotaReached:
                            s->Send(Server::AccountRefused{4});
                            LogLine(who + "refused, too many accounts from this address");
                            break;
                        // Created, and any other status, answers 0 for an activated account and 1
                        // for one that waits for activation.
                        default:
                            s->Send(Server::AccountCreated{account.Activated ? 0u : 1u});
                            LogLine(who + (account.Activated ? "created"
                                                             : "created, waits for activation"));
                            break;
                    }
                }
            });
            s->Resume();
        });
    if (admission != TGameServer::HashAdmission::Admitted) {
        Busy = false;
        Server.ReleaseAccountSlot(AddressValue);
        // The address's own share used up is its own doing ("not for now"); a full queue means
        // the server as a whole is busy ("temporarily closed").
        const bool ours = admission == TGameServer::HashAdmission::AddressBusy;
        Send(Server::AccountRefused{ours ? 4u : 2u});
        LogLine(who + "refused, the server is busy hashing passwords");
    }
}

// Checks the form of both passwords and that the named account is this session's, then reserves
// failure slots on the account and then the address. It verifies the current password and, on
// success, hands the new one to HashNewPassword, which answers.
void TSession::OnChangePassword(const Protocol::TClientLink::Message& message) {
    Client::ChangePassword request;
    if (!Decode(message, request)) return;
    const std::string who =
        "password #" + std::to_string(IdValue) + " '" + Printable(Account.Name) + "': ";
    auto finish = [&](uint32_t result, const std::string& why) {
        Wipe(request.Current);
        Wipe(request.New);
        Send(Server::PasswordChangeResult{result});
        LogLine(who + why);
    };
    // Only the logged-in account's own password can be changed from its session.
    if (Rules::LowerName(request.Account) != Rules::LowerName(Account.Name))
        return finish(1, "refused, not this session's account");
    // A current password that is not even valid in form is answered as wrong, with code 2, without
    // spending a hash or an attempt.
    if (!Rules::IsValidPassword(request.Current)) return finish(2, "wrong current password");
    if (!Rules::IsValidPassword(request.New)) return finish(3, "refused, invalid new password");
    std::optional<AccountRecord> stored = Server.Store().FindAccount(Account.Name);
    // The account is looked up by name and must still carry this session's id; a missing account
    // or one with another id is refused with code 3.
    if (!stored || stored->Id != Account.Id) return finish(3, "refused, account not found");

    const int64_t now = Server.NowMs();
    const std::string accountKey = AccountKey(Account.Name), addressKey = AddressKey(AddressValue);
    if (!Server.AccountFailures().Reserve(accountKey, now))
        return finish(3, "refused, too many failed attempts");
    if (!Server.AddressFailures().Reserve(addressKey, now)) {
        Server.AccountFailures().Settle(accountKey, now, false);
        return finish(3, "refused, too many failed attempts");
    }
    TGameServer& server = Server;
    const uint64_t id = IdValue;
    std::string newPassword = std::move(request.New);
    Busy = true;
    auto admission =
        Server.Verify(AddressValue, stored->PasswordHash, std::move(request.Current),
                      [&server, id, who, accountKey, addressKey,
                       newPassword = std::move(newPassword)](bool ok, const std::string&) mutable {
                          TSession* s = server.FindSession(id);
                          // A wrong current password counts against both limits, under the same
                          // keys, just as a failed login does.
                          const bool counted = !ok && s && !s->IsClosing();
                          const int64_t now = server.NowMs();
                          server.AccountFailures().Settle(accountKey, now, counted);
                          server.AddressFailures().Settle(addressKey, now, counted);
                          // On failure, or when the session is gone, the new password is wiped. A
                          // gone session gets neither an answer nor Resume.
                          if (!s || !ok) {
                              Wipe(newPassword);
                              if (!s) return;
                              s->Send(Server::PasswordChangeResult{2});
                              LogLine(who + "wrong current password");
                              s->Resume();
                              return;
                          }
                          // On success the session stays busy; HashNewPassword sends the result
                          // and calls Resume.
                          s->HashNewPassword(std::move(newPassword), who);
                      });
    if (admission != TGameServer::HashAdmission::Admitted) {
        Busy = false;
        Server.AccountFailures().Settle(accountKey, now, false);
        Server.AddressFailures().Settle(addressKey, now, false);
        finish(3, "not changed, the server is busy checking passwords");
    }
}

// The second queue job of a password change, run after the current password has been verified. The
// store is written only if hashing succeeded, under the account id the session holds when the
// callback runs.
void TSession::HashNewPassword(std::string password, const std::string& who) {
    TGameServer& server = Server;
    const uint64_t id = IdValue;
    auto admission =
        Server.Hash(AddressValue, std::move(password),
                    [&server, id, who](bool hashed, const std::string& hash) {
                        TSession* s = server.FindSession(id);
                        if (!s) return;
                        s->Guarded(Protocol::ClientType::ChangePassword, [&] {
                            if (hashed) server.Store().SetPasswordHash(s->Account.Id, hash);
                            s->Send(Server::PasswordChangeResult{hashed ? 0u : 3u});
                            LogLine(who + (hashed ? "changed" : "not changed, hashing failed"));
                        });
                        s->Resume();
                    });
    // No callback will come for a refused job, so the refusal and the Resume happen here.
    if (admission != TGameServer::HashAdmission::Admitted) {
        Send(Server::PasswordChangeResult{3});
        LogLine(who + "not changed, the server is busy hashing passwords");
        Resume();
    }
}

}  // namespace TarnelServer
