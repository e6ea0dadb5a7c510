#pragma once
// The news lines the game screen shows on entering: "news.txt" in the data folder, read at each
// entering so an operator's edit shows at the next login.

#include "protocol/enter_game.h"

#include <string>
#include <vector>

namespace TarnelServer {

using NewsLines = std::vector<Protocol::Server::EnterGame::NewsLine>;

/// The name of the news file in the data folder.
inline constexpr const char* kNewsFile = "news.txt";

/// One news line per text line; "*" in front marks a highlighted line; blank lines are skipped,
/// control characters become spaces and a line keeps at most 127 characters. A missing file is
/// written with the default news first so the operator finds one to edit; without a data folder
/// (or when the file cannot be written) the default news is returned.
NewsLines LoadNews(const std::string& dataFolder);

/// The news a new server starts with.
const char* DefaultNewsText();

}  // namespace TarnelServer
