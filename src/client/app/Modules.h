#pragma once
// The composition root: the shell's modules with every feature (shell/Composition.h), as one table
// of records (runtime/Module.h). The features' part is generated from their build lines.

#include <span>

#include "client/runtime/Module.h"

/// Every client module, bottom to top.
std::span<const TClientModule* const> ClientModules();

/// Registers every module, then installs the dispatch of received messages to their owners.
void RegisterClientModules();
/// Resets every module, top to bottom, and the shell's own state (loop clocks, full screen): the
/// client as before start-up, with nothing registered.
void ResetClientModules();
