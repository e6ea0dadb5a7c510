// replay: a recorded session (tarnel --record) to pictures. The replay runs the game itself, so
// the tool hands it to the tarnel program beside it (tarnel --replay) rather than linking the
// client: a tool reads the game's files only through the shared floor.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ToolCommand.h"

namespace {

int Replay(const std::vector<std::string>& args) {
    // FILE --out DIR [--every N], the options in any order after the file.
    if (args.empty() || args.size() % 2 == 0)
        return ToolError("replay", "usage: replay FILE --out DIR [--every N]");
    std::vector<std::string> command = {"--replay", args[0]};
    bool out = false;
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] != "--out" && args[i] != "--every")
            return ToolError("replay", "unknown option " + args[i]);
        if (args[i] == "--every" && std::atoi(args[i + 1].c_str()) < 1)
            return ToolError("replay", "--every takes a whole number of at least 1");
        out = out || args[i] == "--out";
        command.push_back(args[i]);
        command.push_back(args[i + 1]);
    }
    if (!out) return ToolError("replay", "--out DIR is needed");

    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program = (self.parent_path() / "tarnel").string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ToolError("replay", std::strerror(errno));
    if (child == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) < 0) return ToolError("replay", std::strerror(errno));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return ToolError("replay", "cannot run " + program);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

const ToolCommand kCommands[] = {
    {"replay", "FILE --out DIR [--every N]",
     "a recorded session's frames as PNG pictures (every N-th)", -1, Replay},
};

}  // namespace

std::span<const ToolCommand> ReplayCommands() { return kCommands; }
