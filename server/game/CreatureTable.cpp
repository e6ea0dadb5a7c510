/*
 * Turns the tab-separated creature table into CreatureKind entries indexed by NPC kind. Parse
 * skips blank and '#' lines and requires the first remaining line to be the exact header. It then
 * runs each row through ParseRow, which checks the fields in column order with Number and Range
 * and ends with ParseDrops. A good row goes in through Add unless Find already holds its kind. A
 * bad row is reported and skipped, so one pass lists every mistake; Load wraps Parse for a file,
 * and CheckSpawns is a later pass against the maps once the table is filled.
 */
#include "server/game/CreatureTable.h"

#include "content/Content.h"
#include "protocol/encodings.h"
#include "rules/InventoryGrid.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace TarnelServer {

namespace {

// The columns, in this order, named by the header line.
const char* const kColumns[] = {"Kind",       "Level",  "HitPoints",  "Damage",
                                "AttackMs",   "StepMs", "Experience", "Aggressive",
                                "Attackable", "Sound",  "Greeting",   "Drops"};
// Twelve names; ParseRow reads f[0] to f[11] by position, so a column added or moved here must be
// matched there.
constexpr size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];
/// Creatures never walk faster than players may.
constexpr uint32_t kMinStepMs = 500;
/// Attacks are handled on the 125 ms world tick.
constexpr uint32_t kMinAttackMs = 250;
/// Greetings travel as speech (message 16), whose text has an 8-bit count.
constexpr size_t kMaxGreeting = (1u << Protocol::kHuffTextCountBits) - 1;

// Always returns at least one part: empty text gives one empty string, and doubled or trailing
// separators give empty parts, e.g. "a::b" on ':' gives "a", "", "b"; the last substr takes the
// rest because the length npos - start is clamped.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

template <typename T>
bool Number(const std::string& text, uint64_t low, uint64_t high, T& out) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a value past uint64_t, a sign, or any stray character (end stops short of the
    // text's end) all fail; e.g. "12x" stops at 'x'.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return false;
    // Reached only when value lies in low..high, so each caller's high must fit T: Level's 120
    // fits uint8_t, and a high of 1 turns the 0 or 1 into a bool.
    out = static_cast<T>(value);
    return true;
}

/// "min-max" or a single number.
template <typename T>
bool Range(const std::string& text, uint64_t low, uint64_t high, T& min, T& max) {
    // "5" sets min and max both to 5, "2-8" gives 2 and 8, "8-2" fails on min <= max, and "1-2-3"
    // or "-3" fail because they split into three parts or leave an empty first part.
    auto parts = SplitOn(text, '-');
    if (parts.size() == 1)
        return Number(parts[0], low, high, min) && Number(parts[0], low, high, max);
    return parts.size() == 2 && Number(parts[0], low, high, min) &&
           Number(parts[1], low, high, max) && min <= max;
}

bool ParseDrops(const std::string& text, std::vector<CreatureDrop>& drops, std::string& error) {
    // Only "-" means no drops; an empty field splits into one empty entry, which fails Number.
    if (text == "-") return true;
    for (const std::string& entry : SplitOn(text, ',')) {
        auto fields = SplitOn(entry, ':');
        CreatureDrop drop;
        // e.g. "12:50:1-3" gives item 12, a 50 percent chance and 1 to 3 pieces; the percent must
        // be 1..100 and the amount at most the inventory stack limit.
        if (fields.size() != 3 || !Number(fields[0], 0, Tarn_ItemCount - 1, drop.Item) ||
            !Number(fields[1], 1, 100, drop.Percent) ||
            !Range(fields[2], 1, Rules::InventoryGrid::kMaxStack, drop.MinAmount, drop.MaxAmount)) {
            error = "a drop is item:percent:amount or item:percent:min-max, not '" + entry + "'";
            return false;
        }
        const Tarn_ItemData* item = Content::Item(drop.Item);
        // Even a well-formed entry is refused for NONE_ITEM, for a number the content tables do
        // not list, or for an item in kCategoryNone.
        if (drop.Item == NONE_ITEM || !item || item->Category == kCategoryNone) {
            error = "item " + std::to_string(drop.Item) + " cannot lie on the ground";
            return false;
        }
        // Drops go straight into the caller's kind; on a later failure Parse discards that whole
        // kind.
        drops.push_back(drop);
    }
    return true;
}

