/*
 * Keeps a table of handlers indexed by the 256 possible type bytes, and wraps the main loop's
 * HandleReceived hook so that each received message is offered to this table first. A message the
 * table does not take is passed to whatever hook was installed before. DispatchServerMessage
 * applies the catalogue's gating before a handler runs, and a gated message still counts as taken.
 */
#include "client/net/MessageDispatch.h"

#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "protocol/catalogue.h"

#include <array>

namespace {

// The table is a function-local static, so it is built on first use, whichever module registers
// first.
std::array<TServerMessageHandler, 256>& Handlers() {
    static std::array<TServerMessageHandler, 256> handlers;
    return handlers;
}

/// The dispatch as it sits in LoopHooks.HandleReceived; its own type, so installing can tell
/// whether it is there already.
struct TDispatchHook {
    std::function<void(size_t)> Next;

    void operator()(size_t index) const {
        ServerMessage* message =
            ServerConnection ? ServerConnection->ReceivedMessages.Items(static_cast<int32_t>(index)) : nullptr;
        // The chain stops when the message exists and the table took it. A missing message, or one
        // without a handler, goes to Next if Next is set.
        if (message && DispatchServerMessage(*message)) return;
        if (Next) Next(index);
    }
};

}  // namespace

void SetServerMessageHandler(uint8_t type, TServerMessageHandler handler) {
    Handlers()[type] = std::move(handler);
}

void ClearServerMessageHandlers() {
    for (auto& handler : Handlers()) handler = nullptr;
}

bool DispatchServerMessage(ServerMessage& message) {
    const TServerMessageHandler& handler = Handlers()[message.Type];
    if (!handler) return false;
    const Protocol::MessageInfo* info = Protocol::FindServerMessage(message.Type);
    if (!info) return true;
    const uint8_t handling = info->Handling;
    if (!(handling & (Protocol::kLoop | Protocol::kGameScreen))) return true;
    const bool gameScreenOnly = (handling & Protocol::kGameScreen) && !(handling & Protocol::kLoop);
    // A kGameScreen-only type is swallowed without running its handler when GameScreenShown is
    // unset or returns false.
    if (gameScreenOnly && !(LoopHooks.GameScreenShown && LoopHooks.GameScreenShown())) return true;
    if (message.Body) message.Body->Seek(0);
    handler(message);
    return true;
}

void InstallServerMessageDispatch() {
    // target<TDispatchHook>() is non-null only when the current hook already is this wrapper, so a
    // second call does not wrap it again.
    if (LoopHooks.HandleReceived.target<TDispatchHook>()) return;
    LoopHooks.HandleReceived = TDispatchHook{LoopHooks.HandleReceived};
}
