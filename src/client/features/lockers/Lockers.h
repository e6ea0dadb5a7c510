#pragma once
// The player's locker (server 70) in the NPC interaction window: one entry per stored item, a
// click takes the whole entry back (46 take), a stack released over the view while it is open is
// stored (46 store, asking how many for two or more), and the server's results (72) change the
// list in place or warn. The list follows the server's order: a store grows the item's entry or
// appends one, a take deletes the entry at its index.

#include <cstdint>
#include <string>
#include <vector>

#include "client/runtime/Module.h"
#include "protocol/storage_messages.h"

class Tarn_NPC_InteractionWindow;

namespace lockers {

struct TLocker {
    std::vector<Protocol::ItemEntry> Entries;
    int Capacity = 0;
};

/// "Ann's Locker [3/40]".
std::string LockerTitle(const std::string& player, const TLocker& locker);
/// Applies a result 0 to the list: false (the list unchanged) for an index past the list or an
/// entry that would pass 2^31 - 1.
bool ApplyStoreOrTake(TLocker& locker, const Protocol::Server::LockerResult& result);
/// The warning of a refusal (1..7), or null.
const char* LockerWarning(uint8_t result);

/// The open locker's window, or null.
Tarn_NPC_InteractionWindow* LockerWindow();
/// The open locker's list, or null.
const TLocker* OpenLocker();

void HandleLockerOpened(const Protocol::Server::LockerOpened& m);
void HandleLockerResult(const Protocol::Server::LockerResult& m);

extern const TClientModule LockersFeature;

}  // namespace lockers
