#pragma once
// The mailbox: 52 lists the newest mails (81), 55 shows one and marks it read (84), 54 deletes
// one (83), 53 sends one (82) to a character in the world or not; the recipient hears 85 at once
// when he is in the world, and on entering while unread mails wait. The ids of 81 are handles of
// the session, valid until its next 81.

#include "protocol/mail_messages.h"
#include "server/core/PostStore.h"
#include "server/game/Feature.h"
#include "server/game/ListHandles.h"

#include <cstdint>

namespace TarnelServer {

class TMail : public IWorldFeature {
public:
    static constexpr TMailLimits kLimits{};

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void Open(TWorld& world, TPlayer& player);
    void Read(TWorld& world, TPlayer& player, uint16_t handle);
    void Delete(TWorld& world, TPlayer& player, uint16_t handle);
    void SendMail(TWorld& world, TPlayer& player, const Protocol::Client::SendMail& request);

private:
    TPlayerTable<TListHandles> Handles;
};

}  // namespace TarnelServer
