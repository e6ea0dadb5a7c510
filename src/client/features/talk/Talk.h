#pragma once
// The talk feature: what the player says (the chat entry's submit, SendChat), the chat messages
// the server sends (ChatMessages), the speech bubbles both put over characters, and ping.

#include "client/runtime/Module.h"

namespace talk {

extern const TClientModule TalkFeature;

}  // namespace talk
