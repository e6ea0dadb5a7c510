#pragma once
// The anti-cheat exchange the server watches: the report every 30 s in the game (client 61) and
// the immediate answer to the server's challenge 114 (client 75). The server's command 115 names
// nothing the client could do, so nothing owns it.

#include "client/runtime/Module.h"

namespace anticheat {

extern const TClientModule AntiCheatFeature;

}  // namespace anticheat
