/*
 * Gives the runtime its module record: Register does nothing, and Reset puts every runtime global
 * back and closes the chat log.
 */
#include "client/runtime/Module.h"

#include "client/runtime/ChatLog.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "client/runtime/Settings.h"

namespace {

void ResetRuntime() {
    ResetLoopState();
    ResetSettings();
    ClearStartupHooks();
    LoopHooks = {};
    FormHooks = {};
    ClearRuntimeEvents();
    CloseChatLog();
}

}  // namespace

const TClientModule RuntimeModule{"runtime", [] {}, ResetRuntime};
