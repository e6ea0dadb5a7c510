#pragma once
// The chests on the map: using a `chest N` tile from next to it shows chest N (71) and makes the
// session a viewer; every change goes to every viewer (76); a viewer two tiles away or off the map
// is told it closed (77); 48 ends the viewing. Takes and stores (49) are one transaction each of
// the store with its item log before the answers (41 or 42, then the 76s). The contents are shared
// by everyone and outlive the viewers.

#include "server/game/Feature.h"
#include "server/game/chests/ChestRules.h"

#include <cstdint>
#include <map>
#include <optional>

namespace TarnelServer {

class TChests : public IWorldFeature {
public:
    /// A chest is used from this close; a viewer this far away stops viewing.
    static constexpr int kUseReach = 1, kLeaveDistance = 2;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Tick(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;
    void LeftMap(TWorld& world, TPlayer& player) override;

    /// The player uses the tile (x, y) of chest `chest` on his map.
    void Use(TWorld& world, TPlayer& player, uint16_t chest, int x, int y);
    void Take(TWorld& world, TPlayer& player, uint16_t chest, uint8_t row);
    void Store(TWorld& world, TPlayer& player, uint16_t chest, uint16_t item, uint32_t amount);
    void Closed(TPlayer& player, uint16_t chest);

    /// The chest the player views, if any (tests).
    std::optional<uint16_t> Viewed(const TPlayer& player);
    /// What the chest holds, read from the store on first use.
    const TChestEntries& Contents(TWorld& world, uint16_t chest);

private:
    struct TViewing {
        uint16_t Chest = 0;
        uint16_t Map = 0;
        int X = 0, Y = 0;  ///< the chest's tile
        /// Another viewer changed the chest since this one's last take: its next take may name a
        /// row that moved, so it is refused silently (the 76 is on its way).
        bool Stale = false;
    };
    /// The player's viewing of chest, or nullptr; one too far away ends with 77.
    TViewing* ViewingOf(TWorld& world, TPlayer& player, uint16_t chest);
    void EndViewing(TPlayer& player, bool tell);
    /// The chest changed by `by`: 76 to every viewer, the others' next take refused.
    void Changed(TWorld& world, uint16_t chest, const TPlayer& by);

    std::map<uint16_t, TChestEntries> Chests;
    /// The players viewing a chest, each at most one. A map rather than a TPlayerTable: every
    /// change walks a chest's viewers, and the tick walks them all.
    std::map<TPlayer*, TViewing> Viewers;
};

}  // namespace TarnelServer
