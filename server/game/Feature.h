#pragma once
// One feature of the game on the world's core: the rows of the session table that serve its
// requests, its step of the world's tick, what it does when a player enters and leaves, and the
// staff commands it offers. Features keep their own per-player state in a TPlayerTable, not in
// TPlayer. The ordered table of features (server/game/features) makes them and hands them over.

#include "server/core/AccountStore.h"
#include "server/core/SessionTable.h"
#include "server/game/WorldObjects.h"

#include <unordered_map>
#include <utility>

namespace TarnelServer {

class TWorld;
class TWorldSessions;

class IWorldFeature {
public:
    virtual ~IWorldFeature() = default;

    /// Its rows, serving the sessions' requests in that world.
    virtual void AddRows(TSessionTable& table, TWorldSessions& world) {
        (void)table;
        (void)world;
    }
    /// Joined to the world (once, before anyone enters): staff commands are added here.
    virtual void Start(TWorld& world) { (void)world; }
    /// Its step of the world's tick, after the core's, in the table's order.
    virtual void Tick(TWorld& world) { (void)world; }
    /// The player stands in the world, seen and seeing.
    virtual void Enter(TWorld& world, TPlayer& player) {
        (void)world;
        (void)player;
    }
    /// The player is about to leave: his state here goes.
    virtual void Leave(TWorld& world, TPlayer& player) {
        (void)world;
        (void)player;
    }
    /// The server put the player on a tile (entering, a teleport, arriving after a map change or
    /// a respawn): paces that count from his place start afresh.
    virtual void Placed(TWorld& world, TPlayer& player) {
        (void)world;
        (void)player;
    }
    /// The player is off his map for a while (a map change, death, leaving): whatever follows
    /// him lets go.
    virtual void LeftMap(TWorld& world, TPlayer& player) {
        (void)world;
        (void)player;
    }
    /// A character was deleted on the character screen (so he is not in the world): what those
    /// in the world hold of him or of what his deletion changed is brought up to date.
    virtual void CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) {
        (void)world;
        (void)deletion;
    }
    /// The player took a new name (stored already): what others hold of his name follows.
    virtual void CharacterRenamed(TWorld& world, TPlayer& player) {
        (void)world;
        (void)player;
    }
};

/// A feature's state for each player in the world, made on first use and dropped on leaving.
template <typename T>
class TPlayerTable {
public:
    T& operator[](const TPlayer& player) { return Rows[&player]; }
    /// The player's row, made from `initial` on first use.
    template <typename... Args>
    T& Of(const TPlayer& player, Args&&... initial) {
        return Rows.try_emplace(&player, std::forward<Args>(initial)...).first->second;
    }
    void Erase(const TPlayer& player) { Rows.erase(&player); }
    /// The player's row, or null when he has none.
    T* Find(const TPlayer& player) {
        auto it = Rows.find(&player);
        return it == Rows.end() ? nullptr : &it->second;
    }
    const T* Find(const TPlayer& player) const {
        auto it = Rows.find(&player);
        return it == Rows.end() ? nullptr : &it->second;
    }
    size_t Size() const { return Rows.size(); }

private:
    std::unordered_map<const TPlayer*, T> Rows;
};

}  // namespace TarnelServer
