/*
 * Turns one map source text into a ServerMap, encodes its tiles for the map message, and loads a
 * folder of such sources into the store. ParseMapSource reads the text line by line, switching on
 * the current section; legend entries and extra object or text lines are collected first and
 * applied only once the grid rows are known, after which CheckSections adds the checks that need
 * the finished grid. EncodeServerMap must follow a parse without errors: it fills Data, refuses
 * maps whose message would not fit one frame, and sets Checksum. LoadFolder runs both steps for
 * each file and adds only maps with no errors.
 */
#include "server/core/MapStore.h"

#include "library/Crc32.h"
#include "library/TBitStream.h"
#include "protocol/catalogue.h"
#include "protocol/framing.h"
#include "protocol/map_messages.h"
#include "server/core/MapSections.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace TarnelServer {

namespace {

// What a legend character stands for; an objects line also rebuilds one from an existing tile so
// that it can change that tile.
struct LegendEntry {
    uint16_t Ground = 0;
    bool Walkable = false;
    bool Overlay = false;
    bool Warp = false;
    std::vector<uint16_t> Objects;
    std::string Use;  ///< `locker`, `chest`: what using the tile opens
    // The number after `chest`; 0 for `locker`.
    uint32_t UseNumber = 0;
};

// Splits on any run of whitespace, so doubled spaces or tabs never produce empty words.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Accepts only a whole decimal number no greater than high: "12" with high 10 fails, "7a" fails
// because parsing stops before the end, and "-1" and "" fail too; out is left untouched on every
// failure.
bool Number(const std::string& text, uint32_t high, uint32_t& out) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > high) return false;
    out = value;
    return true;
}

// The parser keeps '#' in grid rows and as a legend character by not passing those parts through
// here.
std::string StripComment(const std::string& line) {
    size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

/// "ground N", "walk", "block", "overlay", "warp", "scenery N", "wall N" from words[first..].
bool ParseTileWords(const std::vector<std::string>& words, size_t first, LegendEntry& e,
                    std::string& error) {
    // Words apply in order, so a later word overrides an earlier one: "walk block" leaves the tile
    // blocked, and of two `chest` words the last number stays. Objects accumulate in the order
    // given.
    for (size_t i = first; i < words.size(); ++i) {
        const std::string& w = words[i];
        uint32_t n = 0;
        // On success the next word is consumed as the number by advancing i past it, so the loop
        // resumes after it.
        auto needNumber = [&](uint32_t high) {
            if (i + 1 >= words.size() || !Number(words[i + 1], high, n)) {
                error = "'" + w + "' needs a number from 0 to " + std::to_string(high);
                return false;
            }
            ++i;
            return true;
        };
        if (w == "ground") {
            if (!needNumber(MapFormat::kGroundCount - 1)) return false;
            e.Ground = static_cast<uint16_t>(n);
        } else if (w == "walk") {
            e.Walkable = true;
        } else if (w == "block") {
            e.Walkable = false;
        } else if (w == "overlay") {
            e.Overlay = true;
        } else if (w == "warp") {
            e.Warp = true;
        } else if (w == "scenery") {
            if (!needNumber(MapFormat::kSceneryCount - 1)) return false;
            e.Objects.push_back(SceneryValue(static_cast<uint16_t>(n)));
        } else if (w == "wall") {
            if (!needNumber(MapFormat::kWallPartCount - 1)) return false;
            e.Objects.push_back(WallPartValue(static_cast<uint16_t>(n)));
        } else if (w == "locker") {
            e.Use = w;
            e.UseNumber = 0;
        } else if (w == "chest") {
            if (!needNumber(65535)) return false;
            e.Use = w;
            e.UseNumber = n;
        } else {
            error = "unknown word '" + w + "'";
            return false;
        }
    }
    // Checked once after all words, so the limit also counts objects the entry started with when
    // an objects line adds more.
    if (e.Objects.size() > MapFormat::kMaxObjectsPerTile) {
        error = "more than 17 objects on one tile";
        return false;
    }
    return true;
}

}  // namespace

