/*
 * Writes each compiled content table as tab-separated text through the checked accessors of
 * Content.h: one header row, then one row per record in id order. WriteTableTsv picks the writer
 * by table name, and real numbers go through RealText so that they read back as the same double.
 */
#include "content/ContentTsv.h"

#include "content/Content.h"

#include <charconv>

namespace Content {

namespace {

/// The shortest text that reads back as the same double, with ".0" on whole numbers.
std::string RealText(double value) {
    // With no format given, to_chars writes the shortest text that parses back to the same double,
    // and 64 bytes hold any such text.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Whole values print without a point (2.0 gives "2"), so ".0" marks them as reals. Text with
    // an exponent, such as "1e+20", and the words for infinity and NaN are left as they are.
    if (text.find_first_of(".e") == std::string::npos && text != "inf" && text != "-inf" &&
        text != "nan")
        text += ".0";
    return text;
}

}  // namespace

void WriteItemsTsv(std::ostream& out) {
    out << "Id\tName\tIconGraphic\tInventoryGraphic\tWidth\tHeight\tWeight\tWornGraphic\t"
           "Category\tBlocks\tEquipClass\tOrdinal\n";
    for (const Tarn_ItemData& item : Items()) {
        // The generator writes each record's index as its Id, so Equip finds an entry for every
        // record walked here.
        const Tarn_EquipData* equip = Equip(item.Id);
        out << item.Id << '\t' << item.Name << '\t' << item.IconGraphic << '\t'
            << item.InventoryGraphic << '\t' << item.Width << '\t' << item.Height << '\t'
            << item.Weight << '\t' << item.WornGraphic << '\t' << int(item.Category) << '\t'
            << int(item.Blocks) << '\t' << int(equip->EquipClass) << '\t' << equip->Ordinal << '\n';
    }
}

void WriteNPCsTsv(std::ostream& out) {
    out << "Id\tName\tGraphic\tPassable\n";
    // NPC records hold no Id field, so each record's position in the table is written as its id.
    int id = 0;
    for (const Tarn_NPCData& npc : NPCs())
        out << id++ << '\t' << npc.Name << '\t' << npc.Graphic << '\t' << int(npc.Passable) << '\n';
}

void WriteSpellsTsv(std::ostream& out) {
    out << "Id\tName\tAlias\tIconNumber\tEffectGraphic\tCastDelay\tTPCost\tNeedsTarget\n";
    for (const Tarn_SpellData& spell : Spells()) {
        out << spell.Id << '\t' << spell.Name << '\t' << spell.Alias << '\t' << spell.IconNumber
            << '\t' << spell.EffectGraphic << '\t' << spell.CastDelay << '\t' << spell.TPCost
            << '\t' << int(spell.NeedsTarget) << '\n';
    }
}

void WriteEffectsTsv(std::ostream& out) {
    out << "ItemId\tKind\tParam\tValue\tFactor\n";
    // Effects are stored as one range per item, so walking ids upward gives rows grouped by item
    // with ids rising, which is the order the generator's effects reader requires.
    for (int id = 0; id < Tarn_ItemCount; ++id) {
        for (const Tarn_BuffEffect& effect : ItemEffectList(id))
            out << id << '\t' << effect.Kind << '\t' << effect.Param << '\t' << effect.Value << '\t'
                << RealText(effect.Factor) << '\n';
    }
}

bool WriteTableTsv(std::string_view table, std::ostream& out) {
    if (table == "items")
        WriteItemsTsv(out);
    else if (table == "npcs")
        WriteNPCsTsv(out);
    else if (table == "spells")
        WriteSpellsTsv(out);
    else if (table == "effects")
        WriteEffectsTsv(out);
    else
        return false;
    return true;
}

}  // namespace Content
