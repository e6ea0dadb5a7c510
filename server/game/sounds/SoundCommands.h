#pragma once
// "$music kind number" and "$sound number": any piece or sound played to the staff member who
// asks, from its beginning.

#include "server/game/Feature.h"

namespace TarnelServer {

class TSoundCommands : public IWorldFeature {
public:
    void Start(TWorld& world) override;
};

}  // namespace TarnelServer
