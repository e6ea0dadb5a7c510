/*
 * Holds each player's friend and ignore lists in memory, keyed by player, and keeps them in step
 * with the friend-list store. The lists are read from the store once, on the first ListsOf,
 * normally at Enter. Show sends the names only when the client's checksum differs, and always
 * sends the online states. Change writes to the store first and then mirrors the change in memory,
 * at most 20 changes in a rolling minute. Enter and Leave tell everyone whose friend list holds
 * the player. The other slices' questions are answered from the in-memory lists alone.
 */
#include "server/game/friends/Friends.h"

#include "library/Crc32.h"
#include "protocol/interface_messages.h"
#include "server/core/CharacterStore.h"
#include "server/game/Outbound.h"
#include "server/game/WorldRow.h"
#include "server/game/WorldSessions.h"
#include "server/game/shards/Shards.h"

#include <algorithm>
#include <cctype>

namespace TarnelServer {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

constexpr int64_t kMinuteMs = 60000;

// Any kind other than the friend list lands in slot 1, the ignore list.
size_t Slot(uint8_t kind) { return kind == Protocol::kFriendList ? 0 : 1; }

std::string Lower(std::string text) {
    // The cast to unsigned char keeps tolower defined for bytes above 127. Lowering is per byte,
    // so only single-byte letters change case.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

uint32_t ListChecksum(const std::vector<ListedCharacter>& list) {
    uint32_t crc = 0;
    for (const ListedCharacter& entry : list) {
        const std::string lower = Lower(entry.Name);
        // Each name carries on from the previous CRC. The result depends on order but not on case,
        // and an empty list gives 0.
        crc = Crc32(lower.data(), lower.size(), crc);
    }
    return crc;
}

void TFriends::AddRows(TSessionTable& table, TWorldSessions& world) {
    table.Add({
        WorldRow<C::ShowFriendOrIgnoreList>(
            world, {4, 1000},
            [this](TWorld& w, TSession&, TPlayer& p, const C::ShowFriendOrIgnoreList& m) {
                Show(w, p, m);
            }),
        WorldRow<C::ChangeFriendOrIgnoreList>(
            world, {4, 1000},
            [this](TWorld& w, TSession&, TPlayer& p, const C::ChangeFriendOrIgnoreList& m) {
                Change(w, p, m);
            }),
    });
}

TFriends::TLists& TFriends::ListsOf(TWorld& world, const TPlayer& player) {
    TLists& lists = Lists.Of(player);
    if (!lists.Loaded) {
        // Loaded is set before the store is read, so a world without a store keeps empty lists
        // without trying again.
        lists.Loaded = true;
        if (IFriendListStore* store = world.Store().FriendLists()) {
            lists.Of[0] = store->LoadList(player.Character.Id, Protocol::kFriendList);
            lists.Of[1] = store->LoadList(player.Character.Id, Protocol::kIgnoreList);
        }
    }
    return lists;
}

const std::vector<ListedCharacter>& TFriends::ListOf(const TPlayer& player, uint8_t kind) {
    // Lists.Of is used here without loading, so the result is what the world holds, which is empty
    // before the player entered.
    return Lists.Of(player).Of[Slot(kind)];
}

void TFriends::Enter(TWorld& world, TPlayer& player) {
    // Loading at entry means later friend and ignore questions see the stored lists.
    ListsOf(world, player);
    Tell(world, player, true);
}

void TFriends::Leave(TWorld& world, TPlayer& player) {
    // Others are told before the row is dropped. Tell reads only the other players' lists.
    Tell(world, player, false);
    Lists.Erase(player);
}

void TFriends::Tell(TWorld& world, const TPlayer& player, bool loggedIn) {
    for (TPlayer* other : world.Everyone()) {
        if (other == &player) continue;
        // Lists.Of adds an empty row for a player who has none yet, so that player counts as not
        // listing anyone.
        const auto& friends = Lists.Of(*other).Of[0];
        const bool listed =
            std::any_of(friends.begin(), friends.end(),
                        [&](const ListedCharacter& e) { return e.Id == player.Character.Id; });
        if (listed) Send(*other, S::FriendLoggedInOrOff{loggedIn, player.Character.Name});
    }
}

void TFriends::CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) {
    for (TPlayer* player : world.Everyone()) {
        TLists* lists = Lists.Find(*player);
        if (!lists) continue;
        // The store already lost these rows. Players without a row have nothing to fix, because
        // they load the store's current state later.
        for (auto& list : lists->Of)
            std::erase_if(list,
                          [&](const ListedCharacter& e) { return e.Id == deletion.Character; });
    }
}

void TFriends::CharacterRenamed(TWorld& world, TPlayer& renamed) {
    for (TPlayer* player : world.Everyone()) {
        TLists* lists = Lists.Find(*player);
        if (!lists) continue;
        for (auto& list : lists->Of)
            for (ListedCharacter& e : list)
                if (e.Id == renamed.Character.Id) e.Name = renamed.Character.Name;
    }
}

bool TFriends::HasFriend(const TPlayer& owner, const TPlayer& other) const {
    return HasFriendCharacter(owner, other.Character.Id);
}

bool TFriends::HasFriendCharacter(const TPlayer& owner, int64_t other) const {
    const TLists* lists = Lists.Find(owner);
    // A player without a row has no friends, and asking adds no row here.
    if (!lists) return false;
    const auto& friends = lists->Of[0];
    return std::any_of(friends.begin(), friends.end(),
                       [&](const ListedCharacter& e) { return e.Id == other; });
}

bool TFriends::Ignores(const TPlayer& listener, const TPlayer& speaker) const {
    return IgnoresCharacter(listener, speaker.Character.Id);
}

bool TFriends::IgnoresCharacter(const TPlayer& listener, int64_t speaker) const {
    // Asking makes the listener's row, empty until he enters, which loads it.
    auto* self = const_cast<TFriends*>(this);
    const auto& ignored = self->Lists.Of(listener).Of[1];
    return std::any_of(ignored.begin(), ignored.end(),
                       [&](const ListedCharacter& e) { return e.Id == speaker; });
}

void TFriends::Show(TWorld& world, TPlayer& player, const C::ShowFriendOrIgnoreList& request) {
    // Any kind other than the friend list is treated as the ignore list, as in Change.
    const uint8_t kind =
        request.Kind == Protocol::kFriendList ? Protocol::kFriendList : Protocol::kIgnoreList;
    const auto& list = ListsOf(world, player).Of[Slot(kind)];
    S::FriendOrIgnoreList contents{kind, 0, {}};
    // When the checksums match, Changed stays 0 and no names go out, so the client keeps its
    // cached copy.
    if (ListChecksum(list) != request.Checksum) {
        contents.Changed = S::FriendOrIgnoreList::kChanged;
        for (const ListedCharacter& entry : list) contents.Names.push_back(entry.Name);
    }
    Send(player, contents);
    S::ListWithOnlineStates states{kind, {}};
    const TShardLink* shards = world.Feature<TShardLink>();
    for (const ListedCharacter& entry : list)
        states.Online.push_back(world.FindPlayer(entry.Name) != nullptr ||
                                (shards && shards->IsRemoteCharacter(entry.Id)));
    Send(player, states);
}

void TFriends::Change(TWorld& world, TPlayer& player, const C::ChangeFriendOrIgnoreList& request) {
    const uint8_t kind =
        request.Kind == Protocol::kFriendList ? Protocol::kFriendList : Protocol::kIgnoreList;
    TLists& lists = ListsOf(world, player);
    auto& list = lists.Of[Slot(kind)];
    S::FriendListChangeAnswer answer{
        kind, request.Add ? S::FriendListChangeAnswer::kAdd : S::FriendListChangeAnswer::kRemove,
        S::FriendListChange::Done, false};
    auto refuse = [&](S::FriendListChange result) {
        answer.Result = result;
        Send(player, answer);
    };
    const int64_t now = world.Now();
    // Timestamps a full minute old drop out. Example: with 20 changes and the oldest at 0, a
    // request at 60000 pops it and leaves 19, so the change goes ahead.
    while (!lists.Changes.empty() && now - lists.Changes.front() >= kMinuteMs)
        lists.Changes.pop_front();
    // Past the pace a change is refused like any other: the client shows its refusal.
    if (lists.Changes.size() >= kChangesPerMinute)
        return refuse(request.Add ? S::FriendListChange::Refused
                                  : S::FriendListChange::NoSuchPlayer);
    IFriendListStore* store = world.Store().FriendLists();
    if (!request.Add) {
        // A stale cache must never remove another name than the one the player chose.
        if (!store || request.Index >= list.size() || request.Checksum != ListChecksum(list) ||
            !store->RemoveFromList(player.Character.Id, kind, request.Index))
            return refuse(S::FriendListChange::NoSuchPlayer);
        // The store row is removed first and the memory row second, so the index keeps matching
        // the same row in both.
        list.erase(list.begin() + request.Index);
        // Only changes that went through count toward the pace.
        lists.Changes.push_back(now);
        return Send(player, answer);
    }
    const std::optional<ListedCharacter> listed =
        store ? store->FindCharacter(request.Name) : std::nullopt;
    // With no store, no name is ever found.
    if (!listed) return refuse(S::FriendListChange::NoSuchPlayer);
    if (std::any_of(list.begin(), list.end(),
                    [&](const ListedCharacter& e) { return e.Id == listed->Id; }))
        return refuse(S::FriendListChange::AlreadyListed);
    // Duplicates were answered already. Listing oneself, holding 100 names already or a failed
    // store append all give Refused.
    if (listed->Id == player.Character.Id || list.size() >= kMaxNames ||
        !store->AppendToList(player.Character.Id, kind, listed->Id))
        return refuse(S::FriendListChange::Refused);
    // Appending last in memory keeps the in-memory list in the order the store appended.
    list.push_back(*listed);
    lists.Changes.push_back(now);
    const TShardLink* shards = world.Feature<TShardLink>();
    // The answer carries the new entry's online state, using the same test as Show.
    answer.Online = world.FindPlayer(listed->Name) != nullptr ||
                    (shards && shards->IsRemoteCharacter(listed->Id));
    Send(player, answer);
}

}  // namespace TarnelServer
