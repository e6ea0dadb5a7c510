#pragma once
// The composition root: every client module, bottom to top, as one table of records
// (runtime/Module.h). The order of the table is not an order of effects: start-up steps and loop
// phases have fixed places, so the modules may register in any order.

#include <span>

#include "client/runtime/Module.h"

/// Every client module, bottom to top.
std::span<const TClientModule* const> ClientModules();

/// Registers every module, then installs the dispatch of received messages to their owners.
void RegisterClientModules();
/// Resets every module, top to bottom, and the app's own state (loop clocks, full screen): the
/// client as before start-up, with nothing registered.
void ResetClientModules();
