#include "client/net/MessageDispatch.h"

#include "client/app/Hooks.h"
#include "client/net/TServerConnection.h"
#include "protocol/catalogue.h"

#include <array>

namespace {

std::array<TServerMessageHandler, 256>& Handlers() {
    static std::array<TServerMessageHandler, 256> handlers;
    return handlers;
}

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
    bool gameScreenOnly = info && (info->Handling & Protocol::kGameScreen) &&
                          !(info->Handling & Protocol::kLoop);
    if (gameScreenOnly && !(LoopHooks.GameScreenShown && LoopHooks.GameScreenShown())) return true;
    handler(message);
    return true;
}
