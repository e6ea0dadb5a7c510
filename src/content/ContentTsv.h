#pragma once
// The compiled tables written back out as TSV, one row per id, exactly as the programs carry
// them. Items gain two columns, their equipment class and ordinal.

#include <ostream>
#include <string_view>

namespace Content {

void WriteItemsTsv(std::ostream& out);
void WriteNPCsTsv(std::ostream& out);
void WriteSpellsTsv(std::ostream& out);
void WriteEffectsTsv(std::ostream& out);

/// Writes the table named "items", "npcs", "spells" or "effects"; false for any other name.
bool WriteTableTsv(std::string_view table, std::ostream& out);

}  // namespace Content