// Errors accumulate instead of stopping at the first one, so one run reports every bad line; tiles
// are built only when the line pass found none.
std::vector<std::string> ParseMapSource(const std::string& text, ServerMap& map) {
    std::vector<std::string> errors;
    std::map<char, LegendEntry> legend;
    std::vector<std::string> rows;
    // An objects or texts line is kept until the grid exists, because its position can only be
    // checked against the finished size.
    struct Extra {
        int Line;
        uint32_t X, Y;
        std::vector<std::string> Words;  ///< tile words, or the text for a board
        std::string Text;
        bool IsText;
    };
    std::vector<Extra> extras;
    bool haveNumber = false, haveStart = false;
    uint32_t startX = 0, startY = 0, startDirection = 3;
    std::string section;

    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        // Files are read in binary mode, so a CRLF ending leaves a '\r' that would otherwise join
        // the last word or widen a grid row.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        auto fail = [&](const std::string& what) {
            errors.push_back("line " + std::to_string(line) + ": " + what);
        };
        // A row is stored untrimmed, so its length is its width, and only a line that is exactly
        // "end" closes the grid.
        if (section == "grid") {
            // Grid rows are taken whole: '#' is a legend character there, not a comment.
            if (raw == "end")
                section.clear();
            else
                rows.push_back(raw);
            continue;
        }
        std::string content;
        // Board texts keep '#' and everything after it.
        if (section == "texts") {
            content = raw;
        } else if (section == "legend") {
            // The entry's character comes first and may be '#'; comments follow it.
            size_t first = raw.find_first_not_of(" \t");
            // For example "  # ground 3 walk # stone" becomes "  # ground 3 walk ", keeping '#' as
            // the entry's character.
            content = first == std::string::npos
                          ? std::string()
                          : raw.substr(0, first + 1) + StripComment(raw.substr(first + 1));
        } else {
            content = StripComment(raw);
        }
        auto words = Split(content);
        if (words.empty()) continue;
        // A lone "end" closes any section; with more words after it, the line is handled like any
        // other line of the section.
        if (words[0] == "end" && words.size() == 1) {
            if (section.empty()) fail("'end' outside a section");
            section.clear();
            continue;
        }
        if (section == "legend") {
            // A first word such as "ab" is refused.
            if (words[0].size() != 1) {
                fail("a legend entry starts with one character");
                continue;
            }
            LegendEntry e;
            std::string error;
            // Duplicates are checked only after the words parse, so a duplicate with bad words
            // reports the word error.
            if (!ParseTileWords(words, 1, e, error))
                fail(error);
            else if (legend.count(words[0][0]))
                fail("character '" + words[0] + "' defined twice");
            else
                legend[words[0][0]] = e;
            continue;
        }
        if (section == "objects" || section == "texts") {
            Extra extra{line, 0, 0, {}, {}, section == "texts"};
            // Needs x, y and at least one more word.
            if (words.size() < 3 || !Number(words[0], kMaxMapSide - 1, extra.X) ||
                !Number(words[1], kMaxMapSide - 1, extra.Y)) {
                fail("expected x y and then the " + std::string(extra.IsText ? "text" : "objects"));
                continue;
            }
            if (extra.IsText) {
                // The text is the rest of the line after x and y, spaces kept.
                size_t at = content.find(words[1], content.find(words[0]) + words[0].size());
                extra.Text = content.substr(at + words[1].size());
                extra.Text.erase(0, extra.Text.find_first_not_of(' '));
                // The limit counts bytes of the string.
                if (extra.Text.size() > MapFormat::kMaxTextLength) {
                    fail("a board text holds at most 255 characters");
                    continue;
                }
            } else {
                extra.Words.assign(words.begin() + 2, words.end());
            }
            extras.push_back(std::move(extra));
            continue;
        }
        // Spawn, warp and area lines go to MapSections, which writes into the map directly.
        if (IsSectionName(section)) {
            std::string error;
            if (!ParseSectionLine(section, content, words, map, error)) fail(error);
            continue;
        }
        // Top level.
        std::string error;
        // True means the line was a music or respawn line, which may still have set an error.
        if (ParseTopLevelLine(words, map, error)) {
            if (!error.empty()) fail(error);
        } else if (words[0] == "map" && words.size() == 2) {
            uint32_t n = 0;
            if (!Number(words[1], kMaxMapNumber, n)) fail("map numbers run from 0 to 1023");
            map.Number = static_cast<uint16_t>(n);
            haveNumber = true;
        } else if (words[0] == "name" && words.size() >= 2) {
            // Inner spacing is kept: "name  Old  Town  " gives "Old  Town".
            map.Name = content.substr(content.find(words[1]));
            map.Name.erase(map.Name.find_last_not_of(' ') + 1);
        } else if (words[0] == "start" && words.size() == 4) {
            // Number lets 0 through as a direction, so it is refused separately.
            if (!Number(words[1], kMaxMapSide - 1, startX) ||
                !Number(words[2], kMaxMapSide - 1, startY) ||
                !Number(words[3], 4, startDirection) || startDirection == 0)
                fail("start needs x, y and a direction from 1 to 4");
            haveStart = true;
        } else if (words.size() == 1 &&
                   (words[0] == "legend" || words[0] == "grid" || words[0] == "objects" ||
                    words[0] == "texts" || IsSectionName(words[0]))) {
            // A section opens with a line holding only its name.
            section = words[0];
        } else {
            fail("unknown line '" + words[0] + "'");
        }
    }
    if (!section.empty()) errors.push_back("section '" + section + "' has no 'end'");
    if (!haveNumber) errors.push_back("no 'map' line");
    if (!haveStart) errors.push_back("no 'start' line");
    if (rows.empty()) errors.push_back("no grid");
    // Stops before the grid is built, because the steps below index rows[0].
    if (!errors.empty()) return errors;

    // Every row must match the first row's length: rows of 5, 5 and 4 characters give one error,
    // for row 2.
    size_t width = rows[0].size();
    for (size_t y = 0; y < rows.size(); ++y)
        if (rows[y].size() != width)
            errors.push_back("grid row " + std::to_string(y) + " is " +
                             std::to_string(rows[y].size()) + " wide, the first " +
                             std::to_string(width));
    // Sizes count bytes, one character per tile.
    if (width == 0 || width > kMaxMapSide || rows.size() > kMaxMapSide)
        errors.push_back("a map is 1 to 1024 tiles wide and high");
    if (!errors.empty()) return errors;

    // Both sizes fit uint16_t because they were just limited to kMaxMapSide.
    map.Content.Resize(static_cast<uint16_t>(width), static_cast<uint16_t>(rows.size()));
    // Keyed by position, so a tile holds at most one use, and map.Uses comes out ordered by x,
    // then y.
    std::map<std::pair<uint16_t, uint16_t>, TileUseDef> uses;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < width; ++x) {
            auto it = legend.find(rows[y][x]);
            if (it == legend.end()) {
                // Unknown characters stop being reported once there are 20 errors, so one wrong
                // legend does not flood the output; other tiles are still filled.
                if (errors.size() >= 20) continue;
                errors.push_back("grid row " + std::to_string(y) + ": character '" +
                                 std::string(1, rows[y][x]) + "' is not in the legend");
                continue;
            }
            MapTileData& tile = map.Content.At(static_cast<int>(x), static_cast<int>(y));
            tile.Ground = it->second.Ground;
            tile.Walkable = it->second.Walkable;
            tile.Overlay = it->second.Overlay;
            tile.Warp = it->second.Warp;
            tile.Objects = it->second.Objects;
            if (!it->second.Use.empty())
                uses[{static_cast<uint16_t>(x), static_cast<uint16_t>(y)}] = {
                    static_cast<uint16_t>(x), static_cast<uint16_t>(y), it->second.Use,
                    it->second.UseNumber};
        }
    }
    // Extra lines apply in file order after the whole grid, so two lines on one tile both take
    // effect, the later one last.
    for (const auto& extra : extras) {
        std::string where = "line " + std::to_string(extra.Line) + ": ";
        if (!map.Content.IsInMap(static_cast<int>(extra.X), static_cast<int>(extra.Y))) {
            errors.push_back(where + "position outside the map");
            continue;
        }
        MapTileData& tile = map.Content.At(static_cast<int>(extra.X), static_cast<int>(extra.Y));
        if (extra.IsText) {
            tile.HasText = true;
            tile.Text = extra.Text;
            continue;
        }
        // Extra objects stand on the tile as it is; flags may be changed too.
        const std::pair<uint16_t, uint16_t> at{static_cast<uint16_t>(extra.X),
                                               static_cast<uint16_t>(extra.Y)};
        const auto use = uses.find(at);
        // The tile's current state, including a use from its legend, is the starting point, so an
        // objects line adds objects and changes only the flags or use it names.
        LegendEntry e{tile.Ground,
                      tile.Walkable,
                      tile.Overlay,
                      tile.Warp,
                      tile.Objects,
                      use == uses.end() ? std::string() : use->second.Word,
                      use == uses.end() ? 0 : use->second.Number};
        std::string error;
        if (!ParseTileWords(extra.Words, 0, e, error)) {
            errors.push_back(where + error);
            continue;
        }
        tile.Ground = e.Ground;
        tile.Walkable = e.Walkable;
        tile.Overlay = e.Overlay;
        tile.Warp = e.Warp;
        tile.Objects = e.Objects;
        // A use word on the line replaces the tile's earlier use; without one the legend's use
        // stays.
        if (!e.Use.empty()) uses[at] = {at.first, at.second, e.Use, e.UseNumber};
    }
    for (auto& [at, use] : uses) map.Uses.push_back(std::move(use));
    // The start can only be checked now that the grid exists; it must be inside the map and
    // walkable.
    if (!map.Content.IsInMap(static_cast<int>(startX), static_cast<int>(startY)) ||
        !map.Content.At(static_cast<int>(startX), static_cast<int>(startY)).Walkable)
        errors.push_back("the start position is not a walkable tile of the map");
    map.StartX = static_cast<uint16_t>(startX);
    map.StartY = static_cast<uint16_t>(startY);
    map.StartDirection = static_cast<uint8_t>(startDirection);
    // Runs even when tile or extra errors were found, so all are reported together.
    for (auto& e : CheckSections(map)) errors.push_back(std::move(e));
    return errors;
}

