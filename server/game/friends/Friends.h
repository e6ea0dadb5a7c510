#pragma once
// Friend and ignore lists: client 22 answered with the names when the client's cached copy is
// stale (38) and the online states (39), 23 adding and removing names (40), 73 to everyone whose
// friend list holds a player entering or leaving the world. It answers the other slices' "does he
// ignore him" (IIgnoring) and "is he his friend" (IFriendLists).

#include "protocol/friend_list_messages.h"
#include "server/core/FriendListStore.h"
#include "server/game/Feature.h"
#include "server/game/FriendLists.h"
#include "server/game/Ignoring.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace TarnelServer {

/// CRC-32 of the lower-cased names in order; 0 for none. The client names its cached list so.
uint32_t ListChecksum(const std::vector<ListedCharacter>& list);

class TFriends : public IWorldFeature, public IIgnoring, public IFriendLists {
public:
    static constexpr size_t kMaxNames = 100;
    static constexpr size_t kChangesPerMinute = 20;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;
    bool Ignores(const TPlayer& listener, const TPlayer& speaker) const override;
    bool HasFriend(const TPlayer& owner, const TPlayer& other) const override;
    bool IgnoresCharacter(const TPlayer& listener, int64_t speaker) const override;
    bool HasFriendCharacter(const TPlayer& owner, int64_t other) const override;
    /// The stored lists lost their rows naming him: the lists in the world follow, so an index
    /// and a checksum keep naming the same rows.
    void CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) override;
    /// Lists naming him take his new name (the checksum the client caches follows it).
    void CharacterRenamed(TWorld& world, TPlayer& player) override;

    void Show(TWorld& world, TPlayer& player,
              const Protocol::Client::ShowFriendOrIgnoreList& request);
    void Change(TWorld& world, TPlayer& player,
                const Protocol::Client::ChangeFriendOrIgnoreList& request);
    /// The player's list of a kind (0 friends, else ignored) as the world holds it.
    const std::vector<ListedCharacter>& ListOf(const TPlayer& player, uint8_t kind);

private:
    struct TLists {
        std::array<std::vector<ListedCharacter>, 2> Of;  ///< friends, ignored
        std::deque<int64_t> Changes;  ///< when the changes of the last minute came
        bool Loaded = false;
    };
    TLists& ListsOf(TWorld& world, const TPlayer& player);
    void Tell(TWorld& world, const TPlayer& player, bool loggedIn);

    TPlayerTable<TLists> Lists;
};

}  // namespace TarnelServer
