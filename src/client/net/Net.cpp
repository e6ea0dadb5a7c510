/*
 * Connects the server link to start-up and the main loop through hooks that do nothing while
 * ServerConnection is null, and owns the keep-alive and client-identifier messages. A disconnect
 * asked for during a pass is deferred. EndMessageStep, installed as ClearReceived, first empties
 * the received list and only then closes the connection, so the list the handlers walk is never
 * cleared under them.
 */
#include "client/net/Net.h"

#include "client/net/MessageRegistry.h"
#include "client/net/TServerConnection.h"
#include "client/net/TarnID.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "protocol/constants.h"
#include "protocol/login_messages.h"

namespace {

bool DisconnectRequested = false;
bool DisconnectNotify = false;

// The list is cleared every pass, whether or not a disconnect was asked for. Clearing it before
// Disconnect matters because Disconnect with notify appends the lost-connection message for the
// next pass.
void EndMessageStep() {
    if (ServerConnection) ServerConnection->ReceivedMessages.Clear();
    if (!DisconnectRequested) return;
    DisconnectRequested = false;
    const bool notify = DisconnectNotify;
    // The flags are reset before Disconnect runs, so the next pass starts with no request pending.
    DisconnectNotify = false;
    if (ServerConnection) ServerConnection->Disconnect(notify);
}

}  // namespace

// The body is owned by the callee either way: it is queued with a connection and deleted without
// one.
void SendToServer(uint8_t type, TBitStream* body) {
    if (ServerConnection)
        ServerConnection->QueueClientMessage(type, body);
    else
        delete body;
}

LinkedList<ServerMessage>* ReceivedServerMessages() {
    return ServerConnection ? &ServerConnection->ReceivedMessages : nullptr;
}

void DisconnectAfterPass(bool notify) {
    DisconnectRequested = true;
    // Notify sticks for the rest of the pass: once any handler asks with true, a later call with
    // false does not clear it.
    DisconnectNotify = DisconnectNotify || notify;
}

void RegisterNet() {
    RegisterStartupHook(TStartupStep::ServerHost, ReadServerAddress);
    RegisterStartupHook(TStartupStep::NetworkAdapters, QueryNetworkAdapters);
    // At most one connection is created, and it is reused on later calls.
    LoopHooks.CreateServerConnection = [] {
        if (ServerConnection == nullptr) ServerConnection = new TServerConnection();
    };
    LoopHooks.Receive = [] {
        if (ServerConnection) ServerConnection->Receive();
    };
    LoopHooks.Flush = [] {
        if (ServerConnection) ServerConnection->Flush();
    };
    LoopHooks.ReceivedCount = [] {
        return ServerConnection ? static_cast<size_t>(ServerConnection->ReceivedMessages.Count()) : 0;
    };
    LoopHooks.ClearReceived = EndMessageStep;

    using namespace Protocol;
    // The server keeps the connection alive with 24; the answer is the empty client message 15.
    OnServer<Server::KeepAlive>([](const Server::KeepAlive&) {
        // The answer is only queued here; the pass's Flush hook sends it.
        if (ServerConnection) ServerConnection->Queue(Client::KeepAliveAnswer{});
    });
    OnServer<Server::NewClientIdentifier>([](const Server::NewClientIdentifier& message) {
        // Without the stored identifier the game goes on; the server simply sends a new one next time.
        if (SetTarnID(message.Code) != 0) Log("the client identifier could not be stored");
    });
}

// Restores the default address and port and drops the adapters and any pending disconnect.
// Clearing the owners lets RegisterNet register the same types again without a duplicate-owner
// error.
void ResetNet() {
    delete ServerConnection;
    ServerConnection = nullptr;
    ServerHost = Protocol::kServerHost;
    ServerPort = Protocol::kServerPort;
    AdapterAddresses.clear();
    DisconnectRequested = DisconnectNotify = false;
    ClearServerOwners();
}

const TClientModule NetModule{"net", RegisterNet, ResetNet};
