// Server messages of any type and body, in any order and pace, to a client in the game, through
// the real dispatch and main loop with the game's pictures: the world, inventory, chat and
// paperdoll handlers and everything a pass does after them (the world update, drawing). Every
// input starts from the same place: the character stands on a small map (walls, a door, scenery,
// a sign), carries a filled inventory and wears a few things. Nothing may crash, and what the
// client keeps stays inside its bounds.
//
// Input: byte 0 holds flags: bit 0 lists a few objects first (an NPC, a character, an item
// stack); without it the list starts empty, as recorded traffic does after a map change. Then
// records of a type (1 byte, the server type itself), passes (1 byte: main-loop passes run after
// the message; 0 delivers the next record in the same pass), a body length (2 bytes, little
// endian) and the body. fuzz/make_game_seeds.py makes such inputs from traffic the end-to-end
// tests recorded.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzClient.h"
#include "client/player/CharacterState.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/screens/CharacterScreen.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Notification.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldObjects.h"
#include "library/Crc32.h"
#include "mapdata/MapData.h"
#include "protocol/catalogue.h"
#include "protocol/server_messages.h"
#include "rules/InventoryGrid.h"

namespace {

using namespace Protocol;

constexpr uint16_t kMapNumber = 3;
constexpr int kMapWidth = 20, kMapHeight = 16;
constexpr int kX = 9, kY = 8;
/// The NPC id width tarnel-server sends, so recorded traffic reads with the widths it was written
/// with.
constexpr uint8_t kNPCIdBits = 10;
/// Passes one input may run, so a long one still ends in time.
constexpr int kMaxPasses = 3000;

/// Grass with a house corner (walls, a door form, a torch), a pond, trees and a sign.
std::vector<uint8_t> MapBytes() {
    MapDataContent map;
    map.Resize(kMapWidth, kMapHeight);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) map.At(x, y).Ground = static_cast<uint16_t>((x * 7 + y * 3) % 20);
    for (int y = 2; y <= 4; ++y) {
        map.At(12, y).Ground = 340;
        map.At(12, y).Walkable = false;
    }
    for (int x = 3; x <= 6; ++x) map.At(x, 5).Objects.push_back(WallPartValue(x == 4 ? 333 : 191));
    for (int y = 2; y <= 5; ++y) map.At(6, y).Objects.push_back(WallPartValue(y == 3 ? 534 : 190));
    map.At(7, 5).Objects.push_back(WallPartValue(758));
    map.At(15, 3).Objects.push_back(SceneryValue(0));
    map.At(16, 11).Objects.push_back(SceneryValue(561));
    map.At(8, 6).Text = "The inn";
    map.At(8, 6).HasText = true;
    map.At(18, 14).Warp = true;
    std::vector<uint8_t> data;
    Check(EncodeMapData(map, data).Ok());
    return data;
}

Server::EnterGame Character() {
    Server::EnterGame m;
    m.Name = "Annabel";
    m.Title = "Gardener";
    m.Level = 3;
    m.HitPoints = m.MaxHitPoints = 30;
    m.SecondPoints = m.MaxSecondPoints = 20;
    m.Experience = 2700;
    m.Look.Female = true;
    m.Look.Skin = 1;
    m.Look.HairStyle = 3;
    m.Look.HairColour = 2;
    m.Worn = {3, 2, 1, 5, 18};
    m.Rings = {1, 2};
    m.Bracelets = {1, 0};
    m.Necklace = 1;
    m.StatPoints = 2;
    m.Stats = {10, 8, 7, 9, 11, 6};
    m.GuildMember = true;
    m.GuildName = "Wardens";
    m.RankName = "Scout";
    m.GuildTag = "WRD";
    m.Spells[0] = 1;
    m.Spells[1] = 3;
    m.MapNumber = kMapNumber;
    m.X = kX;
    m.Y = kY;
    m.Direction = 3;
    // Gold, two swords, potions, a ring, a shirt, a vest, a knife and more, over most of the grid.
    m.Inventory = {{0, 950, 1}, {1, 1, 4},   {45, 3, 6},  {132, 2, 7},  {21, 1, 9},   {2, 1, 12},  {22, 1, 13},
                   {5, 1, 20},  {46, 7, 29}, {47, 1, 30}, {133, 1, 31}, {48, 12, 43}, {333, 4, 49}};
    std::vector<TCarriedEntry> carried;
    for (const auto& e : m.Inventory) carried.push_back({e.Item, e.Amount, e.Position});
    m.Weight = static_cast<uint16_t>(InventoryWeight(carried));
    m.MaxWeight = 120;
    m.CurrentNPCIDBits = kNPCIdBits;
    m.HasPartner = true;
    m.Partner = "Tom";
    m.Hotkeys = {45, 46, kNoneItem, kNoneItem, 0, kNoneItem};
    m.News = {{true, "The inn is open"}, {false, "Mind the pond"}};
    return m;
}

