#pragma once
// Who handles which server message. Every received message is first offered to every control (the
// toolkit's DispatchMessages: open windows and waiting handlers see it), then to the one owner of
// its type, registered here from the owning module's Register:
//
//     OnServer<Protocol::Server::MapCheck>([](const Protocol::Server::MapCheck& m) { ... });
//
// The owner gets the body read once through its protocol struct, subject to the catalogue's gating:
// a G type only while the game screen is shown; a W type (only windows and waiting handlers act
// on it) and a number no message uses never reach an owner. A type has at most one owner: a
// second is a programming error (an assertion; a release build logs it and keeps the first).

#include <cstdint>
#include <functional>
#include <utility>

#include "client/net/Messages.h"
#include "protocol/catalogue.h"
#include "protocol/message.h"
#include "protocol/server_messages.h"

using TServerMessageHandler = std::function<void(ServerMessage& message)>;

/// Logs a body its struct refused (short, or naming what its context rules out); the message is
/// ignored.
void LogRefusedBody(const ServerMessage& message);

/// A handler of the raw message that reads the body as M (from its start) and hands it on, unless
/// the struct refuses the body.
template <typename M>
TServerMessageHandler ReadingAs(std::function<void(const M&)> handler) {
    static_assert(Protocol::Server::kListed<M>,
                  "every server struct the client reads is in protocol/server_messages.h");
    return [handler = std::move(handler)](ServerMessage& message) {
        message.Body->Seek(0);
        M body;
        if (Protocol::ReadMessage(body, *message.Body))
            handler(body);
        else
            LogRefusedBody(message);
    };
}

/// The same for a struct whose field widths depend on client state (the world messages'
/// WorldWidths): context() gives what its Read takes besides the stream, asked afresh for each
/// message, since an earlier message of the same pass may have changed it.
template <typename M, typename ContextFn>
TServerMessageHandler ReadingAs(ContextFn context, std::function<void(const M&)> handler) {
    static_assert(Protocol::Server::kListed<M>,
                  "every server struct the client reads is in protocol/server_messages.h");
    return [context = std::move(context), handler = std::move(handler)](ServerMessage& message) {
        message.Body->Seek(0);
        M body;
        if (Protocol::ReadMessage(body, *message.Body, context()))
            handler(body);
        else
            LogRefusedBody(message);
    };
}

/// Becomes the owner of a server type with a handler of the raw message.
void OnServerType(uint8_t type, TServerMessageHandler handler);

/// Becomes the owner of M's type.
template <typename M>
void OnServer(std::function<void(const M&)> handler) {
    OnServerType(Protocol::TypeByte(M::kType), ReadingAs<M>(std::move(handler)));
}

/// Becomes the owner of M's type, a struct read with a context (see ReadingAs).
template <typename M, typename ContextFn>
void OnServer(ContextFn context, std::function<void(const M&)> handler) {
    OnServerType(Protocol::TypeByte(M::kType), ReadingAs<M>(std::move(context), std::move(handler)));
}

/// Whether the type has an owner.
bool HasServerOwner(uint8_t type);
/// Runs the owner of the message's type, applying the catalogue's gating; a message a waiting
/// handler took (Taken) is skipped. Returns whether an owner took it.
bool DispatchServerMessage(ServerMessage& message);
/// Makes the dispatch of the connection's received list LoopHooks.HandleReceived (the app, once).
void InstallServerMessageDispatch();
/// Forgets every owner (the net module's Reset).
void ClearServerOwners();
