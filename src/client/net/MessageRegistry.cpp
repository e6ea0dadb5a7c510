/*
 * Holds at most one owner per server type byte in a 256-slot table filled by OnServerType. It also
 * installs a HandleReceived hook that finds each received message by its index in the connection's
 * list and runs the owner. The owner runs only if the type has one, no waiting handler marked the
 * message Taken, and the catalogue does not gate the type.
 */
#include "client/net/MessageRegistry.h"

#include <array>

#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "library/TAssert.h"

namespace {

std::array<TServerMessageHandler, 256>& Owners() {
    static std::array<TServerMessageHandler, 256> owners;
    return owners;
}

// Gated is true for a type missing from the catalogue, for a type with neither kLoop nor
// kGameScreen, and for a kGameScreen-only type while the game screen is not shown. A type with
// kGameScreen|kLoop is never gated.
bool Gated(uint8_t type) {
    const Protocol::MessageInfo* info = Protocol::FindServerMessage(type);
    if (!info) return true;
    const uint8_t handling = info->Handling;
    if (!(handling & (Protocol::kLoop | Protocol::kGameScreen))) return true;
    const bool gameScreenOnly = (handling & Protocol::kGameScreen) && !(handling & Protocol::kLoop);
    return gameScreenOnly && !(LoopHooks.GameScreenShown && LoopHooks.GameScreenShown());
}

}  // namespace

void OnServerType(uint8_t type, TServerMessageHandler handler) {
    TServerMessageHandler& owner = Owners()[type];
    // With NDEBUG defined, a second owner is logged and discarded and the first is kept. Otherwise
    // AssertFailed is called.
    if (owner) {
#ifdef NDEBUG
        Log("server message %u has an owner already; the second one is ignored", type);
        return;
#else
        AssertFailed("one owner per server message type", "net", __LINE__);
#endif
    }
    owner = std::move(handler);
}

void LogRefusedBody(const ServerMessage& message) {
    Log("server message %u: the body does not hold the message; ignored", message.Type);
}

bool HasServerOwner(uint8_t type) { return static_cast<bool>(Owners()[type]); }

bool DispatchServerMessage(ServerMessage& message) {
    const TServerMessageHandler& owner = Owners()[message.Type];
    if (!owner || message.Taken || Gated(message.Type)) return false;
    // The controls saw the message first and may have read its body.
    if (message.Body) message.Body->Seek(0);
    owner(message);
    return true;
}

void InstallServerMessageDispatch() {
    // This replaces whatever HandleReceived held; no earlier hook is kept or called.
    LoopHooks.HandleReceived = [](size_t index) {
        if (!ServerConnection) return;
        if (ServerMessage* message = ServerConnection->ReceivedMessages.Items(static_cast<int32_t>(index)))
            DispatchServerMessage(*message);
    };
}

// Once every slot is empty, OnServerType can fill any type again without hitting the duplicate
// check.
void ClearServerOwners() {
    for (auto& owner : Owners()) owner = nullptr;
}