namespace {

// Builds the message 45 body as it would be sent, then reports whether the framing code accepts it
// as one server frame.
bool FitsOneFrame(const ServerMap& map) {
    Protocol::Server::MapData message;
    message.MapNumber = map.Number;
    message.Data = map.Data;
    TBitStream body(0, 4096, 4096);
    message.Write(body);
    const std::vector<uint8_t> bytes = body.ReadAll();
    std::vector<uint8_t> frame;
    return Protocol::AppendServerFrame(frame, Protocol::TypeByte(Protocol::ServerType::MapData),
                                       bytes.data(), bytes.size());
}

}  // namespace

bool EncodeServerMap(ServerMap& map, std::string& error) {
    // Reads Content and writes the compressed bytes into Data.
    MapEncodeResult result = EncodeMapData(map.Content, map.Data);
    if (!result.Ok()) {
        error = result.Summary();
        return false;
    }
    // Message 45 carries the whole map in one frame: a map that does not fit could never be
    // sent, and every client that needs it would be dropped.
    if (map.Data.size() >= Protocol::kMaxFrameLength || !FitsOneFrame(map)) {
        error = "the compressed map (" + std::to_string(map.Data.size()) +
                " bytes) does not fit the one frame of message 45 (" +
                std::to_string(Protocol::kMaxFrameLength) + " bytes)";
        return false;
    }
    // Set only after every check passes, over exactly the bytes that message 45 carries.
    map.Checksum = Crc32(map.Data.data(), map.Data.size());
    return true;
}

