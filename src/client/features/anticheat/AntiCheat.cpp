/*
 * Sends the server the anti-cheat figures it watches. Entering the game stores the tick count, and
 * each ReportDue event sends the loop counter with the milliseconds since entry. Each
 * AntiCheatRequest is answered at once with its nonce and the loop counter. Reset sets the entry
 * time back to 0.
 */
#include "client/features/anticheat/AntiCheat.h"

#include <cstdint>

#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Events.h"
#include "client/runtime/LoopState.h"
#include "platform/platform.h"
#include "protocol/anti_cheat_messages.h"

namespace anticheat {
namespace {

uint32_t EnteredAt = 0;  ///< tick count when the game was entered

uint32_t PassCounter() { return static_cast<uint32_t>(LoopTick); }

void RegisterAntiCheat() {
    GameEntered.Subscribe([](const TCharacterState&) { EnteredAt = Platform::Host().GetTickCount(); });
    ReportDue.Subscribe([] {
        // The subtraction is unsigned, so before any GameEntered, while EnteredAt is 0, the
        // elapsed figure is the whole tick count.
        SendToServer(Protocol::Client::AntiCheatReport{PassCounter(), Platform::Host().GetTickCount() - EnteredAt});
    });
    using Protocol::Server::AntiCheatRequest;
    OnServer<AntiCheatRequest>([](const AntiCheatRequest& challenge) {
        SendToServer(Protocol::Client::AntiCheatAnswer{challenge.Nonce, PassCounter()});
    });
}

void ResetAntiCheat() { EnteredAt = 0; }

}  // namespace

const TClientModule AntiCheatFeature{"anticheat", RegisterAntiCheat, ResetAntiCheat};

}  // namespace anticheat
