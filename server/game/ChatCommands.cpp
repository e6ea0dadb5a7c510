// The chat's features beyond the relay: the flood limit, the greeting on entering, group and
// guild lines, the players' "#" commands and the staff's "$" commands and "@" announcements.
// Everything they answer goes to the system channel.

#include "server/game/World.h"

#include "server/core/Log.h"

#include <charconv>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr uint8_t kAnnouncementChannel = 4;
constexpr uint8_t kGreetingChannel = 6;
/// The speaker of the greeting (a valid name: the Name encoding holds letters only).
constexpr const char* kGreeter = "Tarnel";
/// How far "$w" looks for a free walkable tile around the one asked for.
constexpr int kStaffMoveSearch = 5;

constexpr const char* kFloodLine = "You are sending messages too fast; some were not sent.";
constexpr const char* kNoGroupLine = "You are not in a group.";
constexpr const char* kNoGuildLine = "You are not in a guild.";
constexpr const char* kUnknownCommandLine = "Unknown command.";
constexpr const char* kNoArenaRecordLine = "No arena record.";

// Succeeds only when from_chars consumes the whole text. Empty text, "12x", a leading '+', a '-'
// for an unsigned type and "70000" for uint16_t all fail.
template <typename T>
bool Number(const std::string& text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

/// "map x y" as numbers; false for anything else.
bool Place(const std::vector<std::string>& arguments, uint16_t& map, int& x, int& y) {
    // Exactly three arguments are required, so "$w 3 10" or an extra word gets the usage line.
    return arguments.size() == 3 && Number(arguments[0], map) && Number(arguments[1], x) &&
           Number(arguments[2], y);
}

// Formats a position as "x, y", for example "10, 12".
std::string At(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }

}  // namespace

// The pointers refer to the objects owned by Players and stay valid only while those entries
// remain there.
std::vector<const TPlayer*> TWorld::PlayersInGame() const {
    std::vector<const TPlayer*> players;
    players.reserve(Players.size());
    for (const auto& [id, player] : Players) players.push_back(player.get());
    return players;
}

// The staff test comes first, so staff never use up a token from ChatTexts.
bool TWorld::ChatAllowed(TPlayer& player) {
    // Staff are not limited: an announcement or a series of commands may come in a burst.
    if (IsStaff(player) || player.ChatTexts.Take(NowMs)) {
        // A text that gets through re-arms the notice, so the next burst that is cut off is told
        // once again.
        player.ChatFloodNoticed = false;
        return true;
    }
    // Only the first refused text of a run gets the flood line; later refusals in the same run are
    // silent.
    if (!player.ChatFloodNoticed) SystemLine(player, kFloodLine);
    player.ChatFloodNoticed = true;
    return false;
}

void TWorld::Greet(TPlayer& player) {
    Send(player,
         S::ChannelChat{kGreetingChannel, kGreeter,
                        "Welcome, " + player.Character.Name + "! Type #usage for the commands."});
}

// Parties and guilds do not exist yet: nobody is in either.
void TWorld::GroupChat(TPlayer& player, const std::string&) { SystemLine(player, kNoGroupLine); }
void TWorld::GuildChat(TPlayer& player, const std::string&) { SystemLine(player, kNoGuildLine); }

// Returns true when the text was a command, which keeps Chat from also saying it aloud. Matches
// are exact, so "#loc " with a trailing space is spoken as ordinary speech.
bool TWorld::PlayerCommand(TPlayer& player, const std::string& text) {
    if (text == "#usage") {
        SystemLine(player, "Chat: text speaks to those near you; ~text or %text to everyone.");
        SystemLine(player, "!Name text whispers; 'text to your group; &text to your guild.");
        SystemLine(player, "Commands: #usage, #loc (where you are), #arenarec, #ping.");
        if (IsStaff(player))
            SystemLine(player,
                       "Staff: $w map x y, $s map x y, $music kind number, $sound number, @text.");
        return true;
    }
    if (text == "#loc") {
        const TMapWorld& map = MapOf(player);
        // The parenthesised name appears only when the map has one, giving "Map 3, position 10,
        // 12." for an unnamed map.
        const std::string name = map.Map().Name.empty() ? "" : " (" + map.Map().Name + ")";
        SystemLine(player, "Map " + std::to_string(map.Number()) + name + ", position " +
                               At(player.X, player.Y) + ".");
        return true;
    }
    if (text == "#arenarec") {
        SystemLine(player, kNoArenaRecordLine);
        return true;
    }
    return false;
}

