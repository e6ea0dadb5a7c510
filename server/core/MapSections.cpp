/*
 * Parses the lines of a map file's spawns, warps, areas and boards sections and its top-level
 * music and respawn lines into a ServerMap, then checks the entries against the map's tiles and,
 * across all loaded maps, that warps and respawns lead to walkable tiles. Each parser gets the
 * split words, for numbers checked against ranges, and the raw line, from which names that may
 * hold blanks are cut by offset with AfterWord. Parsers fail by returning false with a message in
 * error; CheckSections and CheckMapLinks gather every problem instead of stopping at the first.
 */
#include "server/core/MapSections.h"

#include "server/core/Characters.h"

#include <charconv>

namespace TarnelServer {

namespace {

// Only the whole text as a decimal in [low, high] passes: from_chars refuses a sign, blanks and
// values beyond uint32, and the end check refuses trailing characters such as "12x".
bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t& out) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// A missing word fails like a bad one, so a short line fails at its first absent field; the cast
// to T comes after the range check, so each range must fit its T.
template <typename T>
bool Field(const std::vector<std::string>& words, size_t index, uint32_t low, uint32_t high,
           T& out) {
    uint32_t value = 0;
    if (index >= words.size() || !Number(words[index], low, high, value)) return false;
    out = static_cast<T>(value);
    return true;
}

// Coordinates run from 0 to one below the largest map side.
constexpr uint32_t kMaxCoordinate = kMaxMapSide - 1;
/// An NPC's name travels with a 5-bit length (message 14).
constexpr size_t kMaxNPCName = 31;
/// Area names travel with a 7-bit length (message 111).
constexpr size_t kMaxAreaName = 127;

/// A role word in lower-case letters, with an optional number after it.
bool ParseSpawnRole(const std::string& content, size_t& at, SpawnDef& spawn, std::string& error) {
    // at points at a non-blank, so the role word runs from there to the next blank or the line's
    // end and is never empty.
    size_t end = content.find_first_of(" \t", at);
    if (end == std::string::npos) end = content.size();
    spawn.Role = content.substr(at, end - at);
    if (spawn.Role.size() > 16 ||
        spawn.Role.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
        error = "a spawn ends with its six numbers, a role word (a-z) [number] and name \"...\"";
        return false;
    }
    at = content.find_first_not_of(" \t", end);
    // No further word, or one not starting with a digit, leaves RoleNumber as it was and at on
    // that word or npos.
    if (at == std::string::npos || content[at] < '0' || content[at] > '9') return true;
    end = content.find_first_of(" \t", at);
    if (end == std::string::npos) end = content.size();
    const std::string number = content.substr(at, end - at);
    // Five digits at most keeps stoul within its range; the check after it still refuses 65536 to
    // 99999.
    if (number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) {
        error = "a spawn's role number is 0..65535";
        return false;
    }
    spawn.RoleNumber = static_cast<uint32_t>(std::stoul(number));
    if (spawn.RoleNumber > 65535) {
        error = "a spawn's role number is 0..65535";
        return false;
    }
    // npos when the number ended the line, which the caller takes as no name.
    at = content.find_first_not_of(" \t", end);
    return true;
}

/// `role [number]` and `name "text"` after a spawn's numbers.
bool ParseSpawnWords(const std::string& content, size_t from, SpawnDef& spawn, std::string& error) {
    // Nothing after the six numbers is allowed: the spawn keeps its default role and name.
    size_t at = content.find_first_not_of(" \t", from);
    if (at == std::string::npos) return true;
    // A word beginning with the four letters "name" starts the name; any other word must be a role
    // first.
    if (content.compare(at, 4, "name") != 0) {
        if (!ParseSpawnRole(content, at, spawn, error)) return false;
        if (at == std::string::npos) return true;
    }
    if (content.compare(at, 4, "name") != 0) {
        error = "a spawn ends with its six numbers, a role word (a-z) [number] and name \"...\"";
        return false;
    }
    // The name lies between the first two double quotes after "name"; only blanks may precede the
    // opening quote or follow the closing one, so a third quote fails the line.
    size_t open = content.find('"', at + 4), close = std::string::npos;
    if (open != std::string::npos) close = content.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos ||
        content.find_first_not_of(" \t", at + 4) != open ||
        content.find_first_not_of(" \t", close + 1) != std::string::npos) {
        error = "a spawn's name is written name \"...\" at the end of the line";
        return false;
    }
    spawn.Name = content.substr(open + 1, close - open - 1);
    // A name holds no quote and has 1 to 31 characters, the most a 5-bit length carries.
    if (spawn.Name.empty() || spawn.Name.size() > kMaxNPCName) {
        error = "a creature's name has 1 to 31 characters";
        return false;
    }
    return true;
}

