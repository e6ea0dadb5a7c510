#pragma once
// The services dialogue of the game menu (74): a slice offering a service there (a new name, a
// pet's new name, the player's reputation) implements IPlayerServices. The quests slice, which
// shows the dialogue, asks every such slice in the table's order, ends the list with "Close", and
// runs the option the player picks, so no slice depends on another.

#include <functional>
#include <string>
#include <vector>

namespace TarnelServer {

class TWorld;
struct TPlayer;

struct TServiceOption {
    std::string Text;  ///< within a dialogue option's wire length
    /// Runs when the player picks the option, after the dialogue closed; it checks afresh whatever
    /// it needs, since the world may have changed since the offer.
    std::function<void(TWorld& world, TPlayer& player)> Chosen;
};

class IPlayerServices {
public:
    virtual ~IPlayerServices() = default;
    /// Appends what this slice offers the player now.
    virtual void OfferServices(TWorld& world, TPlayer& player,
                               std::vector<TServiceOption>& options) = 0;
};

}  // namespace TarnelServer
