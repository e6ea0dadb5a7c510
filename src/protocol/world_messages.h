#pragma once
// What the server tells a client about the world around its character: objects entering view,
// moving, attacking, speaking, taking damage, sitting, casting, emoting and leaving; doors opening;
// the own look changing; entrances refused; areas entered.
//
// Objects are addressed by list index (W(L) bits, 0..L-1) or object number (W(L+1) bits, 0 for
// the player's own character, k for list index k-1), with L the awareness list's length when the
// message is handled; x and y on the current map take W(map width) and W(map height) bits. These
// widths come from the WorldWidths passed to Read and Write. Read returns false for a short body
// and for an index or number its context rules out; the message is then ignored.

#include "protocol/login_messages.h"
#include "protocol/world_widths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Protocol::Server {

/// Server message 13, object moved:
///   list index   W(L)
///   one step     1 bit   1: one step in the direction; 0: absolute position follows
///   x            W(map width)   absolute form only
///   y            W(map height)  absolute form only
///   direction    2 bits  value + 1 is the direction 1..4
/// x and y may lie outside the map (up to the field's capacity); the consumer checks them.
struct ObjectMoved {
    static constexpr ServerType kType = ServerType::ObjectMoved;
    uint32_t Index = 0;
    bool OneStep = true;
    uint16_t X = 0, Y = 0;  ///< absolute form only; 0 in the step form
    uint8_t Direction = 1;  ///< 1..4

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const ObjectMoved&) const = default;
};

/// The three kinds of object that enter view (message 14). Declared outside the message so the
/// variant that holds them can be default-constructed.
struct EnteringNPC {
    uint8_t Kind = 0;                 ///< the NPC kind (its table id)
    std::optional<std::string> Name;  ///< at most 31 characters are written
    uint16_t X = 0, Y = 0;
    uint32_t InstanceId = 0;
    uint8_t Direction = 1;
    bool operator==(const EnteringNPC&) const = default;
};
struct EnteringCharacter {
    std::string Name;
    std::optional<std::string> Tag;
    Protocol::Look Look;
    Worn5 Worn;  ///< the armour ordinal is of the class of Look.Female
    uint16_t X = 0, Y = 0;
    uint8_t Direction = 1;
    uint8_t Posture = 0;   ///< 0..3
    int16_t NPCForm = -1;  ///< NPC kind, -1 = none
    bool operator==(const EnteringCharacter&) const = default;
};
struct EnteringItem {
    uint16_t Item = 0;
    uint32_t Amount = 0;  ///< at most 2^24 - 1 is written
    uint16_t X = 0, Y = 0;
    bool operator==(const EnteringItem&) const = default;
};

/// Server message 14, object enters view; it is appended to the awareness list.
///   kind         2 bits  1 NPC, 2 player character, 3 item (0: the body cannot be read on)
///   NPC:         NPC kind 8 bits (W(217)); named 1 bit, then the name Text(5); x W(map width);
///                y W(map height); instance id CurrentNPCIDBits bits (none when 0); direction
///                2 bits
///   character:   Name; tagged 1 bit, then the guild Tag; Look; Worn5; x; y; direction 2 bits;
///                posture 2 bits (0 standing, 1 seated frame 9, 2 and 3 seated frame 8); in NPC
///                form 1 bit, then the NPC kind 8 bits
///   item:        item W(715); amount 5 bits, 31 meaning that the amount follows in 24 bits; x; y
/// Ranges the consumer checks: NPC kinds up to 255 (217), items up to 1023 (715), positions up
/// to the fields' capacity, the look and worn ordinals as for the character list.
struct ObjectEntersView {
    static constexpr ServerType kType = ServerType::ObjectEntersView;
    static constexpr int kKindBits = 2;
    static constexpr int kPostureBits = 2;
    static constexpr int kSmallAmountBits = 5;  ///< escaped amount (encodings.h)
    static constexpr int kAmountBits = 24;
    enum Kind : uint8_t { kNPC = 1, kCharacter = 2, kItem = 3 };
    using NPC = EnteringNPC;
    using Character = EnteringCharacter;
    using GroundItem = EnteringItem;

    std::variant<NPC, Character, GroundItem> Object;

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const ObjectEntersView&) const = default;
};

