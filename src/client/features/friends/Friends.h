#pragma once
// The friend and ignore lists: the list buttons ask with the cached list's checksum (client 22),
// 38 refreshes the cache, 39 opens the list window with the online states, and the window's add and
// remove requests (23) wait for their answer (40), which changes the cache, its file and the rows.

#include <memory>
#include <string>

#include "client/features/friends/FriendCache.h"
#include "client/features/friends/Tarn_FriendListWindow.h"
#include "client/runtime/Module.h"
#include "protocol/friend_list_messages.h"

namespace friends {

/// Loaded at start-up from the program folder; lives for the whole run.
extern std::unique_ptr<Tarn_FIL_Cache> FriendCache;

/// The start-up step: a missing file throws (the interface's stage fails).
void LoadFriendCache();
/// The cached list of the player's kind (protocol kind), or none.
Tarn_CacheFIL* OwnList(uint8_t kind);
/// The sizes of the player's cached lists, which message 39 is read with.
Protocol::Server::CachedListSizes OwnListSizes();

/// First character upper case, the rest lower case.
std::string NormaliseName(const std::string& name);

/// Client 22 for the kind with the cached list's checksum (0 without one).
void RequestList(uint8_t kind);
void HandleListContents(const Protocol::Server::FriendOrIgnoreList& message);
void HandleOnlineStates(const Protocol::Server::ListWithOnlineStates& message);
/// Client 23 add for a typed name (refused below four characters) with its waiting handler; the
/// input box it came from closes with a done answer or a lost connection.
void RequestAdd(uint8_t kind, const std::string& typed, Tarn_Control* box = nullptr);
/// Client 23 add from the player menu (the all-ones checksum) with the same waiting handler;
/// nothing while another change waits.
void RequestAddFromMenu(uint8_t kind, const std::string& name);
/// Client 23 remove for a row of the window with its waiting handler.
void RequestRemove(uint8_t kind, const Tarn_FL_Friend& row);

void RegisterFriends();
void ResetFriends();
extern const TClientModule FriendsFeature;

}  // namespace friends
