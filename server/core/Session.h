#pragma once
// One client connection's protocol state, without the socket: bytes in, bytes out. The session
// frames what arrives and hands each message to the row of the server's session table that serves
// its type in the session's state (SessionTable.h); it walks a client from its hello through login
// and the character screen into the world, and treats every message as outside input: a body that
// is not exactly the encoding of its fields, an unknown type, or a message its state does not
// expect ends the session; a request with values the rules do not allow gets the refusal the
// client knows. The session's own rows are its members below, in SessionLogin.cpp and
// SessionCharacters.cpp.

#include "library/TBitStream.h"
#include "protocol/framing.h"
#include "protocol/message.h"
#include "server/core/AccountStore.h"
#include "server/core/Database.h"
#include "server/core/RateLimiter.h"
#include "server/core/SessionTable.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

class TGameServer;
struct ServerMap;

class TSession {
public:
    /// Starved of answers this long, or holding this much unframed input, a client is dropped.
    static constexpr size_t kMaxBufferedInput = 1u << 20;
    static constexpr size_t kMaxBufferedOutput = 4u << 20;
    /// Messages a session may send per second in the world's states, whatever their types.
    static constexpr int kWorldMessageBudget = 60;
    /// Requests dropped within kDropPeriodMs before the session is closed as flooding; a burst of
    /// drops is logged once, and a new burst starts after a quiet kDropPeriodMs.
    static constexpr int kDropAllowance = 200;
    static constexpr int64_t kDropPeriodMs = 10000;

    TSession(TGameServer& server, std::string address);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    uint64_t Id() const { return IdValue; }
    const std::string& Address() const { return AddressValue; }
    SessionState State() const { return StateValue; }
    int64_t AccountId() const { return Account.Id; }
    const std::string& AccountName() const { return Account.Name; }
    /// True while a password job runs: later messages wait, in order, until it is done, and the
    /// network reads nothing more from the client meanwhile.
    bool IsBusy() const { return Busy; }

    /// Bytes as they came from the socket.
    void Receive(const uint8_t* data, size_t count);
    /// Bytes received and not yet handled (held while a password job runs).
    size_t BufferedInput() const { return Received - Consumed; }
    /// Keep-alive and time-outs; called by the world tick.
    void Tick();
    /// Scrambled bytes for the socket; the network removes what it sent.
    std::vector<uint8_t>& Outgoing() { return Link.Outgoing; }

    bool IsClosing() const { return Closing; }
    /// Another shard took this session's account lease: the session closes, and its character
    /// leaves the world without a save (the other shard plays the stored state now).
    void LoseLease();
    bool LeaseLost() const { return LeaseLostValue; }
    /// Whether the bytes already queued should still reach the client before the socket closes.
    bool FlushBeforeClose() const { return FlushFirst; }
    const std::string& CloseReason() const { return CloseReasonValue; }
    void Close(const std::string& reason, bool flushFirst = false);

    // ---- For the rows of the session table ----
    /// Logs the fault and ends the session.
    void Violation(const std::string& what);
    /// Counts a well-formed request that is not served (paced out, a repeat, refused while the
    /// player is being placed): logged once per burst; a sustained stream ends the session as
    /// "flooding".
    void DropRequest(const std::string& what);
    /// Requests dropped so far (tests, the load tool).
    uint64_t DroppedRequests() const { return DroppedCount; }
    /// Runs work for a request of `type` (its row, or a password job's answer) so that a database
    /// error ends in the request's refusal, or in closing this session, and is logged once: the
    /// server goes on serving everyone else.
    template <typename F>
    void Guarded(Protocol::ClientType type, F&& work);
    /// Writes a message to the client; too much unsent output ends the session.
    template <typename M>
    void Send(const M& message);
    /// Frames a body already written for a type (its widths chosen by the caller), as Send does.
    void SendBytes(uint8_t type, const std::vector<uint8_t>& body);
    /// Reads a body that must be exactly the encoding of M's fields; anything else is a violation.
    /// A context (such as the spell look-up of a cast) goes to M's Read and Write.
    template <typename M, typename... Context>
    bool Decode(const Protocol::TClientLink::Message& message, M& out, const Context&... context);

