/*
 * Times the "#ping" command: SendPing stamps LastPingTime just before the request goes out, and
 * the answer handler that RegisterPing installs shows the elapsed ticks on the information bar.
 */
#include "client/features/talk/Ping.h"

#include <string>

#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/ui/Tarn_InformationBar.h"
#include "platform/platform.h"
#include "protocol/login_messages.h"

namespace talk {

uint32_t LastPingTime = 0;

namespace {
constexpr int kPingInformationTicks = 200;
}

void SendPing() {
    LastPingTime = Platform::Host().GetTickCount();
    SendToServer(Protocol::Client::PingRequest{});
}

void RegisterPing() {
    using Protocol::Server::PingAnswer;
    OnServer<PingAnswer>([](const PingAnswer&) {
        const uint32_t now = Platform::Host().GetTickCount();
        // Unsigned subtraction stays correct across a tick-count wrap.
        ShowInformation("[Information] Your ping to the server is " + std::to_string(now - LastPingTime) + " ms",
                        kPingInformationTicks);
    });
}

}  // namespace talk
