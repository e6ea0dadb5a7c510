#pragma once
// What each spell does on the server, read from content/spell_rules.tsv at start-up: a header
// line, then one `spell<TAB>kind<TAB>power<TAB>range<TAB>target` line for every spell 1..24;
// `#` lines are comments. Kinds: damage, drain, heal, group_heal, teleport, effect; targets: npc
// (a hostile creature), player (a character by name, the caster's own included), self. The
// casting checks (TP cost, cast delay, whether a target is named) come from the content's spell
// table; a row must agree with it, and a mistake stops the start-up.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TarnelServer {

enum class SpellKind : uint8_t { Damage, Drain, Heal, GroupHeal, Teleport, Effect };
enum class SpellTarget : uint8_t { NPC, Player, Self };

struct TSpellRule {
    SpellKind Kind = SpellKind::Effect;
    uint16_t Power = 0;  ///< hit points taken (damage, drain) or given (heals)
    uint8_t Range = 0;   ///< tiles between caster and target, at most
    SpellTarget Target = SpellTarget::Self;
};

class TSpellRules {
public:
    static constexpr int kFirstSpell = 1, kLastSpell = 24;

    /// Reads the table from its text; one "path:line: ..." message per mistake, empty when
    /// right. A spell without a row is a mistake too.
    std::vector<std::string> Parse(const std::string& path, const std::string& text);
    std::vector<std::string> Load(const std::string& path);
    /// The rule of a spell, or nullptr for an id outside 1..24 (or before a table is read).
    const TSpellRule* Find(uint8_t spell) const;

private:
    std::array<TSpellRule, kLastSpell + 1> Rules{};
    bool Loaded = false;
};

}  // namespace TarnelServer
