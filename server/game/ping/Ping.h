#pragma once

#include "server/game/Feature.h"

namespace TarnelServer {

/// Client 14 answered with server 25 in every state after the hello.
class TPing : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
};

}  // namespace TarnelServer
