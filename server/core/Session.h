#pragma once
// One client connection's protocol state, without the socket: bytes in, bytes out. The session
// walks a client from its hello through login and the character screen into the world, and
// treats every message as outside input: a body that is not exactly the encoding of its fields,
// an unknown type, or a message its state does not expect ends the session; a request with
// values the rules do not allow gets the refusal the client knows.

#include "protocol/framing.h"
#include "server/core/AccountStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TarnelServer {

class TGameServer;
struct ServerMap;

enum class SessionState : uint8_t {
    AwaitHello,       ///< connected; only the hello is accepted
    Lobby,            ///< handshake sent; login or account creation
    CharacterScreen,  ///< logged in
    AwaitMapAnswer,   ///< map check (44) sent, waiting for 26
    AwaitEntered,     ///< enter game (12) sent, waiting for 62
    AwaitArrival,     ///< placed (30) and map complete (46) sent, waiting for 18
    InGame,
};

class TSession {
public:
    /// Starved of answers this long, or holding this much unframed input, a client is dropped.
    static constexpr size_t kMaxBufferedInput = 1u << 20;
    static constexpr size_t kMaxBufferedOutput = 4u << 20;

    TSession(TGameServer& server, std::string address);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    uint64_t Id() const { return IdValue; }
    const std::string& Address() const { return AddressValue; }
    SessionState State() const { return StateValue; }
    int64_t AccountId() const { return Account.Id; }
    const std::string& AccountName() const { return Account.Name; }
    /// True while a password job runs: later messages wait, in order, until it is done.
    bool IsBusy() const { return Busy; }

    /// Bytes as they came from the socket.
    void Receive(const uint8_t* data, size_t count);
    /// Keep-alive and time-outs; called by the world tick.
    void Tick();
    /// Scrambled bytes for the socket; the network removes what it sent.
    std::vector<uint8_t>& Outgoing() { return Link.Outgoing; }

    /// Frames a message body of a type onto the output; too much unsent output ends the session.
    void SendBytes(uint8_t type, const std::vector<uint8_t>& body);
    /// Logs a protocol fault and ends the session.
    void Violation(const std::string& what);

    bool IsClosing() const { return Closing; }
    /// Whether the bytes already queued should still reach the client before the socket closes.
    bool FlushBeforeClose() const { return FlushFirst; }
    const std::string& CloseReason() const { return CloseReasonValue; }
    void Close(const std::string& reason, bool flushFirst = false);

private:
    void Process();
    void Handle(const Protocol::TClientLink::Message& message);
    template <typename M>
    void Send(const M& message);
    template <typename M>
    bool Decode(const Protocol::TClientLink::Message& message, M& out);

    void OnHello(const Protocol::TClientLink::Message& message);
    void OnLogin(const Protocol::TClientLink::Message& message);
    void OnCreateAccount(const Protocol::TClientLink::Message& message);
    void OnCreateCharacter(const Protocol::TClientLink::Message& message);
    void OnDeleteCharacter(const Protocol::TClientLink::Message& message);
    void OnSelectCharacter(const Protocol::TClientLink::Message& message);
    void OnChangePassword(const Protocol::TClientLink::Message& message);
    void OnMapAnswer(const Protocol::TClientLink::Message& message);
    void OnEnteredGame();
    void OnArrived();

    void LoginVerified(bool ok, const AccountRecord& account, const std::string& typed);
    Protocol::CharacterList CurrentList();
    void StartEntering(CharacterRecord character);
    /// Runs when a password job finishes: the session may be gone by then.
    void Resume();

    TGameServer& Server;
    uint64_t IdValue;
    std::string AddressValue;
    Protocol::TClientLink Link;
    SessionState StateValue = SessionState::AwaitHello;
    AccountRecord Account;  ///< the logged-in account (Id 0 before login)
    CharacterRecord Character;  ///< the character entering or in the world
    const ServerMap* CurrentMap = nullptr;
    bool Busy = false;
    bool Processing = false;
    bool Closing = false;
    bool FlushFirst = false;
    std::string CloseReasonValue;
    size_t Received = 0, Consumed = 0;
    int64_t ConnectedAt = 0;
    int64_t LastHeard = 0;
    int64_t NextKeepAlive = 0;
};

}  // namespace TarnelServer
