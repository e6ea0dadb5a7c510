#pragma once
// The chat area as a module: its controls are built by the game screen (ChatArea.h); Reset deletes
// them and drops the entry line's submit seam.

#include "client/runtime/Module.h"

extern const TClientModule ChatModule;