/// The offset in content just after the n-th word (words separated by blanks).
size_t AfterWord(const std::string& content, size_t n) {
    // Each round skips the blanks before a word, then the word: for "1 2 3" and n 1 it returns 3,
    // the blank after "2"; when the n-th word ends the line, or there are fewer words, it returns
    // the line's length.
    size_t at = 0;
    for (size_t i = 0; i <= n; ++i) {
        at = content.find_first_not_of(" \t", at);
        at = content.find_first_of(" \t", at);
        if (at == std::string::npos) return content.size();
    }
    return at;
}

bool ParseSpawn(const std::string& content, const std::vector<std::string>& w, ServerMap& map,
                std::string& error) {
    SpawnDef s;
    // kind, x, y, radius, count and respawn seconds must be the first six words; whatever follows
    // is parsed from the raw line, not from w.
    if (!Field(w, 0, 0, 255, s.Kind) || !Field(w, 1, 0, kMaxCoordinate, s.X) ||
        !Field(w, 2, 0, kMaxCoordinate, s.Y) || !Field(w, 3, 0, 50, s.Radius) ||
        !Field(w, 4, 1, 1023, s.Count) || !Field(w, 5, 1, 86400, s.RespawnSeconds)) {
        error = "a spawn is: kind x y radius (0-50) count (1-1023) respawn seconds (1-86400)";
        return false;
    }
    // AfterWord(content, 5) is the offset just past the sixth word, where the role and name begin.
    if (!ParseSpawnWords(content, AfterWord(content, 5), s, error)) return false;
    map.Spawns.push_back(std::move(s));
    return true;
}

bool ParseWarp(const std::vector<std::string>& w, ServerMap& map, std::string& error) {
    WarpDef d;
    // A warp has exactly seven words, none of them optional.
    if (w.size() != 7 || !Field(w, 0, 0, kMaxCoordinate, d.X) ||
        !Field(w, 1, 0, kMaxCoordinate, d.Y) || !Field(w, 2, 0, kMaxMapNumber, d.ToMap) ||
        !Field(w, 3, 0, kMaxCoordinate, d.ToX) || !Field(w, 4, 0, kMaxCoordinate, d.ToY) ||
        !Field(w, 5, 1, 4, d.Direction) || !Field(w, 6, 0, 255, d.Level)) {
        error = "a warp is: x y map x y direction (1-4) level (0-255)";
        return false;
    }
    // WarpAt searches the warps parsed so far, so on a repeated tile the first warp stands and the
    // later one fails.
    if (map.WarpAt(d.X, d.Y)) {
        error = "two warps on one tile";
        return false;
    }
    map.Warps.push_back(d);
    return true;
}

bool ParseArea(const std::string& content, const std::vector<std::string>& w, ServerMap& map,
               std::string& error) {
    AreaDef a;
    // Right is bounded below by Left and Bottom by Top, both read just before, so an inverted area
    // such as left 10 right 5 fails.
    if (w.size() < 6 || !Field(w, 0, 0, kMaxCoordinate, a.Left) ||
        !Field(w, 1, 0, kMaxCoordinate, a.Top) || !Field(w, 2, a.Left, kMaxCoordinate, a.Right) ||
        !Field(w, 3, a.Top, kMaxCoordinate, a.Bottom) || !Field(w, 4, 0, 1, a.Prefix)) {
        error = "an area is: left top right bottom prefix (0 or 1) [music kind number] name";
        return false;
    }
    size_t nameWord = 5;
    // An optional "music kind number" between prefix and name moves the name from word 5 to word
    // 8.
    if (w[5] == "music") {
        MapMusic music;
        if (!Field(w, 6, 0, 255, music.Kind) || !Field(w, 7, 0, 255, music.Number)) {
            error = "an area's music is: music kind number (0-255 each)";
            return false;
        }
        a.Music = music;
        nameWord = 8;
    }
    // With music, the line needs at least nine words so that a name remains.
    if (nameWord >= w.size()) {
        error = "an area needs a name";
        return false;
    }
    // The name is the raw text from its first word to the line's end, keeping inner blanks;
    // trailing blanks are erased next.
    size_t from = content.find_first_not_of(" \t", AfterWord(content, nameWord - 1));
    a.Name = content.substr(from);
    // A name word exists, so find_last_not_of finds a character and at least one is kept.
    a.Name.erase(a.Name.find_last_not_of(" \t") + 1);
    if (a.Name.size() > kMaxAreaName) {
        error = "an area name has at most 127 characters";
        return false;
    }
    map.Areas.push_back(std::move(a));
    return true;
}

