#pragma once
// The main loop's one dispatch of received server messages by type. Every module installs the
// handlers of its types here (SetServerMessageHandler) and makes sure the dispatch is the loop's
// HandleReceived (InstallServerMessageDispatch). The catalogue's gating applies to every type:
// a G type reaches its handler only while the game screen is shown; a type that only windows and
// waiting handlers act on (W) and a number no message uses (86) never reach a handler. A type
// without a handler here goes on to whatever handler the loop had before (and is otherwise
// dropped).

#include <cstddef>
#include <cstdint>
#include <functional>

struct ServerMessage;

using TServerMessageHandler = std::function<void(ServerMessage& message)>;

/// Installs (or, with an empty function, removes) the main loop's handler of a server type.
void SetServerMessageHandler(uint8_t type, TServerMessageHandler handler);
/// Runs the handler of the message's type, applying the catalogue's gating, with the body put
/// back at its start (the controls saw it first). Returns whether this table took the message:
/// gated and unused types count as taken.
bool DispatchServerMessage(ServerMessage& message);
/// Removes every handler (tests).
void ClearServerMessageHandlers();
/// Makes the dispatch LoopHooks.HandleReceived, keeping the hook found there as the one that
/// gets types without a handler. Installing again is harmless: the dispatch is there only once.
void InstallServerMessageDispatch();
