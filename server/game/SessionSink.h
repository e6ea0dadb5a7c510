#pragma once
// A player's sink that writes each call as its server message onto the session's connection,
// with the widths the world hands over.

#include "server/core/Session.h"
#include "server/game/Outbound.h"

namespace TarnelServer {

class TSessionSink : public TPlayerSink {
public:
    explicit TSessionSink(TSession& session) : Session(session) {}

    void NPCEnters(const ViewWidths& view, const SeenNPC& npc) override;
    void PCEnters(const ViewWidths& view, const SeenPC& pc) override;
    void ItemEnters(const ViewWidths& view, const SeenItem& item) override;
    void Leaves(const ViewWidths& view, uint32_t index) override;
    void Steps(const ViewWidths& view, uint32_t index, uint8_t direction) override;
    void MovesTo(const ViewWidths& view, uint32_t index, uint16_t x, uint16_t y,
                 uint8_t direction) override;
    void Speaks(const ViewWidths& view, uint32_t index, const std::string& text) override;
    void Attacks(const ViewWidths& view, uint32_t index) override;
    void HitPoints(const ViewWidths& view, uint32_t object, int32_t change, uint8_t level,
                   bool alive) override;
    void Posture(const ViewWidths& view, uint32_t object, uint8_t state) override;
    void Effect(const ViewWidths& view, uint32_t object, uint8_t effect, bool reverse) override;
    void Emote(const ViewWidths& view, uint32_t object, uint8_t emote) override;
    void SecondBar(const ViewWidths& view, uint32_t object, int32_t change) override;
    void Placed(uint16_t map, uint16_t x, uint16_t y, uint8_t direction) override;
    void MapCheck(const ServerMap& map) override;
    void MapData(const ServerMap& map) override;
    void MapComplete() override;
    void DoorsOpen(uint16_t x, uint16_t y) override;
    void EntranceRefused(uint8_t level, uint16_t x, uint16_t y) override;
    void AreaEntered(bool prefix, const std::string& name) override;
    void Music(const MapMusic& music) override;
    void Sound(uint8_t kind, uint8_t number) override;
    void ExperienceGained(uint32_t amount) override;
    void Maxima(uint16_t maxWeight, uint16_t maxHitPoints, uint16_t hitPoints,
                uint16_t maxSecondPoints, uint16_t secondPoints) override;
    void Whisper(const std::string& from, const std::string& text) override;
    void Channel(uint8_t channel, const std::string& name, const std::string& text) override;
    void WhisperFailed(const std::string& name, uint8_t reason) override;
    void Dropped(uint16_t item, uint32_t amount) override;
    void PickedUp(uint16_t item, uint32_t amount) override;
    void DropRefused(uint8_t reason) override;
    void PickUpRefused(const ViewWidths& view, uint8_t reason, uint32_t owner) override;
    void Loot(uint16_t item, uint32_t amount, bool byNPC, bool sound, bool yours) override;
    void Junked(uint16_t item, uint32_t amount) override;
    void ItemTaken(uint16_t item, uint32_t amount) override;
    void Equipped(uint16_t item, uint8_t slot) override;
    void Unequipped(uint16_t item, uint8_t slot, bool backToInventory) override;
    void EquipRefused(uint8_t reason) override;
    void UnequipRefused(uint8_t reason) override;
    void Paperdoll(const Protocol::Server::Paperdoll& paperdoll) override;
    void RequestDropped(const std::string& what) override { Session.DropRequest(what); }

private:
    template <typename M>
    void Send(const M& message);
    template <typename M>
    void Send(const M& message, const ViewWidths& view);

    TSession& Session;
};

}  // namespace TarnelServer