/// The board's name travels with an 8-bit length (message 69).
constexpr size_t kMaxBoardName = 255;

bool ParseBoard(const std::string& content, const std::vector<std::string>& w, ServerMap& map,
                std::string& error) {
    BoardDef b;
    // At least four words guarantee a name word, so the find below does not return npos.
    if (w.size() < 4 || !Field(w, 0, 0, kMaxCoordinate, b.X) ||
        !Field(w, 1, 0, kMaxCoordinate, b.Y) || !Field(w, 2, 0, 65535, b.Id)) {
        error = "a board is: x y board (0-65535) name";
        return false;
    }
    // The name runs from word 3 to the line's end, trailing blanks trimmed.
    b.Name = content.substr(content.find_first_not_of(" \t", AfterWord(content, 2)));
    b.Name.erase(b.Name.find_last_not_of(" \t") + 1);
    if (b.Name.size() > kMaxBoardName) {
        error = "a board name has at most 255 characters";
        return false;
    }
    // Using the tile opens the board, as a locker tile opens the locker.
    map.Uses.push_back({b.X, b.Y, "board", b.Id});
    map.Boards.push_back(std::move(b));
    return true;
}

}  // namespace

bool IsSectionName(const std::string& word) {
    return word == "spawns" || word == "warps" || word == "areas" || word == "boards";
}

bool ParseSectionLine(const std::string& section, const std::string& content,
                      const std::vector<std::string>& words, ServerMap& map, std::string& error) {
    if (section == "spawns") return ParseSpawn(content, words, map, error);
    if (section == "warps") return ParseWarp(words, map, error);
    if (section == "boards") return ParseBoard(content, words, map, error);
    // Any section other than spawns, warps and boards is parsed as an area, so a caller passes
    // only names IsSectionName accepts.
    return ParseArea(content, words, map, error);
}

// w must hold at least one word. A music or respawn line returns true even when malformed, with
// the message in error; false means the line is neither.
bool ParseTopLevelLine(const std::vector<std::string>& w, ServerMap& map, std::string& error) {
    if (w[0] == "music") {
        MapMusic music;
        if (w.size() != 3 || !Field(w, 1, 0, 255, music.Kind) || !Field(w, 2, 0, 255, music.Number))
            error = "music is: music kind number (0-255 each)";
        else
            map.Music = music;
        return true;
    }
    if (w[0] == "respawn") {
        RespawnPoint r;
        if (w.size() != 5 || !Field(w, 1, 0, kMaxMapNumber, r.Map) ||
            !Field(w, 2, 0, kMaxCoordinate, r.X) || !Field(w, 3, 0, kMaxCoordinate, r.Y) ||
            !Field(w, 4, 1, 4, r.Direction))
            error = "respawn is: respawn map x y direction (1-4)";
        else
            map.Respawn = r;
        return true;
    }
    return false;
}