std::vector<Server::ObjectEntersView> ListedObjects() {
    Server::EnteringNPC npc;
    npc.Kind = 20;
    npc.Name = "Marta";
    npc.X = kX + 2;
    npc.Y = kY;
    npc.InstanceId = 17;
    npc.Direction = 3;
    Server::EnteringCharacter pc;
    pc.Name = "Mara";
    pc.Tag = "WRD";
    pc.Look.Skin = 2;
    pc.Worn = {2, 1, 0, 3, 0};
    pc.X = kX - 1;
    pc.Y = kY + 1;
    pc.Direction = 2;
    Server::EnteringNPC wolf;
    wolf.Kind = 14;
    wolf.X = kX + 4;
    wolf.Y = kY + 3;
    wolf.InstanceId = 300;
    wolf.Direction = 1;
    return {{npc}, {pc}, {Server::EnteringItem{0, 40, kX + 1, kY + 1}}, {wolf}};
}

struct FuzzedClient : TFuzzClient {
    FuzzedClient() : TFuzzClient("tarnel-fuzz-game"), Map(MapBytes()) {}

    /// A fresh client standing in the game.
    void Start(uint8_t flags) {
        Passes = 0;
        StartAtLogin(true);
        Deliver(OneCharacter());
        SlotLoginPressed(0);
        Deliver(Server::MapCheck{kMapNumber, Crc32(Map.data(), Map.size()), static_cast<uint32_t>(Map.size())});
        Deliver(Server::MapData{kMapNumber, Map, false});
        Deliver(Character());
        Deliver(Server::MiniMapPermission{1});
        Deliver(Server::PlayerPlaced{kMapNumber, kX, kY, 3});
        Deliver(Server::MapComplete{});
        if (flags & 1)
            for (const auto& object : ListedObjects()) Deliver(object);
        // The start must hold, or the fuzzing would explore the login instead of the game.
        Check(GameScreenActive() && MainChar && MainChar->Pos.Map && CurrentMap->MapNumber == kMapNumber);
        Check(!Inventory.Entries().empty());
        Check(AwarenessList.Count() == ((flags & 1) ? 4 : 0));
    }

    template <typename M>
    void Deliver(const M& message) {
        if constexpr (requires(TBitStream & s) { message.Write(s, CurrentWorldWidths()); })
            Queue(TypeByte(M::kType), WriteBody(message, CurrentWorldWidths()));
        else
            Queue(TypeByte(M::kType), WriteBody(message));
        Run(1);
    }

    void Run(int passes) {
        for (int i = 0; i < passes && Passes < kMaxPasses; ++i, ++Passes) MainLoopPass();
    }

    const std::vector<uint8_t> Map;
    int Passes = 0;
};

void CheckPosition(const Tarn_Object& object) {
    if (!object.Pos.Map) return;
    Check(object.Pos.Map == CurrentMap);
    Check(object.Pos.X < CurrentMap->Width() && object.Pos.Y < CurrentMap->Height());
}

void CheckState() {
    Check(ControlList.Count() < 20000);
    if (CurrentMap) Check(static_cast<uint32_t>(CurrentMap->Width()) * CurrentMap->Height() <= MapFormat::kMaxTiles);
    if (MainChar) CheckPosition(*MainChar);
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const Tarn_Object* object = AwarenessList.At(i)) {
            CheckPosition(*object);
            Check(object->WaitingDamage.size() <= Tarn_Object::kMaxWaitingDamage);
        }
    const TCharacterState& s = CharacterState;
    Check(s.HitPoints >= 0 && s.HitPoints <= std::max(0, s.MaxHitPoints));
    Check(s.SecondPoints >= 0 && s.SecondPoints <= std::max(0, s.MaxSecondPoints));
    // The grid's stacks stay inside it and never share a cell.
    int cells = 0;
    for (const TInventoryEntry& e : Inventory.Entries()) {
        Check(e.Amount >= 0);
        if (!e.Placed()) continue;
        Check(e.Column + e.Width <= Rules::InventoryGrid::kColumns && e.Row + e.Height <= Rules::InventoryGrid::kRows);
        cells += e.Width * e.Height;
    }
    Check(cells == std::popcount(Inventory.MaskWord(0)) + std::popcount(Inventory.MaskWord(1)));
    int notifications = 0;
    for (int i = 0; i < ControlList.Count(); ++i)
        notifications += dynamic_cast<Tarn_Notification*>(ControlList.Items(i)) != nullptr;
    Check(notifications <=
          Tarn_PrivateNotification::kRoom + Tarn_GlobalNotification::kRoom + 2 * kMaxWaitingNotifications);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzedClient client;
    if (size == 0) return 0;
    client.Start(data[0]);
    size_t at = 1;
    bool queued = false;
    while (at + 4 <= size) {
        const uint8_t type = data[at], passes = data[at + 1];
        size_t length = static_cast<size_t>(data[at + 2] | data[at + 3] << 8);
        at += 4;
        length = std::min(length, size - at);
        auto* body = new TBitStream(0, 256, 256);
        if (length > 0) body->WriteBytes(data + at, static_cast<int64_t>(length));
        at += length;
        client.Queue(type, body);
        queued = true;
        if (passes == 0) continue;
        client.Run(passes);
        queued = false;
        CheckState();
    }
    if (queued) {
        client.Run(1);
        CheckState();
    }
    return 0;
}
