#pragma once
// The network module: the connection's place in start-up and in the main loop, the keep-alive
// answer and the client identifier the server assigns.

#include <cstdint>

#include "client/net/Messages.h"
#include "client/runtime/Module.h"
#include "library/LinkedList.h"
#include "protocol/catalogue.h"

/// Queues a message for the server; the pass's Flush sends it. Nothing happens without a
/// connection. Takes the body.
void SendToServer(uint8_t type, TBitStream* body);

/// Writes a protocol message (with its write context, if any) and queues it.
template <typename M, typename... Context>
void SendToServer(const M& message, const Context&... context) {
    SendToServer(Protocol::TypeByte(M::kType), WriteBody(message, context...));
}

/// The messages received for this pass (every control sees them first); null before the
/// connection exists.
LinkedList<ServerMessage>* ReceivedServerMessages();

/// Closing the connection drops the received messages, which the pass is still walking: a handler
/// asks here and the pass closes the connection once every message was handled. With notify
/// (asked by any handler of the pass) the lost-connection message is queued for the next pass.
void DisconnectAfterPass(bool notify);

/// Start-up steps (server address, adapters), the loop's receive, received list and send, and the
/// owners of server messages 24 and 95.
void RegisterNet();
/// Deletes the connection; address, adapters, message owners and requests back to nothing.
void ResetNet();
extern const TClientModule NetModule;
