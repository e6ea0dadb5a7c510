#pragma once
// The main loop's handlers by server message type. A type marked G in the catalogue reaches its
// handler only while the game screen is shown; a type without a handler here goes on to whatever
// handler the loop had before (and is otherwise dropped).

#include <cstdint>
#include <functional>

struct ServerMessage;

using TServerMessageHandler = std::function<void(ServerMessage& message)>;

/// Installs (or, with an empty function, removes) the main loop's handler of a server type.
void SetServerMessageHandler(uint8_t type, TServerMessageHandler handler);
/// Runs the handler of the message's type, applying the catalogue's gating. Returns whether a
/// handler of this table took the message (gated messages count as taken).
bool DispatchServerMessage(ServerMessage& message);
/// Removes every handler (tests).
void ClearServerMessageHandlers();
