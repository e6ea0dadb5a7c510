#pragma once
// Stats, spells and experience: raising a stat, moving, learning and forgetting spells, resetting
// the character, and the server's results, base stats and experience details.
//
// Stat indices are 3 bits (0 STR, 1 INT, 2 WIS, 3 AGI, 4 CON, 5 CHA in use), spell slots 4 bits
// (0..15), spell ids W(25) = 5 bits; the consumer checks each against its tables.

#include "protocol/content_widths.h"
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"
#include "protocol/world_widths.h"

#include <array>
#include <cstdint>

namespace Protocol {

inline constexpr int kStatCount = Server::EnterGame::kStatCount;
inline constexpr int kStatIndexBits = 3;
/// W(15) = 4: a slot 0..15.
inline constexpr int kSpellSlotBits = BitWidth(Server::EnterGame::kSpellSlots - 1);
inline constexpr int kSkillResultBits = 4;

namespace Client {

/// Client message 34, raise a stat: stat index 3 bits.
struct RaiseStat {
    static constexpr ClientType kType = ClientType::RaiseStat;
    uint8_t Stat = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const RaiseStat&) const = default;
};

/// Client message 35, move a spell to another slot: from slot 4 bits; to slot 4 bits.
struct MoveSpell {
    static constexpr ClientType kType = ClientType::MoveSpell;
    uint8_t From = 0;
    uint8_t To = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MoveSpell&) const = default;
};

/// Client message 58, learn a spell at a skill master: the master's NPC instance id 30 bits; the
/// spell id 5 bits.
struct LearnSpell {
    static constexpr ClientType kType = ClientType::LearnSpell;
    uint32_t NPC = 0;
    uint8_t Spell = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const LearnSpell&) const = default;
};

/// Client message 59, forget a spell: spell id 5 bits.
struct ForgetSpell {
    static constexpr ClientType kType = ClientType::ForgetSpell;
    uint8_t Spell = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ForgetSpell&) const = default;
};

/// Client message 60, reset the character: empty.
using ResetCharacter = EmptyMessage<ClientType, ClientType::ResetCharacter>;

}  // namespace Client

namespace Server {

/// Message 56's results: any but Raised refuses the raise.
enum class StatRaiseOutcome : uint8_t { Raised = 0, Refused = 1 };

/// Server message 56, stat raise result: result 4 bits (StatRaiseOutcome); when raised, the stat
/// index 3 bits.
struct StatRaiseResult {
    static constexpr ServerType kType = ServerType::StatRaiseResult;
    StatRaiseOutcome Result = StatRaiseOutcome::Raised;
    uint8_t Stat = 0;  ///< raised only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const StatRaiseResult&) const = default;
};

/// Server message 87, experience details: eight escalating integers, in the order of
/// ExperienceDetails::Value, with the widths of kWidths. Writers saturate each.
struct ExperienceDetails {
    static constexpr ServerType kType = ServerType::ExperienceDetails;
    enum Value {
        kTotal,
        kNextLevel,
        kNeeded,
        kToday,
        kTotalPerHour,
        kTodayPerHour,
        kBestKill,
        kLastKill,
        kValueCount
    };
    static constexpr std::array<std::array<int, 3>, kValueCount> kWidths = {{{20, 24, 31},
                                                                             {20, 24, 31},
                                                                             {18, 22, 31},
                                                                             {18, 22, 31},
                                                                             {12, 16, 31},
                                                                             {14, 18, 31},
                                                                             {11, 16, 31},
                                                                             {8, 16, 31}}};
    /// The largest value of each field.
    static constexpr uint32_t MaxValue(int value) {
        const auto& w = kWidths[static_cast<size_t>(value)];
        return static_cast<uint32_t>(EscalatingMax({w[0], w[1], w[2]}));
    }
    std::array<uint32_t, kValueCount> Values{};

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ExperienceDetails&) const = default;
};

/// Message 89's results.
enum class SpellLearnOutcome : uint8_t {
    Learned = 0,
    NotEnoughGold = 1,
    StatsTooLow = 2,
    Refused = 3,
    WrongClass = 4
};

/// Server message 89, spell learn result (every field is sent whatever the result):
///   result   4 bits    SpellLearnOutcome
///   spell    5 bits
///   slot     4 bits    the slot it goes to
///   gold     24 bits   paid (writers saturate)
struct SpellLearnResult {
    static constexpr ServerType kType = ServerType::SpellLearnResult;
    static constexpr int kGoldBits = 24;
    static constexpr uint32_t kMaxGold = (1u << kGoldBits) - 1;
    SpellLearnOutcome Result = SpellLearnOutcome::Learned;
    uint8_t Spell = 0;
    uint8_t Slot = 0;
    uint32_t Gold = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const SpellLearnResult&) const = default;
};

/// Message 90's results.
enum class SpellForgetOutcome : uint8_t { Forgotten = 0, Refused = 1 };

/// Server message 90, spell forget result: result 4 bits (SpellForgetOutcome); spell 5 bits.
struct SpellForgetResult {
    static constexpr ServerType kType = ServerType::SpellForgetResult;
    SpellForgetOutcome Result = SpellForgetOutcome::Forgotten;
    uint8_t Spell = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const SpellForgetResult&) const = default;
};

/// Message 91's results.
enum class CharacterResetOutcome : uint8_t { Reset = 0, Refused = 1 };

/// Server message 91, character reset result: result 4 bits (CharacterResetOutcome).
using CharacterResetResult = CodeMessage<ServerType::CharacterResetResult, kSkillResultBits>;

/// Server message 97, base statistics: six stats of 8 bits, by stat index.
struct BaseStatistics {
    static constexpr ServerType kType = ServerType::BaseStatistics;
    static constexpr int kStatBits = EnterGame::kStatBits;
    std::array<uint8_t, kStatCount> Stats{};

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const BaseStatistics&) const = default;
};

}  // namespace Server
}  // namespace Protocol
