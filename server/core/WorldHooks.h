#pragma once
// What the core tells the world (server/game) about a client's way in and out of it and about
// time. The world's requests do not come this way: they are rows of the session table
// (SessionTable.h), added by the game like every feature's.

#include "server/core/AccountStore.h"

namespace TarnelServer {

class TSession;

class IWorldHooks {
public:
    virtual ~IWorldHooks() = default;

    /// Where an entering character stands: its tile, or the nearest free one when an actor
    /// holds it. Called before message 30 tells the client.
    virtual void PlaceArrival(CharacterRecord& character) = 0;
    /// The client arrived (client 18 after entering): the character appears in the world.
    virtual void Enter(TSession& session, const CharacterRecord& character) = 0;
    /// The session of a character in the world ends: the character leaves it and is saved,
    /// before the account is free for another login.
    virtual void Leave(TSession& session) = 0;
    /// Whether the character left the world with a save still to be written; he may not enter
    /// again until it is.
    virtual bool SavePending(int64_t characterId) = 0;
    /// A character was deleted from the character screen (never one in the world): those in the
    /// world whose stored state it changed are told.
    virtual void CharacterDeleted(const CharacterDeletion& deletion) = 0;
    /// The world's 125 ms tick.
    virtual void Tick() = 0;
    /// The server stops: every character is saved.
    virtual void Shutdown() = 0;
};

}  // namespace TarnelServer