    /// The session's own rows: the hello, keep-alive, lobby, character screen and the way into the
    /// world. The server puts them into its table.
    static std::vector<TSessionRow> ProtocolRows();

private:
    void Process();
    void Handle(const Protocol::TClientLink::Message& message);
    /// In the world's states: the session's budget and the row's rate; false when the message is
    /// dropped.
    bool Paced(uint8_t type, const TSessionRow* row);
    void StoreFailed(uint8_t type, const char* what);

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

    /// who: the log line's start, naming the account only when it exists.
    void LoginVerified(bool ok, const AccountRecord& account, const std::string& who);
    /// The second half of a password change: the new password's hash, then the answer.
    void HashNewPassword(std::string password, const std::string& who);
    Protocol::CharacterList CurrentList();
    Protocol::CharacterList ListOf(int64_t accountId);
    void StartEntering(CharacterRecord character);
    /// Runs when a password job finishes: the session may be gone by then.
    void Resume();

    TGameServer& Server;
    uint64_t IdValue;
    std::string AddressValue;
    Protocol::TClientLink Link;
    SessionState StateValue = SessionState::AwaitHello;
    AccountRecord Account;          ///< the logged-in account (Id 0 before login)
    uint32_t ClientIdentifier = 0;  ///< from the hello, or issued; stored at login
    CharacterRecord Character;      ///< the character entering or in the world
    const ServerMap* CurrentMap = nullptr;
    bool Busy = false;
    bool Processing = false;
    bool Closing = false;
    bool LeaseLostValue = false;
    bool FlushFirst = false;
    std::string CloseReasonValue;
    size_t Received = 0, Consumed = 0;
    int64_t ConnectedAt = 0;
    int64_t LastHeard = 0;
    int64_t NextKeepAlive = 0;

    TRateLimit Budget{kWorldMessageBudget, 1000};
    std::unordered_map<uint8_t, TRateLimit> Rates;  ///< by message type, made on first use
    TRateLimit Drops{kDropAllowance, kDropPeriodMs};
    uint64_t DroppedCount = 0;
    int64_t LastDropAt = -1;  ///< -1: none yet
};

/// Buffer sizes of the bit streams a message body goes through: bodies are small, and the
/// stream's defaults (tens of kilobytes, zeroed) would cost more than the message itself.
inline constexpr int32_t kBodyStreamBuffer = 256;

template <typename M>
void TSession::Send(const M& message) {
    TBitStream body(0, kBodyStreamBuffer, kBodyStreamBuffer);
    message.Write(body);
    SendBytes(Protocol::TypeByte(M::kType), body.ReadAll());
}

// A body must be exactly the encoding of the fields read from it: a body its struct refuses, a
// short body (read as zero bits), trailing bytes or stray padding bits all mean a client that does
// not speak the protocol. A refused body is never written back: its fields may break the struct's
// own rules (an empty chat text).
template <typename M, typename... Context>
bool ReadsExactly(const Protocol::TClientLink::Message& message, M& out,
                  const Context&... context) {
    TBitStream in(0, kBodyStreamBuffer, kBodyStreamBuffer);
    if (!message.Body.empty()) {
        in.WriteBytes(message.Body.data(), static_cast<int64_t>(message.Body.size()));
        in.Seek(0);
    }
    if (!Protocol::ReadMessage(out, in, context...)) return false;
    TBitStream again(0, kBodyStreamBuffer, kBodyStreamBuffer);
    out.Write(again, context...);
    return again.ReadAll() == message.Body;
}

/// The body check of a row serving M (TSessionRow::WellFormed).
template <typename M>
TBodyCheck ExactlyEncodes() {
    return [](const Protocol::TClientLink::Message& message) {
        M out;
        return ReadsExactly(message, out);
    };
}

template <typename F>
void TSession::Guarded(Protocol::ClientType type, F&& work) {
    try {
        work();
    } catch (const TDatabaseError& e) {
        StoreFailed(Protocol::TypeByte(type), e.what());
    }
}

template <typename M, typename... Context>
bool TSession::Decode(const Protocol::TClientLink::Message& message, M& out,
                      const Context&... context) {
    if (ReadsExactly(message, out, context...)) return true;
    Violation("malformed message " + std::to_string(message.Type));
    return false;
}

}  // namespace TarnelServer
