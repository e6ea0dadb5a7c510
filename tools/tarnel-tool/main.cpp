// tarnel-tool COMMAND ARGS...: one entry point for the file tools. A new family of commands adds
// its source file and one line to kFamilies.

#include <iostream>
#include <string>
#include <vector>

#include "ToolCommand.h"

namespace {

using Family = std::span<const ToolCommand> (*)();
// This order sets the order of the usage listing. Find returns the first match, so if two families
// share a name, the earlier one wins.
const Family kFamilies[] = {
    ZizodCommands, ContentCommands, GfxCommands, MapCommands, ReplayCommands,
};

void Usage(std::ostream& out) {
    out << "usage: tarnel-tool COMMAND ARGS...\n\ncommands:\n";
    for (Family family : kFamilies)
        for (const ToolCommand& c : family()) {
            std::string head = std::string(c.Name) + " " + c.Arguments;
            // Name and arguments are padded to column 28, and a longer head gets a single space.
            // "gfx-extract FILE GROUP INDEX OUT.bmp" is 36 characters, so its summary follows
            // after one space.
            out << "  " << head << std::string(head.size() < 28 ? 28 - head.size() : 1, ' ')
                << c.Summary << '\n';
        }
}

const ToolCommand* Find(const std::string& name) {
    for (Family family : kFamilies)
        for (const ToolCommand& c : family())
            if (name == c.Name) return &c;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    // Asking for help prints to stdout with status 0. A missing or unknown command prints to
    // stderr with status 2.
    if (name == "help" || name == "--help" || name == "-h") {
        Usage(std::cout);
        return 0;
    }
    const ToolCommand* command = Find(name);
    if (command == nullptr) {
        std::cerr << "tarnel-tool: unknown command \"" << name << "\" (try tarnel-tool help)\n";
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    // A count of -1 skips this check and leaves validation to the command. Usage errors exit 2,
    // while ToolError failures exit 1.
    if (command->ArgumentCount >= 0 && static_cast<int>(args.size()) != command->ArgumentCount) {
        std::cerr << "usage: tarnel-tool " << command->Name << ' ' << command->Arguments << '\n';
        return 2;
    }
    // The command's own exit status is returned unchanged.
    return command->Run(args);
}
