// Compiles the game's content tables from content/*.tsv into one C++ source file, so that the
// programs carry the tables built in and never read them at run time.
//
//   tarnel_contentgen <content folder> <output .cpp>
//
// Everything the tables may not hold is rejected here, at build time, with "file:line: problem"
// on stderr and exit status 1: wrong headers, missing or repeated ids, values outside their
// ranges, class lists of the wrong length. The accessors can then trust the compiled data.

#include "content/ContentTypes.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    int Line;
    std::vector<std::string> Fields;
};

class Checker {
public:
    void Fail(const std::string& file, int line, const std::string& problem) {
        ++Errors;
        if (Errors <= 50) std::cerr << file << ":" << line << ": " << problem << "\n";
    }
    int Errors = 0;
};

Checker Check;

std::string Join(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "\t" : "") + fields[i];
    return out;
}

/// Reads a TSV file whose first line must be exactly the given header. Lines starting with '#'
/// and empty lines are skipped; every other line must have as many fields as the header.
std::optional<std::vector<Row>> ReadTsv(const std::string& path,
                                        const std::vector<std::string>& header) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Check.Fail(path, 0, "cannot open the file");
        return std::nullopt;
    }
    std::vector<Row> rows;
    std::string text;
    int line = 0;
    bool sawHeader = false;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t tab = text.find('\t', start);
            fields.push_back(text.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (!sawHeader) {
            sawHeader = true;
            if (fields != header) {
                Check.Fail(path, line, "header must be: " + Join(header));
                return std::nullopt;
            }
            continue;
        }
        if (fields.size() != header.size()) {
            Check.Fail(path, line,
                       "expected " + std::to_string(header.size()) + " fields, found " +
                           std::to_string(fields.size()));
            continue;
        }
        rows.push_back({line, std::move(fields)});
    }
    if (!sawHeader) Check.Fail(path, line, "the header row is missing");
    return rows;
}

/// A whole-field integer within [lo, hi].
std::optional<long long> Int(const std::string& file, const Row& row, size_t column,
                             const char* name, long long lo, long long hi) {
    const std::string& text = row.Fields[column];
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Check.Fail(file, row.Line, std::string(name) + " is not a whole number: '" + text + "'");
        return std::nullopt;
    }
    if (value < lo || value > hi) {
        Check.Fail(file, row.Line,
                   std::string(name) + " " + text + " is outside " + std::to_string(lo) + ".." +
                       std::to_string(hi));
        return std::nullopt;
    }
    return value;
}

std::optional<double> Real(const std::string& file, const Row& row, size_t column,
                           const char* name) {
    const std::string& text = row.Fields[column];
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        Check.Fail(file, row.Line, std::string(name) + " is not a finite number: '" + text + "'");
        return std::nullopt;
    }
    return value;
}

/// Names are single-byte text without control characters; empty names are refused.
std::optional<std::string> Text(const std::string& file, const Row& row, size_t column,
                                const char* name) {
    const std::string& text = row.Fields[column];
    if (text.empty()) {
        Check.Fail(file, row.Line, std::string(name) + " is empty");
        return std::nullopt;
    }
    for (unsigned char c : text) {
        if (c < 32 || c == 127) {
            Check.Fail(file, row.Line, std::string(name) + " holds a control character");
            return std::nullopt;
        }
    }
    return text;
}

/// The row's id must be the next one in order, so that a table has every id exactly once.
bool IdInOrder(const std::string& file, const Row& row, int expected) {
    auto id = Int(file, row, 0, "Id", 0, 1 << 30);
    if (!id) return false;
    if (*id != expected) {
        Check.Fail(
            file, row.Line,
            "Id " + std::to_string(*id) + " where " + std::to_string(expected) + " comes next");
        return false;
    }
    return true;
}

/// A C++ string literal for any byte string: printable ASCII as is, every other byte as a
/// three-digit octal escape (so no following digit can extend it).
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        }
    }
    return out + "\"";
}

