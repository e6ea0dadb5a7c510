#pragma once
// A row of the session table for a request of the world: it serves client message M in the game
// (from client 18 on; before that the table lets it pass), reads the body exactly (anything else
// ends the session) and hands the decoded request to serve(world, session, player, request) with
// the world's clock brought to the server's.

#include "protocol/framing.h"
#include "server/core/Session.h"
#include "server/core/SessionTable.h"
#include "server/game/WorldSessions.h"

namespace TarnelServer {

/// The row of request M, served at most `rate`, with the context M's Read needs, if any.
template <typename M, typename Serve, typename... Context>
TSessionRow WorldRow(TWorldSessions& world, TRate rate, Serve serve, Context... context) {
    return {M::kType,
            {SessionState::InGame},
            [&world, serve, context...](TSession& session,
                                        const Protocol::TClientLink::Message& message) {
                M request;
                if (!session.Decode(message, request, context...)) return;
                if (TPlayer* player = world.Serve(session))
                    serve(world.World(), session, *player, request);
            },
            nullptr,
            rate};
}

}  // namespace TarnelServer