std::vector<std::string> TMapStore::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> errors;
    std::error_code ec;
    std::vector<fs::path> files;
    // With an error code the iterator does not throw; a folder that cannot be opened yields no
    // entries, and ec reports it below.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".map") files.push_back(entry.path());
    if (ec) {
        errors.push_back(folder + ": " + ec.message());
        return errors;
    }
    // Sorted paths make the load order the same on every start, and with it which of two files
    // with one map number is loaded.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ServerMap map;
        auto fileErrors = ParseMapSource(text.str(), map);
        std::string error;
        // Encoding runs only after a clean parse, and the duplicate check only after a clean
        // encode.
        if (fileErrors.empty() && !EncodeServerMap(map, error)) fileErrors.push_back(error);
        // The file loaded first keeps the number; the later one is reported and not loaded.
        if (fileErrors.empty() && Find(map.Number))
            fileErrors.push_back("map number " + std::to_string(map.Number) + " is used twice");
        for (const auto& e : fileErrors) errors.push_back(file.string() + ": " + e);
        if (fileErrors.empty()) Add(std::move(map));
    }
    return errors;
}

void TMapStore::Add(ServerMap map) { Maps[map.Number] = std::move(map); }

const ServerMap* TMapStore::Find(uint16_t number) const {
    auto it = Maps.find(number);
    return it == Maps.end() ? nullptr : &it->second;
}

const ServerMap* TMapStore::StartMap() const {
    // std::map is ordered by key, so the first entry is the lowest map number.
    return Maps.empty() ? nullptr : &Maps.begin()->second;
}

}  // namespace TarnelServer
