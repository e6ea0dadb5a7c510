// The "#ping" chat command's answer: the client measures the time until server message 25.

#include "server/game/ping/Ping.h"
#include "protocol/login_messages.h"
#include "server/core/Session.h"

namespace TarnelServer {

void TPing::AddRows(TSessionTable& table, TWorldSessions&) {
    table.Add({Protocol::ClientType::PingRequest,
               kAfterHello,
               [](TSession& session, const Protocol::TClientLink::Message& message) {
                   Protocol::Client::PingRequest ping;
                   if (session.Decode(message, ping)) session.Send(Protocol::Server::PingAnswer{});
               },
               nullptr,
               {2, 1000}});
}

}  // namespace TarnelServer
