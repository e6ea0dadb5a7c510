#pragma once
// The barber: talking to a creature with the role `barber` opens the barber's window (52 kind 3),
// and a purchase (63) made while that creature still stands within reach buys the chosen look
// for the price both ends compute (Rules::BarberPrice): the gold and the look in one
// transaction, then 42 for the gold, 93 to the player and the new figure to everyone who sees
// him. A purchase that changes nothing or that the gold held does not cover gets no answer.

#include "protocol/shop_messages.h"
#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

class TBarber : public IWorldFeature {
public:
    /// Barbers stand this close to serve.
    static constexpr int kReach = 4;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void Talk(TWorld& world, TPlayer& player, TCreature& creature);
    void Buy(TWorld& world, TPlayer& player, const Protocol::Client::BarberPurchase& choice);

private:
    /// The instance id of the barber whose window the player opened last.
    TPlayerTable<uint32_t> Opened;
};

}  // namespace TarnelServer
