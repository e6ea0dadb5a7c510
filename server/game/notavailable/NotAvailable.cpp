// The game screen's buttons whose features the server does not offer yet (pets): each is answered
// on the information bar, so the player learns why nothing opens, and never ends the session.

#include "server/game/notavailable/NotAvailable.h"
#include "protocol/chat_messages.h"
#include "protocol/game_menu_messages.h"
#include "protocol/interface_messages.h"
#include "server/core/Session.h"

namespace TarnelServer {

namespace {

constexpr const char* kNotAvailable = "[Information] Not available yet.";

template <typename M>
TSessionRow NotAvailableRow() {
    return {M::kType,
            kInWorld,
            [](TSession& session, const Protocol::TClientLink::Message& message) {
                M request;
                if (!session.Decode(message, request)) return;
                Protocol::Server::ServerNotice notice;
                notice.Mode = Protocol::Server::ServerNotice::kInformation;
                notice.Text = kNotAvailable;
                session.Send(notice);
            },
            nullptr,
            {2, 1000}};
}

}  // namespace

void TNotAvailable::AddRows(TSessionTable& table, TWorldSessions&) {
    namespace C = Protocol::Client;
    table.Add({
        NotAvailableRow<C::PetListRequest>(),
    });
}

}  // namespace TarnelServer
