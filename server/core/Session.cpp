/*
 * Implements one client session's core: taking in bytes, framing, dispatch through the server's
 * session table, pacing, flood and database-error handling, keep-alive timing, and the table rows
 * for the protocol before the world. Receive feeds bytes to the link and calls Process, which
 * pulls whole messages and hands each to Handle. Handle finds the row for the type in the current
 * state, paces it, and runs its handler under Guarded, so that a database error becomes the row's
 * refusal through StoreFailed. Once Close has set Closing, every entry point here returns early. A
 * password job sets Busy to pause the loop, and Resume restarts it.
 */
#include "server/core/Session.h"

#include "protocol/catalogue.h"
#include "protocol/constants.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/LoopStats.h"

namespace TarnelServer {

using Protocol::ClientType;
using Protocol::TypeByte;
namespace Client = Protocol::Client;
namespace Server = Protocol::Server;

// Both clocks start at the connect, so Tick's hello timeout counts from here.
TSession::TSession(TGameServer& server, std::string address)
    : Server(server), IdValue(server.NewSessionId()), AddressValue(std::move(address)) {
    ConnectedAt = LastHeard = Server.NowMs();
    Server.Register(this);
}

TSession::~TSession() {
    // The character is saved before the account is free again, so a quick new login loads what
    // was just played.
    if (StateValue == SessionState::InGame && Server.World()) Server.World()->Leave(*this);
    // A nonzero account Id exists only after a login; the session's own Id is passed along with
    // it.
    if (Account.Id != 0) Server.ReleaseAccount(Account.Id, IdValue);
    Server.Unregister(this);
}

// Only the first call counts, and later reasons and flush choices are ignored. Close only records
// them, and callers read them back through FlushBeforeClose and CloseReason.
void TSession::Close(const std::string& reason, bool flushFirst) {
    if (Closing) return;
    Closing = true;
    FlushFirst = flushFirst;
    CloseReasonValue = reason;
}

void TSession::LoseLease() {
    // Repeated notices neither log again nor leave the world twice.
    if (LeaseLostValue) return;
    LeaseLostValue = true;
    LogLine("session #" + std::to_string(IdValue) + " " + AddressValue + ": account " +
            std::to_string(Account.Id) + " was let in on another shard; closing without a save");
    Close("its account's lease was taken over by another shard");
    // Out of the world at once, before a periodic save in this pass could write its state.
    if (StateValue == SessionState::InGame && Server.World()) Server.World()->Leave(*this);
}

void TSession::Violation(const std::string& what) {
    LogLine("error #" + std::to_string(IdValue) + " " + AddressValue + ": " + what);
    Close(what);
}

void TSession::DropRequest(const std::string& what) {
    if (Closing) return;
    const int64_t now = Server.NowMs();
    ++DroppedCount;
    // Logs the first drop, and any drop that follows a quiet kDropPeriodMs. LastDropAt moves on
    // every drop, so a steady stream logs once: drops at 0, 4 s and 9 s log only at 0, and one at
    // 25 s logs again.
    if (LastDropAt < 0 || now - LastDropAt >= kDropPeriodMs)
        LogLine("dropping #" + std::to_string(IdValue) + " " + AddressValue + ": " + what +
                " (the rest of this burst is not logged)");
    LastDropAt = now;
    // Drops allows kDropAllowance per kDropPeriodMs; once it refuses, the session ends as
    // flooding.
    if (!Drops.Take(now)) Violation("flooding");
}

void TSession::StoreFailed(uint8_t type, const char* what) {
    LogLine("database error #" + std::to_string(IdValue) + " " + AddressValue + ": message " +
            std::to_string(type) + ": " + what);
    // The error is logged even for a session that is already closing, but no answer goes out then.
    if (Closing) return;
    const TSessionRow* row = Server.Table().Find(type, StateValue);
    // A password job's answer comes back in the state that started it; the row of a message that
    // moved the session on is found by its type among the earlier states.
    if (!row) row = Server.Table().Repeat(type, StateValue);
    // A row without a refusal, or a type with no row at all, ends the session with a flush, so
    // answers already queued still arrive.
    if (row && row->Refusal)
        row->Refusal(*this);
    else
        Close("database error", true);
}

bool TSession::Paced(uint8_t type, const TSessionRow* row) {
    // Outside the world's states messages are never paced or dropped here.
    if (!kInWorld.Has(StateValue)) return true;
    const int64_t now = Server.NowMs();
    // The session-wide budget is taken first, so a message that its type's rate then refuses has
    // still used up a slot of the budget.
    if (!Budget.Take(now)) {
        DropRequest("more than " + std::to_string(kWorldMessageBudget) + " messages a second");
        return false;
    }
    if (!row) return true;
    // try_emplace builds a type's limiter from its row's rate on first use and reuses it
    // afterwards, so its count carries across messages.
    TRateLimit& rate = Rates.try_emplace(type, row->Rate.Count, row->Rate.PeriodMs).first->second;
    if (rate.Take(now)) return true;
    DropRequest("message " + std::to_string(type) + " more often than " +
                std::to_string(row->Rate.Count) + " in " + std::to_string(row->Rate.PeriodMs) +
                " ms");
    return false;
}

void TSession::SendBytes(uint8_t type, const std::vector<uint8_t>& body) {
    if (Closing) return;
    // A false from Link.Send means the body does not fit a frame, and this is treated as the
    // session's own violation.
    if (!Link.Send(type, body)) {
        Violation("message " + std::to_string(type) + " too long to send");
        return;
    }
    CountSentFrame();
    // The frame is already queued when the 4 MiB limit trips; from then on Closing stops any
    // further sends.
    if (Link.Outgoing.size() > kMaxBufferedOutput) Close("not reading what it is sent");
}

void TSession::Receive(const uint8_t* data, size_t count) {
    if (Closing) return;
    // Any bytes, even part of a frame, count as signs of life for the keep-alive timeout.
    LastHeard = Server.NowMs();
    Received += count;
    Link.Receive(data, count);
    // Received minus Consumed is what the link holds unhandled, including bytes that wait while
    // Busy; past 1 MiB the session ends before anything is processed.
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
    // Done clears Processing on every way out, including the early returns below.
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{Processing};
    Protocol::TClientLink::Message message;
    // Stops as soon as a handler starts a password job (Busy) or closes the session; the rest of
    // the bytes stay in the link.
    while (!Busy && !Closing) {
        Protocol::FrameStatus status = Link.NextMessage(message);
        if (status == Protocol::FrameStatus::Incomplete) return;
        if (status == Protocol::FrameStatus::Invalid) {
            Violation("broken framing");
            return;
        }
        // Consumed grows by header plus body, so BufferedInput shrinks as messages are handled.
        Consumed += message.Body.size() + Protocol::kClientHeaderLength;
        CountHandledMessage();
        Handle(message);
    }
}

void TSession::Resume() {
    // Busy must be cleared first, or Process would stop at once.
    Busy = false;
    Process();
}

void TSession::Tick() {
    if (Closing) return;
    int64_t now = Server.NowMs();
    const ServerSettings& s = Server.Settings();
    if (StateValue == SessionState::AwaitHello) {
        // Before the hello only the hello timeout applies, and keep-alives begin after it.
        // Widening to int64_t before multiplying keeps large second counts from overflowing int.
        if (now - ConnectedAt > int64_t{s.HelloTimeoutSeconds} * 1000) Close("no hello");
        return;
    }
    if (now - LastHeard > int64_t{s.KeepAliveTimeoutSeconds} * 1000) {
        Close("stopped answering");
        return;
    }
    // NextKeepAlive starts at 0, so the first tick after the hello sends one at once; with the
    // default of 5 s the next one follows 5000 ms later.
    if (now >= NextKeepAlive) {
        Send(Server::KeepAlive{});
        NextKeepAlive = now + int64_t{s.KeepAliveSeconds} * 1000;
    }
}

void TSession::Handle(const Protocol::TClientLink::Message& message) {
    const uint8_t type = message.Type;
    // An unknown type is a violation before any pacing, so it uses none of the budget.
    if (!Protocol::FindClientMessage(type)) {
        Violation("unknown message type " + std::to_string(type));
        return;
    }
    const TSessionRow* row = Server.Table().Find(type, StateValue);
    if (!Paced(type, row)) return;
    if (row) {
        Guarded(row->Type, [&] { row->Handler(*this, message); });
        return;
    }
    // A type the table lets pass in this state is ignored without counting as a drop.
    if (Server.Table().Passes(type, StateValue)) return;
    // A type served only in an earlier state: a well-formed repeat counts as a drop, a malformed
    // one as a violation.
    if (const TSessionRow* repeat = Server.Table().Repeat(type, StateValue)) {
        if (!repeat->WellFormed(message)) {
            Violation("malformed message " + std::to_string(type));
            return;
        }
        DropRequest("message " + std::to_string(type) + " after the session moved past it");
        return;
    }
    Violation("message " + std::to_string(type) +
              (StateValue == SessionState::AwaitHello ? " before the hello" : " out of order"));
}

std::vector<TSessionRow> TSession::ProtocolRows() {
    using S = SessionState;
    using Message = Protocol::TClientLink::Message;
    // Turns a member-function pointer into the table's handler type.
    auto member = [](void (TSession::*handler)(const Message&)) -> TSessionHandler {
        return
            [handler](TSession& session, const Message& message) { (session.*handler)(message); };
    };
    // Answers a client sends once per exchange or keep-alive; in the world's states a few a second
    // are plenty.
    constexpr TRate kQuiet{2, 1000};
    // What a request answers when the database fails under it: the refusal closest to "try again
    // later" that its client knows.
    auto refusal = [](auto answer) {
        return [answer](TSession& session) { session.Send(answer); };
    };
    // Read exactly, then nothing: a repeat of an answer the session no longer waits for.
    auto readOnly = [](auto message) -> TSessionHandler {
        // mutable because Decode writes into the captured struct each time; the decoded fields are
        // thrown away, and only the exactness check matters.
        return [message](TSession& session, const Message& body) mutable {
            session.Decode(body, message);
        };
    };
    // Each row gives, in this order, the type, the states it serves, its handler, its body check,
    // an optional rate and an optional refusal.
    return {
        {ClientType::Hello,
         {S::AwaitHello},
         member(&TSession::OnHello),
         ExactlyEncodes<Client::Hello>()},
        {ClientType::KeepAliveAnswer, kAfterHello, readOnly(Client::KeepAliveAnswer{}), nullptr,
         kQuiet},
        {ClientType::Login,
         {S::Lobby},
         member(&TSession::OnLogin),
         ExactlyEncodes<Client::Login>(),
         {},
         refusal(Server::LoginRefused{3})},
        {ClientType::CreateAccount,
         {S::Lobby},
         member(&TSession::OnCreateAccount),
         ExactlyEncodes<Client::CreateAccount>(),
         {},
         refusal(Server::AccountRefused{2})},
        {ClientType::CreateCharacter,
         {S::CharacterScreen},
         member(&TSession::OnCreateCharacter),
         ExactlyEncodes<Client::CreateCharacter>(),
         {},
         refusal(Server::CharacterRefused{0})},
        {ClientType::DeleteCharacter,
         {S::CharacterScreen},
         member(&TSession::OnDeleteCharacter),
         ExactlyEncodes<Client::DeleteCharacter>()},
        {ClientType::SelectCharacter,
         {S::CharacterScreen},
         member(&TSession::OnSelectCharacter),
         ExactlyEncodes<Client::SelectCharacter>(),
         {},
         refusal(Server::CharacterLoginRefused{1})},
        {ClientType::ChangePassword,
         {S::CharacterScreen},
         member(&TSession::OnChangePassword),
         ExactlyEncodes<Client::ChangePassword>(),
         {},
         refusal(Server::PasswordChangeResult{3})},
        {ClientType::MapAnswer,
         {S::AwaitMapAnswer},
         member(&TSession::OnMapAnswer),
         ExactlyEncodes<Client::MapAnswer>()},
        {ClientType::EnteredGame,
         {S::AwaitEntered},
         [](TSession& session, const Message& message) {
             // Entering moves on only for a body that decodes exactly; otherwise Decode has
             // already ended the session.
             Client::EnteredGame entered;
             if (session.Decode(message, entered)) session.OnEnteredGame();
         },
         nullptr,
         kQuiet},
        {ClientType::EnteredGame,
         {S::AwaitArrival, S::InGame},
         readOnly(Client::EnteredGame{}),
         nullptr,
         kQuiet},
        {ClientType::ArrivedOnMap,
         {S::AwaitArrival},
         [](TSession& session, const Message& message) {
             Client::ArrivedOnMap arrived;
             if (session.Decode(message, arrived)) session.OnArrived();
         },
         nullptr,
         kQuiet},
        // In the game, 18 ends the world's own placings (a warp, a correction, a respawn): the
        // movement slice's row (server/game/movement).
        {ClientType::ArrivedOnMap,
         {S::AwaitEntered},
         readOnly(Client::ArrivedOnMap{}),
         nullptr,
         kQuiet},
    };
}

}  // namespace TarnelServer
