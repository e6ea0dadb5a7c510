// The staff's "$" commands: a table of words, each feature adding its own through
// AddStaffCommand. Only characters the staff setting names may use them; to anyone else a "$"
// text is an unknown command, so players learn nothing of what exists.

#include "server/game/World.h"

#include "server/core/Log.h"

#include <sstream>
#include <stdexcept>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr uint8_t kSystemChannel = 5;
constexpr const char* kUnknownCommandLine = "Unknown command.";

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

void TWorld::AddStaffCommand(const std::string& word, TStaffCommand command) {
    if (!StaffCommands.emplace(word, std::move(command)).second)
        throw std::logic_error("a second staff command $" + word);
}

bool TWorld::IsStaff(const TPlayer& player) const { return player.Character.Staff; }

void TWorld::SystemLine(TPlayer& player, const std::string& text) {
    Send(player, S::ChannelChat{kSystemChannel, "", text});
}

void TWorld::RunStaffCommand(TPlayer& player, const std::string& text) {
    if (!IsStaff(player)) return SystemLine(player, kUnknownCommandLine);
    std::vector<std::string> words = Words(text.substr(1));
    auto command = words.empty() ? StaffCommands.end() : StaffCommands.find(words[0]);
    if (command == StaffCommands.end()) return SystemLine(player, kUnknownCommandLine);
    LogLine("staff '" + player.Character.Name + "': " + Printable(text));
    words.erase(words.begin());
    command->second(*this, player, words);
}

}  // namespace TarnelServer
