// content: prints the content tables compiled into the programs, as TSV on standard output.

#include "ToolCommand.h"
#include "content/ContentTsv.h"

#include <iostream>

namespace {

int PrintTable(const std::vector<std::string>& args) {
    if (!Content::WriteTableTsv(args[0], std::cout))
        return ToolError("content",
                         "unknown table \"" + args[0] + "\" (items, npcs, spells or effects)");
    std::cout.flush();
    if (!std::cout) return ToolError("content", "cannot write the table");
    return 0;
}

const ToolCommand kCommands[] = {
    {"content", "items|npcs|spells|effects",
     "print a compiled content table as TSV (items with class and ordinal)", 1, PrintTable},
};

}  // namespace

std::span<const ToolCommand> ContentCommands() { return kCommands; }