/// A message naming one object by its list index, W(L) bits, and nothing else.
template <ServerType Type>
struct ListIndexMessage {
    static constexpr ServerType kType = Type;
    uint32_t Index = 0;

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const ListIndexMessage&) const = default;
};
/// Server message 15, object disappears: list index W(L).
using ObjectDisappears = ListIndexMessage<ServerType::ObjectDisappears>;
/// Server message 26, object attacks: list index W(L).
using ObjectAttacks = ListIndexMessage<ServerType::ObjectAttacks>;

/// Server message 16, object speaks: list index W(L); the text HuffText (at most 255 characters
/// are written).
struct ObjectSpeaks {
    static constexpr ServerType kType = ServerType::ObjectSpeaks;
    uint32_t Index = 0;
    std::string Text;

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const ObjectSpeaks&) const = default;
};

/// Server messages 27 and 92: a change of a point bar.
///   object number  W(L+1)
///   negative       1 bit   1: the amount is taken off the damage (healing, refilling)
///   amount         escalating integer (7, 24) for 27, (5, 24) for 92; writers saturate
/// Message 27 then carries the health level: 4 bits 1..15, or 0 and one more bit: 1 alive with an
/// empty bar (level 0), 0 killed (level -1).
template <ServerType Type, int FirstAmountBits>
struct PointChange {
    static constexpr ServerType kType = Type;
    static constexpr int kHealthLevelBits = 4;
    static constexpr bool kHasHealthLevel = Type == ServerType::HitPointsChanged;
    static constexpr uint32_t kMaxAmount =
        static_cast<uint32_t>(EscalatingMax({FirstAmountBits, 24}));

    uint32_t Object = 0;
    bool Negative = false;
    uint32_t Amount = 0;
    int8_t HealthLevel = 0;  ///< -1 killed, 0..15; message 27 only

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const PointChange&) const = default;
};
/// Server message 27, hit points changed.
using HitPointsChanged = PointChange<ServerType::HitPointsChanged, 7>;
/// Server message 92, second bar changed.
using SecondBarChanged = PointChange<ServerType::SecondBarChanged, 5>;

/// Server messages 29, 31 and 32: an object number W(L+1), then one or two fixed fields.
///   29 sit or stand   state 2 bits (0 and 3 standing, 1 seated frame 9, 2 seated frame 8)
///   31 spell effect   effect 6 bits; reverse 1 bit
///   32 emote          emote 4 bits
template <ServerType Type, int ValueBits, bool HasFlag = false>
struct ObjectAct {
    static constexpr ServerType kType = Type;
    static constexpr int kValueBits = ValueBits;
    uint32_t Object = 0;
    uint8_t Value = 0;  ///< the state, effect or emote
    bool Flag = false;  ///< the spell effect's reverse bit; message 31 only

    bool Read(TBitStream& stream, const WorldWidths& widths);
    void Write(TBitStream& stream, const WorldWidths& widths) const;
    bool operator==(const ObjectAct&) const = default;
};
using SitOrStand = ObjectAct<ServerType::SitOrStand, 2>;
using SpellEffect = ObjectAct<ServerType::SpellEffect, 6, true>;
using Emote = ObjectAct<ServerType::Emote, 4>;

/// Server message 88, doors open: x 10 bits; y 10 bits (any tile; the consumer checks the map).
struct DoorsOpen {
    static constexpr ServerType kType = ServerType::DoorsOpen;
    uint16_t X = 0, Y = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const DoorsOpen&) const = default;
};

/// Server message 93, own look changed: Look; NPC form 8 bits (W(218)), value - 1, so 0 is none.
struct OwnLookChanged {
    static constexpr ServerType kType = ServerType::OwnLookChanged;
    static constexpr int kNPCFormBits = BitWidth(kNPCCount + 1);
    Protocol::Look Look;
    int16_t NPCForm = -1;  ///< NPC kind -1..254; -1 = none

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const OwnLookChanged&) const = default;
};

/// Server message 96, entrance refused: required level 8 bits; x 10 bits; y 10 bits.
struct EntranceRefused {
    static constexpr ServerType kType = ServerType::EntranceRefused;
    static constexpr int kLevelBits = 8;
    uint8_t Level = 0;
    uint16_t X = 0, Y = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const EntranceRefused&) const = default;
};

/// Server message 111, area entered: "You entered " prefix 1 bit; the area's name Text(7).
struct AreaEntered {
    static constexpr ServerType kType = ServerType::AreaEntered;
    static constexpr int kNameBits = 7;
    bool Prefix = false;
    std::string Name;  ///< at most 127 characters are written

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const AreaEntered&) const = default;
};

}  // namespace Protocol::Server
