/*
 * Reads the spell rule table into one slot per spell id and answers lookups from it. Parse walks
 * the rows TableRows yields and checks each field in turn. It keeps a row only when every check
 * passes. Any mistake leaves the whole table unusable, since Find answers nothing until a parse
 * ends with no errors. Load only reads the file and hands its text to Parse.
 */
#include "server/game/spells/SpellRules.h"

#include "content/Content.h"
#include "server/game/DataTables.h"

namespace TarnelServer {

namespace {

struct TWord {
    const char* Text;
    uint8_t Value;
};
constexpr TWord kKinds[] = {{"damage", 0},     {"drain", 1},    {"heal", 2},
                            {"group_heal", 3}, {"teleport", 4}, {"effect", 5}};
constexpr TWord kTargets[] = {{"npc", 0}, {"player", 1}, {"self", 2}};

// Matches a column against the allowed words one by one; with no match, value is left as it was
// and false is returned.
template <size_t N>
bool Word(const std::string& text, const TWord (&words)[N], uint8_t& value) {
    for (const TWord& w : words)
        if (text == w.Text) {
            value = w.Value;
            return true;
        }
    return false;
}

/// Which targets a kind may name: harm only at creatures, healing only at players.
bool Fits(SpellKind kind, SpellTarget target) {
    switch (kind) {
        case SpellKind::Damage:
        case SpellKind::Drain: return target == SpellTarget::NPC;
        case SpellKind::Heal: return target != SpellTarget::NPC;
        case SpellKind::GroupHeal:
        case SpellKind::Teleport: return target == SpellTarget::Self;
        case SpellKind::Effect: return true;
    }
    // Reached only by a kind outside the enum, which fits no target.
    return false;
}

}  // namespace

std::vector<std::string> TSpellRules::Parse(const std::string& path, const std::string& text) {
    std::vector<std::string> errors;
    // Indexed by spell id, with slot 0 unused. A spell is marked as soon as its id is valid and
    // not repeated, so a row that fails a later check still counts as that spell's row and is not
    // reported again as missing.
    std::array<bool, kLastSpell + 1> seen{};
    auto fail = [&](int number, const std::string& what) {
        errors.push_back(path + ":" + std::to_string(number) + ": " + what);
    };
    for (const auto& [number, f] : TableRows(text)) {
        uint64_t spell = 0, power = 0, range = 0;
        uint8_t kind = 0, target = 0;
        if (f.size() != 5) {
            fail(number, "needs spell, kind, power, range and target");
            continue;
        }
        if (!TableNumber(f[0], kFirstSpell, kLastSpell, spell)) {
            fail(number, "spell " + f[0] + " is not one of 1..24");
            continue;
        }
        // A second row for the same id is reported and parsed no further.
        if (seen[static_cast<size_t>(spell)]) {
            fail(number, "spell " + f[0] + " has a row already");
            continue;
        }
        seen[static_cast<size_t>(spell)] = true;
        if (!Word(f[1], kKinds, kind)) {
            fail(number, "unknown kind " + f[1]);
            continue;
        }
        if (!Word(f[4], kTargets, target)) {
            fail(number, "unknown target " + f[4]);
            continue;
        }
        if (!TableNumber(f[2], 0, 0xFFFF, power) || !TableNumber(f[3], 0, 30, range)) {
            fail(number, "power must be 0..65535 and range 0..30");
            continue;
        }
        TSpellRule rule{static_cast<SpellKind>(kind), static_cast<uint16_t>(power),
                        static_cast<uint8_t>(range), static_cast<SpellTarget>(target)};
        if (!Fits(rule.Kind, rule.Target)) {
            fail(number, "kind " + f[1] + " cannot aim at " + f[4]);
            continue;
        }
        // The client sends a target exactly for the spells the content says need one.
        const Tarn_SpellData* data = Content::Spell(static_cast<int>(spell));
        // For example, a rule aimed at self needs NeedsTarget 0, and one aimed at npc or player
        // needs it nonzero; a spell the content does not list fails here too.
        if (!data || (data->NeedsTarget != 0) != (rule.Target != SpellTarget::Self)) {
            fail(number, "target " + f[4] + " disagrees with the spell table's NeedsTarget");
            continue;
        }
        Rules[static_cast<size_t>(spell)] = rule;
    }
    for (int spell = kFirstSpell; spell <= kLastSpell; ++spell)
        if (!seen[static_cast<size_t>(spell)])
            errors.push_back(path + ": no row for spell " + std::to_string(spell));
    // An error on any one row leaves Loaded false, and Find then returns nullptr for every spell,
    // although the good rows were stored.
    Loaded = errors.empty();
    return errors;
}

std::vector<std::string> TSpellRules::Load(const std::string& path) {
    bool ok = false;
    const std::string text = ReadTableFile(path, ok);
    if (!ok) return {path + ": cannot be read"};
    return Parse(path, text);
}

const TSpellRule* TSpellRules::Find(uint8_t spell) const {
    if (!Loaded || spell < kFirstSpell || spell > kLastSpell) return nullptr;
    // The id was checked against 1..24, so the index stays inside the 25-slot array.
    return &Rules[spell];
}

}  // namespace TarnelServer