std::string RealLiteral(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

struct Item {
    std::string Name;
    long long Icon = 0, Inventory = 0, Width = 0, Height = 0, Weight = 0, Worn = -1, Category = 0;
    long long Blocks = 0;
};

struct Effect {
    int Item;
    long long Kind, Param, Value;
    double Factor;
};

struct Spell {
    std::string Name, Alias;
    long long Icon = 0, EffectGraphic = 0, CastDelay = 0, TPCost = 0, NeedsTarget = 0;
};

struct Npc {
    std::string Name;
    long long Graphic = 0;
    long long Passable = 0;
};

std::vector<Item> ReadItems(const std::string& folder) {
    const std::string file = folder + "/items.tsv";
    std::vector<Item> items;
    auto rows = ReadTsv(file, {"Id", "Name", "IconGraphic", "InventoryGraphic", "Width", "Height",
                               "Weight", "WornGraphic", "Category", "Blocks"});
    if (!rows) return items;
    for (const Row& row : *rows) {
        if (!IdInOrder(file, row, static_cast<int>(items.size()))) return items;
        Item item;
        auto name = Text(file, row, 1, "Name");
        auto icon = Int(file, row, 2, "IconGraphic", 0, kItemPictureLimit);
        auto inventory = Int(file, row, 3, "InventoryGraphic", 0, kItemPictureLimit);
        auto width = Int(file, row, 4, "Width", 0, kInventoryColumns);
        auto height = Int(file, row, 5, "Height", 0, kInventoryRows);
        auto weight = Int(file, row, 6, "Weight", 0, 1000000);
        auto worn = Int(file, row, 7, "WornGraphic", -1, 254);
        auto category = Int(file, row, 8, "Category", 0, kCategoryCount - 1);
        auto blocks = Int(file, row, 9, "Blocks", 0, 1);
        if (name) item.Name = *name;
        if (icon) item.Icon = *icon;
        if (inventory) item.Inventory = *inventory;
        if (width) item.Width = *width;
        if (height) item.Height = *height;
        if (weight) item.Weight = *weight;
        if (worn) item.Worn = *worn;
        if (category) item.Category = *category;
        if (blocks) item.Blocks = *blocks;
        if ((item.Width == 0) != (item.Height == 0))
            Check.Fail(file, row.Line, "Width and Height must both be 0 or both above 0");
        if (EquipClassOfCategory(static_cast<int>(item.Category)) != kNotEquippable &&
            item.Width == 0)
            Check.Fail(file, row.Line, "an equippable item must fit the inventory");
        items.push_back(item);
        if (items.size() > static_cast<size_t>(Tarn_ItemCount)) break;
    }
    if (items.size() != static_cast<size_t>(Tarn_ItemCount))
        Check.Fail(file, 0,
                   std::to_string(items.size()) + " items, the table holds " +
                       std::to_string(Tarn_ItemCount));
    return items;
}

std::vector<Effect> ReadEffects(const std::string& folder, size_t itemCount) {
    const std::string file = folder + "/effects.tsv";
    std::vector<Effect> effects;
    auto rows = ReadTsv(file, {"ItemId", "Kind", "Param", "Value", "Factor"});
    if (!rows) return effects;
    int previousItem = -1;
    int run = 0;
    for (const Row& row : *rows) {
        auto item = Int(file, row, 0, "ItemId", 0, static_cast<long long>(itemCount) - 1);
        auto kind = Int(file, row, 1, "Kind", 1, 15);
        auto param = Int(file, row, 2, "Param", -32768, 32767);
        auto value = Int(file, row, 3, "Value", -32768, 32767);
        auto factor = Real(file, row, 4, "Factor");
        if (!item || !kind || !param || !value || !factor) continue;
        switch (*kind) {
        case kEffectStat:
            if (*param < 0 || *param >= static_cast<long long>(kStatNames.size()))
                Check.Fail(file, row.Line, "stat index " + std::to_string(*param) + " unknown");
            break;
        case kEffectElement:
            if (*param < 0 || *param >= static_cast<long long>(kElementNames.size()))
                Check.Fail(file, row.Line, "element index " + std::to_string(*param) + " unknown");
            break;
        case kEffectGuard:
            if (*param < 0 || *param > 100)
                Check.Fail(file, row.Line,
                           "chance " + std::to_string(*param) + " is not a percent");
            break;
        case kEffectHP:
        case kEffectTP:
        case kEffectDamage:
        case kEffectMagicDamage:
        case kEffectEvasion:
        case kEffectCritical: break;
        default: Check.Fail(file, row.Line, "effect kind " + std::to_string(*kind) + " unknown");
        }
        // An item's effects are one run of rows, items in rising order: the list order is the
        // order of the rows.
        int id = static_cast<int>(*item);
        if (id < previousItem) {
            Check.Fail(
                file, row.Line,
                "effects of item " + std::to_string(id) + " come after those of a higher item");
            continue;
        }
        run = id == previousItem ? run + 1 : 1;
        previousItem = id;
        if (run > kMaxItemEffects)
            Check.Fail(file, row.Line,
                       "item " + std::to_string(id) + " has more than " +
                           std::to_string(kMaxItemEffects) + " effects");
        effects.push_back({id, *kind, *param, *value, *factor});
    }
    return effects;
}

std::vector<Npc> ReadNpcs(const std::string& folder) {
    const std::string file = folder + "/npcs.tsv";
    std::vector<Npc> npcs;
    auto rows = ReadTsv(file, {"Id", "Name", "Graphic", "Passable"});
    if (!rows) return npcs;
    for (const Row& row : *rows) {
        if (!IdInOrder(file, row, static_cast<int>(npcs.size()))) return npcs;
        Npc npc;
        auto name = Text(file, row, 1, "Name");
        auto graphic = Int(file, row, 2, "Graphic", 0, kNPCSetCount - 1);
        auto passable = Int(file, row, 3, "Passable", 0, 1);
        if (name) npc.Name = *name;
        if (graphic) npc.Graphic = *graphic;
        if (passable) npc.Passable = *passable;
        npcs.push_back(npc);
        if (npcs.size() > static_cast<size_t>(Tarn_NPCCount)) break;
    }
    if (npcs.size() != static_cast<size_t>(Tarn_NPCCount))
        Check.Fail(file, 0,
                   std::to_string(npcs.size()) + " NPC kinds, the table holds " +
                       std::to_string(Tarn_NPCCount));
    return npcs;
}

std::vector<Spell> ReadSpells(const std::string& folder) {
    const std::string file = folder + "/spells.tsv";
    std::vector<Spell> spells;
    auto rows = ReadTsv(file, {"Id", "Name", "Alias", "IconNumber", "EffectGraphic", "CastDelay",
                               "TPCost", "NeedsTarget"});
    if (!rows) return spells;
    for (const Row& row : *rows) {
        if (!IdInOrder(file, row, static_cast<int>(spells.size()))) return spells;
        // Spell 0 is the empty slot: nothing to cast, so no delay.
        const bool empty = spells.empty();
        Spell spell;
        auto name = Text(file, row, 1, "Name");
        auto alias = Text(file, row, 2, "Alias");
        auto icon = Int(file, row, 3, "IconNumber", 0, 255);
        auto effect = Int(file, row, 4, "EffectGraphic", 0, kSpellEffectCount);
        auto delay = Int(file, row, 5, "CastDelay", empty ? 0 : 650, empty ? 0 : 10000);
        auto cost = Int(file, row, 6, "TPCost", 0, 65535);
        auto target = Int(file, row, 7, "NeedsTarget", 0, 1);
        if (name) spell.Name = *name;
        if (alias) spell.Alias = *alias;
        if (icon) spell.Icon = *icon;
        if (effect) spell.EffectGraphic = *effect;
        if (delay) spell.CastDelay = *delay;
        if (cost) spell.TPCost = *cost;
        if (target) spell.NeedsTarget = *target;
        spells.push_back(spell);
        if (spells.size() > static_cast<size_t>(Tarn_SpellCount)) break;
    }
    if (spells.size() != static_cast<size_t>(Tarn_SpellCount))
        Check.Fail(file, 0,
                   std::to_string(spells.size()) + " spells, the table holds " +
                       std::to_string(Tarn_SpellCount));
    return spells;
}

void WriteSource(std::ostream& out, const std::vector<Item>& items,
                 const std::vector<Effect>& effects, const std::vector<Npc>& npcs,
                 const std::vector<Spell>& spells, const std::vector<int>& ordinals,
                 const std::array<std::vector<int>, kEquipClassCount>& classes) {
    out << "// Written by tarnel_contentgen from content/*.tsv. Do not edit: edit the data.\n"
           "#include \"content/ContentData.h\"\n\n"
           "namespace Content::Data {\n\n";

    out << "const Tarn_ItemData kItems[Tarn_ItemCount] = {\n";
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        out << "    {" << Literal(it.Name) << ", " << it.Icon << ", " << it.Inventory << ", "
            << it.Width << ", " << it.Height << ", " << it.Weight << ", " << it.Worn << ", " << i
            << ", " << it.Category << ", " << it.Blocks << "},\n";
    }
    out << "};\n\n";

    out << "const Tarn_EquipData kEquip[Tarn_ItemCount] = {\n";
    for (size_t i = 0; i < items.size(); ++i)
        out << "    {" << int(EquipClassOfCategory(static_cast<int>(items[i].Category))) << ", "
            << ordinals[i] << "},\n";
    out << "};\n\n";

    std::vector<std::pair<int, int>> ranges(items.size(), {0, 0});
    for (size_t e = 0; e < effects.size(); ++e) {
        auto& range = ranges[effects[e].Item];
        if (range.second == 0) range.first = static_cast<int>(e);
        ++range.second;
    }
    out << "const EffectRange kItemEffects[Tarn_ItemCount] = {\n";
    for (const auto& [first, count] : ranges) out << "    {" << first << ", " << count << "},\n";
    out << "};\n\n";

    // An empty array is not valid C++; a table without effects still gets one unused entry.
    out << "const Tarn_BuffEffect kEffects[] = {\n";
    for (const Effect& e : effects)
        out << "    {" << e.Kind << ", " << e.Param << ", " << e.Value << ", "
            << RealLiteral(e.Factor) << "},  // item " << e.Item << "\n";
    if (effects.empty()) out << "    {0, 0, 0, 0.0},\n";
    out << "};\nconst int kEffectCount = " << effects.size() << ";\n\n";

    out << "const Tarn_NPCData kNPCs[Tarn_NPCCount] = {\n";
    for (const Npc& n : npcs)
        out << "    {" << Literal(n.Name) << ", " << n.Graphic << ", " << n.Passable << "},\n";
    out << "};\n\n";

    out << "const Tarn_SpellData kSpells[Tarn_SpellCount] = {\n";
    for (size_t i = 0; i < spells.size(); ++i) {
        const Spell& s = spells[i];
        out << "    {" << Literal(s.Name) << ", " << Literal(s.Alias) << ", " << s.Icon << ", "
            << s.EffectGraphic << ", " << s.CastDelay << ", " << s.TPCost << ", " << s.NeedsTarget
            << ", " << i << "},\n";
    }
    out << "};\n\n";

    out << "const int16_t kClassItems[] = {\n";
    int start = 0;
    std::string starts;
    for (int c = 0; c < kEquipClassCount; ++c) {
        starts += (c ? ", " : "") + std::to_string(start);
        out << "    " << NONE_ITEM << ",";
        for (int id : classes[c]) out << " " << id << ",";
        out << "  // class " << c << "\n";
        start += 1 + static_cast<int>(classes[c].size());
    }
    out << "};\nconst int16_t kClassStart[kEquipClassCount] = {" << starts << "};\n\n";
    out << "}  // namespace Content::Data\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tarnel_contentgen <content folder> <output .cpp>\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Item> items = ReadItems(folder);
    const std::vector<Effect> effects = ReadEffects(folder, items.size());
    const std::vector<Npc> npcs = ReadNpcs(folder);
    const std::vector<Spell> spells = ReadSpells(folder);

    const std::string itemFile = folder + "/items.tsv";
    if (items.size() > static_cast<size_t>(NONE_ITEM)) {
        const Item& none = items[NONE_ITEM];
        if (none.Category != kCategoryNone || none.Width != 0 || none.Icon != 0 ||
            none.Inventory != 0)
            Check.Fail(itemFile, 0, "item 52 marks an empty slot: no category, size or pictures");
    }

    // Ordinals count up in id order within each class; the lists are their inverse.
    std::vector<int> ordinals(items.size(), 0);
    std::array<std::vector<int>, kEquipClassCount> classes;
    for (size_t i = 0; i < items.size(); ++i) {
        uint8_t c = EquipClassOfCategory(static_cast<int>(items[i].Category));
        if (c == kNotEquippable) continue;
        classes[c].push_back(static_cast<int>(i));
        ordinals[i] = static_cast<int>(classes[c].size());
    }
    if (items.size() == static_cast<size_t>(Tarn_ItemCount)) {
        for (int c = 0; c < kEquipClassCount; ++c) {
            int length = 1 + static_cast<int>(classes[c].size());
            if (length != kClassListLength[c])
                Check.Fail(itemFile, 0,
                           "equipment class " + std::to_string(c) + " lists " +
                               std::to_string(length) + " entries, it must list " +
                               std::to_string(kClassListLength[c]));
        }
    }

    if (Check.Errors) {
        std::cerr << "tarnel_contentgen: " << Check.Errors << " problem(s) in " << folder << "\n";
        return 1;
    }
    std::ostringstream source;
    WriteSource(source, items, effects, npcs, spells, ordinals, classes);
    // Write through a temporary file so an interrupted build never leaves half a table behind.
    const std::string output = argv[2];
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source.str();
        if (!out.flush()) {
            std::cerr << "tarnel_contentgen: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "tarnel_contentgen: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
