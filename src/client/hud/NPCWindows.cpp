/*
 * Keeps one opener per NPC window kind in a table indexed by the kind's value.
 * RegisterNPCWindowKind fills it, and RegisterNPCWindows subscribes HandleNPCWindowOpens to the
 * server message, which reads it.
 */
#include "client/hud/NPCWindows.h"

#include <array>

#include "client/net/MessageRegistry.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "library/TAssert.h"

namespace {

std::array<TNPCWindowOpener, kNPCWindowKinds> Openers;

}  // namespace

void RegisterNPCWindowKind(Protocol::Server::NPCWindowKind kind, TNPCWindowOpener open) {
    const auto index = static_cast<size_t>(kind);
    TARN_ASSERT(index < Openers.size(), "kind<=5", "hud");
    // A duplicate kind fails the assertion in debug builds; release builds log it and keep the
    // first opener.
    if (Openers[index]) {
#ifdef NDEBUG
        Log("NPC window kind %zu has an opener already; the second one is ignored", index);
        return;
#else
        AssertFailed("one opener per NPC window kind", "hud", __LINE__);
#endif
    }
    Openers[index] = std::move(open);
}

void HandleNPCWindowOpens(const Protocol::Server::NPCWindowOpens& message) {
    // One NPC window at a time: a second one waits for nothing, the server answers the next talk.
    if (!GameScreenActive() || NPC_InteractionWindow) return;
    const auto index = static_cast<size_t>(message.Kind);
    // A kind beyond the table, or one without an opener, is dropped without a log.
    if (index >= Openers.size() || !Openers[index]) return;
    Openers[index](message);
}

void RegisterNPCWindows() { OnServer<Protocol::Server::NPCWindowOpens>(HandleNPCWindowOpens); }

// Empties every slot, so each kind can be registered again.
void ResetNPCWindows() { Openers.fill(nullptr); }