void TWorld::Announce(TPlayer& player, const std::string& text) {
    // Players learn nothing of the staff's commands, not even that they exist.
    if (!IsStaff(player)) return SystemLine(player, kUnknownCommandLine);
    if (text.empty()) return;
    // The raw text is passed through Printable before it reaches the log.
    LogLine("staff '" + player.Character.Name + "' announces: " + Printable(text));
    // Unlike Shout, the announcement also goes back to its sender.
    for (auto& [id, other] : Players)
        Send(*other, S::ChannelChat{kAnnouncementChannel, player.Character.Name, text});
}

// Registers "$w" to move the staff member and "$s" to describe a tile. Arguments that are not "map
// x y" get that command's usage line.
void TWorld::AddChatStaffCommands() {
    AddStaffCommand("w", [](TWorld& world, TPlayer& player, const std::vector<std::string>& a) {
        uint16_t map = 0;
        int x = 0, y = 0;
        if (!Place(a, map, x, y)) return world.SystemLine(player, "Use: $w map x y");
        world.MoveByStaff(player, map, x, y);
    });
    AddStaffCommand("s", [](TWorld& world, TPlayer& player, const std::vector<std::string>& a) {
        uint16_t map = 0;
        int x = 0, y = 0;
        if (!Place(a, map, x, y)) return world.SystemLine(player, "Use: $s map x y");
        world.SystemLine(player, world.DescribeTile(map, x, y));
    });
}

// Checks run in order: the map exists, the tile is inside it, the player is not already there, and
// NearestFree within kStaffMoveSearch succeeds. Each failure except the same-tile case is answered
// with a system line.
void TWorld::MoveByStaff(TPlayer& player, uint16_t mapNumber, int x, int y) {
    TMapWorld* map = MapWorld(mapNumber);
    if (!map) return SystemLine(player, "There is no map " + std::to_string(mapNumber) + ".");
    if (!map->Inside(x, y)) return SystemLine(player, At(x, y) + " is outside that map.");
    if (mapNumber == player.Character.Map && x == player.X && y == player.Y) return;
    if (!map->NearestFree(x, y, kStaffMoveSearch, NowMs))
        return SystemLine(player, "No free walkable tile near " + At(x, y) + ".");
    // On the same map the player is teleported; otherwise a map change begins. The facing
    // direction is kept either way.
    if (mapNumber == player.Character.Map)
        Teleport(player, mapNumber, x, y, player.Direction);
    else
        BeginMapChange(player, mapNumber, x, y, player.Direction);
}

// Builds text such as "Map 2 at 5, 6: ground 14, 0 objects, walkable, a door." Door, warp, board
// and item parts are added only when present.
std::string TWorld::DescribeTile(uint16_t mapNumber, int x, int y) {
    TMapWorld* map = MapWorld(mapNumber);
    if (!map) return "There is no map " + std::to_string(mapNumber) + ".";
    if (!map->Inside(x, y)) return At(x, y) + " is outside that map.";
    const MapTileData& tile = map->Map().Content.At(x, y);
    std::string text = "Map " + std::to_string(mapNumber) + " at " + At(x, y) + ": ground " +
                       std::to_string(tile.Ground) + ", " + std::to_string(tile.Objects.size()) +
                       " objects, " + (tile.Walkable ? "walkable" : "blocked");
    if (map->HasDoor(x, y)) text += ", a door";
    if (const WarpDef* warp = map->Map().WarpAt(x, y))
        text +=
            ", a warp to map " + std::to_string(warp->ToMap) + " at " + At(warp->ToX, warp->ToY);
    if (tile.HasText) text += ", a board";
    if (map->ItemsOn(x, y) > 0) text += ", " + std::to_string(map->ItemsOn(x, y)) + " items";
    return text + ".";
}

}  // namespace TarnelServer
