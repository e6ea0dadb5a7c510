#pragma once
// What the server knows about each kind of creature it places on its maps: strength, pace,
// temper, what it says and what it leaves behind. Read from content/creatures.tsv at start-up
// and checked against the content tables and the maps; a mistake stops the start-up.

#include "server/core/MapStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

struct CreatureDrop {
    uint16_t Item = 0;
    uint8_t Percent = 100;  ///< chance of this drop per kill, 1..100
    uint32_t MinAmount = 1, MaxAmount = 1;
};

struct CreatureKind {
    uint16_t Kind = 0;  ///< the NPC kind of the content tables
    uint8_t Level = 1;
    uint16_t HitPoints = 1;
    uint16_t MinDamage = 0, MaxDamage = 0;
    uint32_t AttackMs = 2000;  ///< time between two attacks
    uint32_t StepMs = 500;     ///< time between two steps, at least 500
    uint32_t Experience = 0;   ///< shared by everyone who hurt it
    bool Aggressive = false;   ///< notices players by itself
    bool Attackable = true;    ///< false for shopkeepers and villagers
    uint8_t Sound = 0;         ///< message 50 when it starts a chase; 0 none
    std::string Greeting;      ///< said to a player who talks to it; empty for none
    std::vector<CreatureDrop> Drops;
};

class TCreatureTable {
public:
    /// Parses the table's text; errors are "line N: what" texts and leave the table unusable.
    std::vector<std::string> Parse(const std::string& text);
    /// Reads and parses a file.
    std::vector<std::string> Load(const std::string& path);
    /// Every spawn of every map must name a kind of this table.
    std::vector<std::string> CheckSpawns(const TMapStore& maps) const;

    const CreatureKind* Find(int kind) const;
    void Add(CreatureKind kind);
    size_t Count() const { return Kinds.size(); }

private:
    std::vector<std::optional<CreatureKind>> Kinds;  ///< by NPC kind
};

}  // namespace TarnelServer
