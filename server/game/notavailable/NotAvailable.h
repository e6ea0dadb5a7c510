#pragma once

#include "server/game/Feature.h"

namespace TarnelServer {

/// Clients 22, 52, 56, 72, 74 and 76 answered with 104 "Not available yet." from entering on,
/// until their features exist.
class TNotAvailable : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
};

}  // namespace TarnelServer
