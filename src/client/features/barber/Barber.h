#pragma once
// The barber an NPC opens (server 52, kind 3, handed over by hud/NPCWindows.h): the barber's
// window, which buys a new look with message 63. The server's answer (42 for the gold, 93 for the
// look) changes the player's model, which the open window follows.

#include "client/runtime/Module.h"

namespace barber {

class Tarn_BarberWindow;

/// The open barber's window, or null.
Tarn_BarberWindow* BarberWindow();

extern const TClientModule BarberFeature;

}  // namespace barber
