/*
 * Defines the talk module: its setup hook registers ping, the chat entry's submit and the server
 * chat handlers, and its reset hook clears the ping stamp and the held chat state.
 */
#include "client/features/talk/Talk.h"

#include "client/features/talk/ChatMessages.h"
#include "client/features/talk/Ping.h"
#include "client/features/talk/SendChat.h"

namespace talk {

const TClientModule TalkFeature{"talk",
                                [] {
                                    RegisterPing();
                                    RegisterSendChat();
                                    RegisterChatMessages();
                                },
                                [] {
                                    LastPingTime = 0;
                                    ResetSendChat();
                                }};

}  // namespace talk
