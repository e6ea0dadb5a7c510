#include "server/core/Session.h"

#include "protocol/catalogue.h"
#include "protocol/constants.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"

namespace TarnelServer {

using Protocol::ClientType;
using Protocol::TypeByte;
namespace Client = Protocol::Client;
namespace Server = Protocol::Server;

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
    const uint8_t type = message.Type;
    if (!Protocol::FindClientMessage(type)) {
        Violation("unknown message type " + std::to_string(type));
        return;
    }
    if (const TSessionRow* row = Server.Table().Find(type, StateValue)) {
        row->Handler(*this, message);
        return;
    }
    if (Server.Table().Passes(type, StateValue)) return;
    if (const TSessionRow* repeat = Server.Table().Repeat(type, StateValue)) {
        if (!repeat->WellFormed(message)) {
            Violation("malformed message " + std::to_string(type));
            return;
        }
        LogLine("repeat #" + std::to_string(IdValue) + " " + AddressValue + ": message " +
                std::to_string(type) + " after the session moved past it, ignored");
        return;
    }
    Violation("message " + std::to_string(type) +
              (StateValue == SessionState::AwaitHello ? " before the hello" : " out of order"));
}

std::vector<TSessionRow> TSession::ProtocolRows() {
    using S = SessionState;
    using Message = Protocol::TClientLink::Message;
    auto member = [](void (TSession::*handler)(const Message&)) -> TSessionHandler {
        return
            [handler](TSession& session, const Message& message) { (session.*handler)(message); };
    };
    // Read exactly, then nothing: a repeat of an answer the session no longer waits for.
    auto readOnly = [](auto message) -> TSessionHandler {
        return [message](TSession& session, const Message& body) mutable {
            session.Decode(body, message);
        };
    };
    return {
        {ClientType::Hello,
         {S::AwaitHello},
         member(&TSession::OnHello),
         ExactlyEncodes<Client::Hello>()},
        {ClientType::KeepAliveAnswer, kAfterHello, readOnly(Client::KeepAliveAnswer{})},
        {ClientType::Login,
         {S::Lobby},
         member(&TSession::OnLogin),
         ExactlyEncodes<Client::Login>()},
        {ClientType::CreateAccount,
         {S::Lobby},
         member(&TSession::OnCreateAccount),
         ExactlyEncodes<Client::CreateAccount>()},
        {ClientType::CreateCharacter,
         {S::CharacterScreen},
         member(&TSession::OnCreateCharacter),
         ExactlyEncodes<Client::CreateCharacter>()},
        {ClientType::DeleteCharacter,
         {S::CharacterScreen},
         member(&TSession::OnDeleteCharacter),
         ExactlyEncodes<Client::DeleteCharacter>()},
        {ClientType::SelectCharacter,
         {S::CharacterScreen},
         member(&TSession::OnSelectCharacter),
         ExactlyEncodes<Client::SelectCharacter>()},
        {ClientType::ChangePassword,
         {S::CharacterScreen},
         member(&TSession::OnChangePassword),
         ExactlyEncodes<Client::ChangePassword>()},
        {ClientType::MapAnswer,
         {S::AwaitMapAnswer},
         member(&TSession::OnMapAnswer),
         ExactlyEncodes<Client::MapAnswer>()},
        {ClientType::EnteredGame,
         {S::AwaitEntered},
         [](TSession& session, const Message& message) {
             Client::EnteredGame entered;
             if (session.Decode(message, entered)) session.OnEnteredGame();
         }},
        {ClientType::EnteredGame, {S::AwaitArrival, S::InGame}, readOnly(Client::EnteredGame{})},
        {ClientType::ArrivedOnMap,
         {S::AwaitArrival},
         [](TSession& session, const Message& message) {
             Client::ArrivedOnMap arrived;
             if (session.Decode(message, arrived)) session.OnArrived();
         }},
        // In the game, 18 ends the world's own placings (a warp, a correction, a respawn): the
        // world's row (server/game/WorldRows.cpp).
        {ClientType::ArrivedOnMap, {S::AwaitEntered}, readOnly(Client::ArrivedOnMap{})},
    };
}

}  // namespace TarnelServer
