#pragma once
// The requests the world's core serves itself (walking, acts, combat, items, tiles, map changes),
// as the first entry of the table of features: its rows only; its tick is the core's.

#include "server/game/Feature.h"

namespace TarnelServer {

class TWorldRequests : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
};

}  // namespace TarnelServer
