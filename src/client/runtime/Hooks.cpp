/*
 * Holds one hook list per start-up step, indexed by the step's value; RunStartupHooks calls a
 * step's hooks in registration order and lets any exception reach its caller.
 */
#include "client/runtime/Hooks.h"

#include <vector>

TLoopHooks LoopHooks;
TFormHooks FormHooks;

namespace {

std::vector<TStartupHook> StartupHooks[static_cast<size_t>(TStartupStep::Count)];

}  // namespace

void RegisterStartupHook(TStartupStep step, TStartupHook hook) {
    StartupHooks[static_cast<size_t>(step)].push_back(std::move(hook));
}

void RunStartupHooks(TStartupStep step) {
    for (const TStartupHook& hook : StartupHooks[static_cast<size_t>(step)]) hook();
}

void ClearStartupHooks() {
    for (auto& list : StartupHooks) list.clear();
}
