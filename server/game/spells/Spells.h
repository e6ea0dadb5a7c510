#pragma once
// Casting (client 24) and moving a spell to another slot (35). A cast is checked whole before it
// costs anything: the spell in a slot, the caster alive, his TP, the spell's cast delay since his
// last accepted cast, the target's kind, state and range. An accepted cast costs its TP (92),
// shows its effect on the target (31) and does what its rule says through combat's damage and
// healing. TP and the last cast time stay in memory: no database write per cast.

#include "server/core/Log.h"
#include "server/game/Feature.h"
#include "server/game/spells/SpellRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Protocol::Client {
struct CastSpell;
}

namespace TarnelServer {

class TSpells : public IWorldFeature {
public:
    /// Bunched packets may bring two casts closer than the client sent them.
    static constexpr int64_t kCastSlackMs = 200;

    /// Why a cast is refused; each is logged once per player's stay.
    enum class Refusal : uint8_t {
        NotHeld,
        NotServing,
        NoRule,
        TooTired,
        TooSoon,
        WrongTarget,
        NoSuchTarget,
        NotHostile,
        TargetDead,
        OutOfRange,
        Count
    };

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void UseRules(TSpellRules rules) { Rules = std::move(rules); }
    const TSpellRules& SpellRules() const { return Rules; }

    /// Client 24; the refusal when the cast was dropped.
    std::optional<Refusal> Cast(TWorld& world, TPlayer& player,
                                const Protocol::Client::CastSpell& m);
    /// Client 35: a filled slot to an empty one, stored before it counts; anything else is
    /// ignored.
    void Move(TWorld& world, TPlayer& player, uint8_t from, uint8_t to);

private:
    struct TCaster {
        std::optional<int64_t> LastCastAt;  ///< none: the first cast passes whatever the clock
        uint32_t Logged = 0;                ///< refusals logged, a bit per Refusal
    };

    std::optional<Refusal> Refuse(TWorld& world, TPlayer& player, Refusal why, uint8_t spell);
    uint32_t Strength(const TPlayer& caster, const TSpellRule& rule) const;

    TSpellRules Rules;
    TPlayerTable<TCaster> Casters;
};

}  // namespace TarnelServer
