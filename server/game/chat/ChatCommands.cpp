// The chat's features beyond the relay: the flood limit, the greeting on entering, group and
// guild lines, the players' "#" commands and the staff's "$" commands and "@" announcements.
// Everything they answer goes to the system channel.

#include "server/game/chat/Chat.h"

#include "protocol/chat_messages.h"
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

// Allowed sends this once per burst, not once for each dropped text.
constexpr const char* kFloodLine = "You are sending messages too fast; some were not sent.";
constexpr const char* kUnknownCommandLine = "Unknown command.";
constexpr const char* kNoArenaRecordLine = "No arena record.";

// True only when the whole text parses as T. For example, "12x" stops early and fails, "70000" is
// out of range for a uint16_t, and "-3" is rejected for unsigned types.
template <typename T>
bool Number(const std::string& text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

/// "map x y" as numbers; false for anything else.
bool Place(const std::vector<std::string>& arguments, uint16_t& map, int& x, int& y) {
    return arguments.size() == 3 && Number(arguments[0], map) && Number(arguments[1], x) &&
           Number(arguments[2], y);
}

std::string At(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }

// The checks run in order: the map, the bounds, the same tile, a free tile. Each failure answers
// with one system line, while asking for the tile already stood on does nothing.
void MoveByStaff(TWorld& world, TPlayer& player, uint16_t mapNumber, int x, int y) {
    TMapWorld* map = world.MapWorld(mapNumber);
    if (!map) return world.SystemLine(player, "There is no map " + std::to_string(mapNumber) + ".");
    if (!map->Inside(x, y)) return world.SystemLine(player, At(x, y) + " is outside that map.");
    if (mapNumber == player.Character.Map && x == player.X && y == player.Y) return;
    if (!map->NearestFree(x, y, kStaffMoveSearch, world.Now()))
        return world.SystemLine(player, "No free walkable tile near " + At(x, y) + ".");
    // A move within the current map is a teleport; a move to another map goes through the map
    // change.
    if (mapNumber == player.Character.Map)
        world.Teleport(player, mapNumber, x, y, player.Direction);
    else
        world.BeginMapChange(player, mapNumber, x, y, player.Direction);
}

// Builds one line such as "Map 3 at 10, 4: ground 2, 0 objects, walkable, a door." and appends
// only the features the tile has.
std::string DescribeTile(TWorld& world, uint16_t mapNumber, int x, int y) {
    TMapWorld* map = world.MapWorld(mapNumber);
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

}  // namespace

// Staff skip the limit entirely and take nothing from it. Any accepted text clears Noticed, so the
// excess of the next burst is answered again. Within one burst, only the first rejected text gets
// kFloodLine.
bool TChat::Allowed(TWorld& world, TPlayer& player) {
    FloodState& flood = Flood[player];
    // Staff are not limited: an announcement or a series of commands may come in a burst.
    if (world.IsStaff(player) || flood.Texts.Take(world.Now())) {
        flood.Noticed = false;
        return true;
    }
    if (!flood.Noticed) world.SystemLine(player, kFloodLine);
    flood.Noticed = true;
    return false;
}

void TChat::Enter(TWorld&, TPlayer& player) {
    Send(player,
         S::ChannelChat{kGreetingChannel, kGreeter,
                        "Welcome, " + player.Character.Name + "! Type #usage for the commands."});
}

// Dropping the flood state means a player who comes back starts with a full allowance.
void TChat::Leave(TWorld&, TPlayer& player) { Flood.Erase(player); }

// Only whole texts match, so "#loc now" returns false and Chat sends it on as ordinary local
// speech.
bool TChat::PlayerCommand(TWorld& world, TPlayer& player, const std::string& text) {
    if (text == "#usage") {
        world.SystemLine(player,
                         "Chat: text speaks to those near you; ~text or %text to everyone.");
        world.SystemLine(player, "!Name text whispers; 'text to your group; &text to your guild.");
        world.SystemLine(player, "Commands: #usage, #loc (where you are), #arenarec, #ping.");
        // Only staff see the staff line, in keeping with Announce saying nothing about the
        // commands to players.
        if (world.IsStaff(player))
            world.SystemLine(
                player, "Staff: $w map x y, $s map x y, $music kind number, $sound number, @text.");
        return true;
    }
    if (text == "#loc") {
        const TMapWorld& map = world.MapOf(player);
        // An unnamed map shows only its number.
        const std::string name = map.Map().Name.empty() ? "" : " (" + map.Map().Name + ")";
        world.SystemLine(player, "Map " + std::to_string(map.Number()) + name + ", position " +
                                     At(player.X, player.Y) + ".");
        return true;
    }
    if (text == "#arenarec") {
        world.SystemLine(player, kNoArenaRecordLine);
        return true;
    }
    return false;
}

void TChat::Announce(TWorld& world, TPlayer& player, const std::string& text) {
    // Players learn nothing of the staff's commands, not even that they exist.
    if (!world.IsStaff(player)) return world.SystemLine(player, kUnknownCommandLine);
    if (text.empty()) return;
    // The log records the printable form of the text. The announcement itself goes to every
    // player, the speaker included.
    LogLine("staff '" + player.Character.Name + "' announces: " + Printable(text));
    for (TPlayer* other : world.Everyone())
        Send(*other, S::ChannelChat{kAnnouncementChannel, player.Character.Name, text});
}

void TChat::Start(TWorld& world) {
    // Both commands take exactly three numeric arguments, a map and two coordinates; anything else
    // answers with the usage line.
    world.AddStaffCommand("w",
                          [](TWorld& world, TPlayer& player, const std::vector<std::string>& a) {
                              uint16_t map = 0;
                              int x = 0, y = 0;
                              if (!Place(a, map, x, y))
                                  return world.SystemLine(player, "Use: $w map x y");
                              MoveByStaff(world, player, map, x, y);
                          });
    world.AddStaffCommand("s",
                          [](TWorld& world, TPlayer& player, const std::vector<std::string>& a) {
                              uint16_t map = 0;
                              int x = 0, y = 0;
                              if (!Place(a, map, x, y))
                                  return world.SystemLine(player, "Use: $s map x y");
                              world.SystemLine(player, DescribeTile(world, map, x, y));
                          });
}

}  // namespace TarnelServer
