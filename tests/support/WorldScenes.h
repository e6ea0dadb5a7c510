#pragma once
// World scenes for tests and benchmarks, written as data: a fixture map (a street with a road, a
// pond of animated water, a house with walls on both sides, a torch, an open door and a roof) and
// the objects and happenings on it as the server's world messages carry them, so a test can
// build them with the world's operations or replay them through a scripted server.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "mapdata/MapData.h"
#include "protocol/world_messages.h"

namespace worldscene {

/// The street is kStreetSize tiles square; the player stands at (kCentre, kCentre).
inline constexpr int kStreetSize = 28;
inline constexpr int kCentre = 14;
inline constexpr uint16_t kStreetMapNumber = 7;

/// Ground numbers by material (see assets::GroundTileInfo).
inline constexpr uint16_t kGrass = 0, kStone = 220, kPaving = 280, kWater = 340, kFloor = 600;

/// Tile (kCentre + dx, kCentre + dy): the street is laid out around the player.
inline MapDataContent StreetMap() {
    MapDataContent map;
    map.Resize(kStreetSize, kStreetSize);
    for (int y = 0; y < kStreetSize; ++y)
        for (int x = 0; x < kStreetSize; ++x) {
            MapTileData& t = map.At(x, y);
            const int dx = x - kCentre, dy = y - kCentre;
            t.Ground = static_cast<uint16_t>(kGrass + (x * 7 + y * 3) % 20);
            if (dx == 0 || dx == 1) t.Ground = static_cast<uint16_t>(kPaving + (x + 2 * y) % 6);
            if (dx >= 2 && dx <= 4 && dy >= -5 && dy <= -3) {
                t.Ground = static_cast<uint16_t>(kWater + (x + y) % 3);
                t.Walkable = false;
            }
            // The house: a wooden floor behind its front walls, and at the back a stone roof drawn
            // again over whoever stands in front of it (not over the walls: the roof is not on
            // the tiles right behind them).
            if (dx >= -6 && dx <= -3 && dy >= -2 && dy <= 1) t.Ground = static_cast<uint16_t>(kFloor + (x + y) % 4);
            if (dx >= -6 && dx <= -5 && dy >= -2 && dy <= -1) {
                t.Ground = static_cast<uint16_t>(kStone + (x + y) % 4);
                t.Overlay = true;
            }
        }
    auto add = [&map](int dx, int dy, uint16_t value) { map.At(kCentre + dx, kCentre + dy).Objects.push_back(value); };
    // Front walls: side 0 (even numbers) along the house's +x face, side 1 (odd) along its +y face.
    for (int dy = -2; dy <= 1; ++dy) add(-3, dy, WallPartValue(dy == -1 ? 534 : 190));  // 534: a torch
    for (int dx = -6; dx <= -3; ++dx) add(dx, 1, WallPartValue(dx == -5 ? 333 : dx == -4 ? 193 : 191));
    map.At(kCentre - 3, kCentre - 2).Text = "The house";
    map.At(kCentre - 3, kCentre - 2).HasText = true;
    // Trees, a bush, a rock, a fence, a lamp and a sign; 561 and 460 are drawn again over
    // everything.
    const std::pair<std::pair<int, int>, uint16_t> scenery[] = {
        {{5, 2}, 0},    {{6, -1}, 11}, {{-2, 6}, 22}, {{3, 5}, 3},   {{4, 3}, 4},    {{-1, -4}, 15},
        {{-1, -5}, 15}, {{2, -1}, 16}, {{-1, 2}, 6},  {{2, 7}, 561}, {{-7, 4}, 460}, {{7, 7}, 1},
    };
    for (const auto& [at, s] : scenery) add(at.first, at.second, SceneryValue(s));
    return map;
}

inline std::vector<uint8_t> StreetMapBytes() {
    std::vector<uint8_t> data;
    EncodeMapData(StreetMap(), data);
    return data;
}

/// Something that happens in a scene: an object enters view, speaks, is hit, casts, emotes; a
/// door opens; or some world updates pass.
struct TUpdates {
    int Count = 1;
};
using TSceneStep =
    std::variant<Protocol::Server::ObjectEntersView, Protocol::Server::ObjectSpeaks, Protocol::Server::HitPointsChanged,
                 Protocol::Server::SpellEffect, Protocol::Server::Emote, Protocol::Server::DoorsOpen, TUpdates>;

inline Protocol::Server::ObjectEntersView NPCAt(int kind, int dx, int dy, int direction, const char* name = nullptr) {
    Protocol::Server::EnteringNPC npc;
    npc.Kind = static_cast<uint8_t>(kind);
    if (name) npc.Name = name;
    npc.X = static_cast<uint16_t>(kCentre + dx);
    npc.Y = static_cast<uint16_t>(kCentre + dy);
    npc.Direction = static_cast<uint8_t>(direction);
    return {npc};
}

/// A player character; worn holds the ordinals of the five classes (armour of the gender's class).
inline Protocol::Server::ObjectEntersView CharacterAt(const char* name, const char* tag, bool female, int dx, int dy,
                                                      int direction, Protocol::Worn5 worn, int npcForm = -1) {
    Protocol::Server::EnteringCharacter pc;
    pc.Name = name;
    if (tag) pc.Tag = tag;
    pc.Look.Female = female;
    pc.Look.Skin = static_cast<int8_t>((dx + dy + 6) % 6);
    pc.Look.HairStyle = static_cast<int8_t>((dx * 3 + dy + 40) % 20);
    pc.Look.HairColour = static_cast<int8_t>((dx + 2 * dy + 30) % 10);
    pc.Worn = worn;
    pc.X = static_cast<uint16_t>(kCentre + dx);
    pc.Y = static_cast<uint16_t>(kCentre + dy);
    pc.Direction = static_cast<uint8_t>(direction);
    pc.NPCForm = static_cast<int16_t>(npcForm);
    return {pc};
}

inline Protocol::Server::ObjectEntersView ItemAt(int item, uint32_t amount, int dx, int dy) {
    return {Protocol::Server::EnteringItem{static_cast<uint16_t>(item), amount, static_cast<uint16_t>(kCentre + dx),
                                           static_cast<uint16_t>(kCentre + dy)}};
}

/// The street's people and things: items with a barricade on top, a ghost, a shadow stalker, an
/// NPC fading after its death, characters with a windowed hat, a hiding hat, wings facing 1 and
/// 3, one in NPC form and one inside the house under the roof. Object numbers are list index + 1.
inline std::vector<TSceneStep> StreetScene() {
    using namespace Protocol::Server;
    std::vector<TSceneStep> s = {
        ItemAt(1, 1, 2, 1),                                                 // 0 a wooden sword
        ItemAt(614, 1, 2, 1),                                               // 1 a barricade over it
        ItemAt(0, 5, 3, 0),                                                 // 2 gold
        NPCAt(72, -1, 3, 3),                                                // 3 a ghost
        NPCAt(191, 1, 4, 1),                                                // 4 a shadow stalker: unseen
        NPCAt(20, 4, -1, 2),                                                // 5 to fade away
        CharacterAt("Mara", nullptr, true, 2, 3, 3, {12, 9, 1, 5, 0}),      // 6 windowed hat
        CharacterAt("Olaf", "ASH", false, -2, 3, 2, {20, 14, 4, 20, 0}),    // 7 hiding hat
        CharacterAt("Wren", nullptr, true, 4, 2, 1, {30, 20, 0, 0, 18}),    // 8 wings, facing 1
        CharacterAt("Ivo", nullptr, false, -3, 5, 3, {40, 30, 0, 44, 22}),  // 9 wings, facing 3
        CharacterAt("Pell", nullptr, false, 5, 5, 4, {}, 72 + 33),          // 10 in NPC form
        CharacterAt("Hild", nullptr, true, -5, 0, 3, {7, 7, 2, 0, 0}),      // 11 under the roof
        DoorsOpen{static_cast<uint16_t>(kCentre - 5), static_cast<uint16_t>(kCentre + 1)},
    };
    HitPointsChanged kill;
    kill.Object = 6;  // object number of list index 5
    kill.Amount = 40;
    kill.HealthLevel = -1;
    s.push_back(kill);
    s.push_back(TUpdates{3});
    return s;
}

/// A hit (negative: healing) on the object with that number, showing the health level.
inline Protocol::Server::HitPointsChanged Hit(int object, int amount, int level) {
    Protocol::Server::HitPointsChanged m;
    m.Object = static_cast<uint32_t>(object);
    m.Negative = amount < 0;
    m.Amount = static_cast<uint32_t>(amount < 0 ? -amount : amount);
    m.HealthLevel = static_cast<int8_t>(level);
    return m;
}

/// After the street scene: the ghost and Mara speak (one line, three lines), Olaf takes three hits
/// (the first shows alone, the other two pair up four updates later), Ivo is healed, Wren's bar
/// is empty and the ghost's at 7. List positions as in StreetScene; object numbers one more.
inline std::vector<TSceneStep> TalkAndFightScene() {
    using namespace Protocol::Server;
    return {
        ObjectSpeaks{3, "Boo!"},
        ObjectSpeaks{6, "A long line that will not fit in one bubble line, so it breaks twice over here."},
        Hit(8, 5, 12),
        Hit(8, 17, 11),
        Hit(8, 9, 7),
        TUpdates{4},
        Hit(10, -30, 15),
        Hit(9, 0, 0),
        Hit(4, 3, 7),
    };
}

/// After the street scene: spell effects centred (1 on Mara), bottom-anchored (2 on Olaf),
/// rising (10 on the ghost), reversed (3 on Ivo) and faint (32 on Wren, who also shows emote 3
/// with its face), one update into them.
inline std::vector<TSceneStep> MagicScene() {
    using namespace Protocol::Server;
    return {
        SpellEffect{7, 1, false},
        SpellEffect{8, 2, false},
        SpellEffect{4, 10, false},
        SpellEffect{10, 3, true},
        SpellEffect{9, 32, false},
        Emote{9, 3, false},
        TUpdates{1},
    };
}

}  // namespace worldscene