std::vector<std::string> CheckSections(const ServerMap& map) {
    std::vector<std::string> errors;
    const MapDataContent& c = map.Content;
    uint32_t instances = 0;
    for (const SpawnDef& s : map.Spawns) {
        std::string where = "spawn of kind " + std::to_string(s.Kind) + " at " +
                            std::to_string(s.X) + "," + std::to_string(s.Y) + ": ";
        if (!c.IsInMap(s.X, s.Y) || !c.At(s.X, s.Y).Walkable || c.At(s.X, s.Y).Warp)
            errors.push_back(where + "not a walkable tile of the map without a warp");
        // The counts of all spawns add up here; a total equal to 1 << kNPCIdBits is already
        // refused, since the highest id is one below it.
        instances += s.Count;
    }
    // Instance ids run from 1 and must fit the width the client was told (0 is no NPC).
    if (instances >= (1u << kNPCIdBits))
        errors.push_back("the spawns hold " + std::to_string(instances) +
                         " creatures; a map holds at most " +
                         std::to_string((1u << kNPCIdBits) - 1));
    // A warp entry needs its tile inside the map and marked as a warp in the tile data.
    for (const WarpDef& w : map.Warps)
        if (!c.IsInMap(w.X, w.Y) || !c.At(w.X, w.Y).Warp)
            errors.push_back("warp at " + std::to_string(w.X) + "," + std::to_string(w.Y) +
                             ": not a tile of the map with the warp word");
    // A used tile asks the server like a warp does, and opens something instead of leading away.
    for (const TileUseDef& u : map.Uses) {
        const std::string where =
            "'" + u.Word + "' at " + std::to_string(u.X) + "," + std::to_string(u.Y) + ": ";
        // A used tile needs the warp mark, no warp entry of its own and no text.
        if (!c.At(u.X, u.Y).Warp)
            errors.push_back(where + "needs the warp word on its tile");
        else if (map.WarpAt(u.X, u.Y) || c.At(u.X, u.Y).HasText)
            errors.push_back(where + "the tile is already a warp or a board");
    }
    // Each pair is compared once; the later entry is the one reported. Boards add their tile uses
    // while parsing, so two boards on one tile are caught here.
    for (size_t i = 0; i < map.Uses.size(); ++i)
        for (size_t j = i + 1; j < map.Uses.size(); ++j)
            if (map.Uses[i].X == map.Uses[j].X && map.Uses[i].Y == map.Uses[j].Y)
                errors.push_back("'" + map.Uses[j].Word + "' at " + std::to_string(map.Uses[j].X) +
                                 "," + std::to_string(map.Uses[j].Y) + ": the tile is already '" +
                                 map.Uses[i].Word + "'");
    // BoardNamed returns the first board with that id, never null here since b has it, so each
    // later board sharing the id must carry the same name.
    for (const BoardDef& b : map.Boards)
        if (const BoardDef* other = map.BoardNamed(b.Id); other->Name != b.Name)
            errors.push_back("board " + std::to_string(b.Id) + " has two names: '" + other->Name +
                             "' and '" + b.Name + "'");
    // Left and Top are already at most Right and Bottom, so a bottom-right corner inside the map
    // keeps the whole area inside.
    for (const AreaDef& a : map.Areas)
        if (!c.IsInMap(a.Right, a.Bottom))
            errors.push_back("area '" + a.Name + "' reaches outside the map");
    return errors;
}

// Linear search; the first matching warp is returned.
const WarpDef* ServerMap::WarpAt(int x, int y) const {
    for (const WarpDef& w : Warps)
        if (w.X == x && w.Y == y) return &w;
    return nullptr;
}

const TileUseDef* ServerMap::UseAt(int x, int y) const {
    for (const TileUseDef& u : Uses)
        if (u.X == x && u.Y == y) return &u;
    return nullptr;
}

const BoardDef* ServerMap::BoardNamed(uint16_t id) const {
    for (const BoardDef& b : Boards)
        if (b.Id == id) return &b;
    return nullptr;
}

const AreaDef* ServerMap::AreaAt(int x, int y) const {
    // Areas may overlap; the one listed first wins.
    for (const AreaDef& a : Areas)
        if (a.Contains(x, y)) return &a;
    return nullptr;
}

std::optional<MapMusic> ServerMap::MusicAt(int x, int y) const {
    const AreaDef* area = AreaAt(x, y);
    // An area's own music overrides the map's; with no area or an area without music, the map-wide
    // music applies, which may itself be empty.
    return area && area->Music ? area->Music : Music;
}

RespawnPoint ServerMap::RespawnFor() const {
    // Without a respawn line, the respawn point is this map's start position.
    return Respawn.value_or(RespawnPoint{Number, StartX, StartY, StartDirection});
}

std::vector<std::string> CheckMapLinks(const TMapStore& maps) {
    std::vector<std::string> errors;
    // A link fails when its target map is not loaded or its tile there is not walkable; each
    // failure is added to errors.
    auto check = [&](const std::string& what, uint16_t to, int x, int y) {
        const ServerMap* target = maps.Find(to);
        if (!target)
            errors.push_back(what + " leads to map " + std::to_string(to) +
                             ", which is not loaded");
        else if (!target->IsWalkable(x, y))
            errors.push_back(what + " leads to " + std::to_string(x) + "," + std::to_string(y) +
                             " of map " + std::to_string(to) + ", which is not walkable");
    };
    for (const auto& [number, map] : maps.All()) {
        std::string name = "map " + std::to_string(number) + ": ";
        for (const WarpDef& w : map.Warps)
            check(name + "warp at " + std::to_string(w.X) + "," + std::to_string(w.Y), w.ToMap,
                  w.ToX, w.ToY);
        // RespawnFor supplies the start position when no respawn line was given, so that default
        // is checked too.
        RespawnPoint r = map.RespawnFor();
        check(name + "respawn", r.Map, r.X, r.Y);
    }
    return errors;
}

}  // namespace TarnelServer
