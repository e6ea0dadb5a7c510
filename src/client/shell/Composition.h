#pragma once
// The client's modules without its features, and registering or resetting any set of modules: the
// app composes them with every feature (app/Modules.h), a test program with the features it tests.
// The order of a set is not an order of effects: start-up steps and loop phases have fixed places,
// so the modules may register in any order.

#include <span>
#include <vector>

#include "client/runtime/Module.h"

/// The client's modules bottom to top, with the features at their place between the game screen
/// (hud) and the screens.
std::vector<const TClientModule*> ClientModulesWith(std::span<const TClientModule* const> features);

/// Registers the modules in the order given, then installs the dispatch of received messages to
/// their owners.
void RegisterComposition(std::span<const TClientModule* const> modules);
/// Resets the modules, the last first, and the shell's own state (loop clocks, full screen): the
/// client as before start-up, with nothing registered.
void ResetComposition(std::span<const TClientModule* const> modules);
