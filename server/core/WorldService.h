#pragma once
// What a session hands to the world once its client plays: the game proper lives in its own
// module (server/game), which implements this and registers with the server.

#include "protocol/framing.h"
#include "server/core/AccountStore.h"

namespace TarnelServer {

class TSession;

class IWorldService {
public:
    virtual ~IWorldService() = default;

    /// Where an entering character stands: its tile, or the nearest free one when an actor
    /// holds it. Called before message 30 tells the client.
    virtual void PlaceArrival(CharacterRecord& character) = 0;
    /// The client arrived (client 18 after entering): the character appears in the world.
    virtual void Enter(TSession& session, const CharacterRecord& character) = 0;
    /// A message of the game proper from a client in the world. A body that is not exactly its
    /// encoding ends the session; a request the rules refuse gets its refusal.
    virtual void Handle(TSession& session, const Protocol::TClientLink::Message& message) = 0;
    /// The session ends: the character leaves the world and is saved.
    virtual void Leave(TSession& session) = 0;
    /// The world's 125 ms tick.
    virtual void Tick() = 0;
    /// The server stops: every character is saved.
    virtual void Shutdown() = 0;
};

}  // namespace TarnelServer
