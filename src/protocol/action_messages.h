#pragma once
// The player's requests in the world: walking and turning, attacking, sitting, emotes, picking
// up, using a tile, talking to an NPC and casting a spell. The client predicts most of them; the
// server decides and answers with the world messages.

#include "protocol/content_widths.h"
#include "protocol/map_messages.h"
#include "protocol/message.h"
#include "protocol/world_widths.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Protocol::Client {

/// The main loop's pass counter (`LoopTick`) as requests carry it: the escalating integer (24, 30).
/// Writers saturate at kMaxLoopTick.
inline constexpr int kLoopTickBits1 = 24, kLoopTickBits2 = 30;
inline constexpr uint32_t kMaxLoopTick =
    static_cast<uint32_t>(EscalatingMax({kLoopTickBits1, kLoopTickBits2}));

/// Client message 8, walk or turn:
///   direction - 1  2 bits
///   walk           1 bit    1 a step onto x, y; 0 a turn where the character stands
///   x, y           10 bits each  the character's tile after the request
///   LoopTick       escalating integer (24, 30)
struct WalkOrTurn {
    static constexpr ClientType kType = ClientType::WalkOrTurn;
    uint8_t Direction = 1;  ///< 1..4
    bool Walk = false;
    uint16_t X = 0, Y = 0;
    uint32_t LoopTick = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const WalkOrTurn&) const = default;
};

/// Client message 16, attack: LoopTick, escalating integer (24, 30).
struct Attack {
    static constexpr ClientType kType = ClientType::Attack;
    uint32_t LoopTick = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Attack&) const = default;
};

/// Client message 17, sit down or stand up: empty.
using SitOrStand = EmptyMessage<ClientType, ClientType::SitOrStand>;

/// Client message 19, emote: emote number 4 bits.
struct Emote {
    static constexpr ClientType kType = ClientType::Emote;
    static constexpr int kEmoteBits = 4;
    uint8_t Number = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Emote&) const = default;
};

/// Client messages 12 (pick up from a tile) and 45 (use a tile: door, warp, board):
///   map number  10 bits  the current map
///   x, y        10 bits each
template <ClientType Type>
struct TileRequest {
    static constexpr ClientType kType = Type;
    uint16_t MapNumber = 0;
    uint16_t X = 0, Y = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TileRequest&) const = default;
};
using PickUp = TileRequest<ClientType::PickUp>;
using UseTile = TileRequest<ClientType::UseTile>;

/// Client message 30, talk to an NPC: the NPC's instance id, 30 bits.
struct TalkToNPC {
    static constexpr ClientType kType = ClientType::TalkToNPC;
    uint32_t InstanceId = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TalkToNPC&) const = default;
};

/// Whether a spell is cast at a target, which decides the shape of message 24. The caller passes
/// its content lookup (`Content::Spell(id)->NeedsTarget`, false for an unknown spell).
using SpellNeedsTarget = bool (*)(uint8_t spell);

/// Client message 24, cast spell:
///   spell         5 bits (W(25))
///   for a spell that needs a target:
///     at an NPC   1 bit
///     target      the NPC's instance id (30 bits), or else the character's Name
/// Both sides ask SpellNeedsTarget whether the target part is there; a sender sets At exactly for
/// the spells that need one.
struct CastSpell {
    static constexpr ClientType kType = ClientType::CastSpell;
    struct Target {
        bool AtNPC = false;
        uint32_t InstanceId = 0;  ///< an NPC target
        std::string Name;         ///< a character target
        bool operator==(const Target&) const = default;
    };
    uint8_t Spell = 0;
    std::optional<Target> At;

    bool Read(TBitStream& stream, SpellNeedsTarget needsTarget);
    void Write(TBitStream& stream, SpellNeedsTarget needsTarget) const;
    bool operator==(const CastSpell&) const = default;
};

}  // namespace Protocol::Client