// Stops at the first bad field, setting error through the comma expression and returning false, so
// k may be half filled; the caller must pass exactly kColumnCount fields.
bool ParseRow(const std::vector<std::string>& f, CreatureKind& k, std::string& error) {
    if (!Number(f[0], 0, Tarn_NPCCount - 1, k.Kind))
        return error = "Kind is an NPC kind 0-216", false;
    if (!Number(f[1], 1, 120, k.Level)) return error = "Level is 1-120", false;
    if (!Number(f[2], 1, 65535, k.HitPoints)) return error = "HitPoints is 1-65535", false;
    if (!Range(f[3], 0, 10000, k.MinDamage, k.MaxDamage))
        return error = "Damage is min-max, 0-10000", false;
    // The lower bounds come from kMinAttackMs and kMinStepMs, but the messages spell the numbers
    // out, so changing a constant means changing its text too.
    if (!Number(f[4], kMinAttackMs, 600000, k.AttackMs))
        return error = "AttackMs is 250-600000", false;
    if (!Number(f[5], kMinStepMs, 600000, k.StepMs)) return error = "StepMs is 500-600000", false;
    if (!Number(f[6], 0, 1000000, k.Experience)) return error = "Experience is 0-1000000", false;
    if (!Number(f[7], 0, 1, k.Aggressive)) return error = "Aggressive is 0 or 1", false;
    if (!Number(f[8], 0, 1, k.Attackable)) return error = "Attackable is 0 or 1", false;
    if (!Number(f[9], 0, 255, k.Sound)) return error = "Sound is 0-255", false;
    // "-" stands for no greeting, so a greeting of just "-" cannot be written.
    k.Greeting = f[10] == "-" ? std::string() : f[10];
    // The limit follows the speech message's text count bits; the message text states 255.
    if (k.Greeting.size() > kMaxGreeting)
        return error = "Greeting has at most 255 characters", false;
    return ParseDrops(f[11], k.Drops, error);
}

}  // namespace

// Adds into this table: rows already present from an earlier Parse or Add count as duplicates.
std::vector<std::string> TCreatureTable::Parse(const std::string& text) {
    std::vector<std::string> errors;
    std::istringstream in(text);
    std::string line;
    bool header = false;
    // number counts every physical line, skipped ones included, so each error points at the real
    // line of the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Drops a CR so CRLF files parse; otherwise the Drops field would end in '\r' and fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fields = SplitOn(line, '\t');
        std::string where = "line " + std::to_string(number) + ": ";
        if (!header) {
            header = true;
            bool same = fields.size() == kColumnCount;
            // Names must match exactly and in order, e.g. a header with Level and Kind swapped is
            // refused.
            for (size_t i = 0; same && i < kColumnCount; ++i) same = fields[i] == kColumns[i];
            // A wrong header ends the parse at once, since no column of a row could be trusted.
            if (!same) {
                errors.push_back(where +
                                 "the header names the columns Kind, Level, HitPoints, "
                                 "Damage, AttackMs, StepMs, Experience, Aggressive, "
                                 "Attackable, Sound, Greeting, Drops");
                return errors;
            }
            continue;
        }
        if (fields.size() != kColumnCount) {
            errors.push_back(where + "expected " + std::to_string(kColumnCount) +
                             " tab-separated fields");
            continue;
        }
        CreatureKind kind;
        std::string error;
        if (!ParseRow(fields, kind, error)) {
            errors.push_back(where + error);
            continue;
        }
        // The first row for a kind wins; each later row for it is reported and skipped.
        if (Find(kind.Kind)) {
            errors.push_back(where + "kind " + std::to_string(kind.Kind) + " is listed twice");
            continue;
        }
        Add(std::move(kind));
    }
    // header is still false only when the text held nothing but blank and '#' lines.
    if (!header) errors.push_back("the table is empty");
    return errors;
}

// Binary mode leaves any '\r' in place for Parse to strip; each error becomes "path: line N:
// what".
std::vector<std::string> TCreatureTable::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives one error and leaves the table untouched.
    if (!in) return {path + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    auto errors = Parse(text.str());
    for (auto& e : errors) e = path + ": " + e;
    return errors;
}

// Read-only; run it after the table is filled, or every spawn is reported.
std::vector<std::string> TCreatureTable::CheckSpawns(const TMapStore& maps) const {
    std::vector<std::string> errors;
    for (const auto& [number, map] : maps.All())
        for (const SpawnDef& spawn : map.Spawns)
            if (!Find(spawn.Kind))
                errors.push_back("map " + std::to_string(number) + ": spawn at " +
                                 std::to_string(spawn.X) + "," + std::to_string(spawn.Y) +
                                 " names creature kind " + std::to_string(spawn.Kind) +
                                 ", which the creature table does not list");
    return errors;
}

// Negative kinds, kinds past the end and empty slots give null; the pointer aims into Kinds and
// goes stale when Add grows the vector.
const CreatureKind* TCreatureTable::Find(int kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= Kinds.size() || !Kinds[kind]) return nullptr;
    return &*Kinds[kind];
}

void TCreatureTable::Add(CreatureKind kind) {
    // Grows to the highest kind plus one, leaving gaps as empty slots, so Count is that size, not
    // the number of kinds; an existing kind is replaced without notice.
    if (Kinds.size() <= kind.Kind) Kinds.resize(kind.Kind + 1u);
    Kinds[kind.Kind] = std::move(kind);
}

}  // namespace TarnelServer
