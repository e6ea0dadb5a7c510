#include "client/features/talk/Talk.h"

#include "client/features/talk/ChatMessages.h"
#include "client/features/talk/Ping.h"
#include "client/features/talk/SendChat.h"

const TClientModule TalkFeature{"talk",
                                [] {
                                    RegisterPing();
                                    RegisterSendChat();
                                    RegisterChatMessages();
                                },
                                [] { LastPingTime = 0; }};
