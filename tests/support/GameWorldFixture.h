#pragma once
// The game world on screen under test: the toolkit fixture's headless host and 640 x 480 screen,
// the generated game pictures (or the toolkit's synthetic ones) with the map picture and frame
// tables built from them, a fresh world (no map, no MainChar, empty awareness list), sounds
// recorded, and the player's state at its defaults.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/graphics/FigureCache.h"
#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/input/Input.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Events.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Interface.h"
#include "client/world/Attachments.h"
#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/MouseTile.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldObjects.h"
#include "client/world/WorldRenderer.h"
#include "mapdata/MapData.h"
#include "support/ModuleReset.h"
#include "support/UiFixture.h"

namespace worldtest {

/// The map picture tables point into the registry: built for the game's pictures, empty for the
/// toolkit's (which have no map pictures); rebuilt whenever the registry changed.
inline void UseMapPictures(bool game) {
    static uint32_t builtFor = 0;
    if (builtFor == Sprites.Generation) return;
    MapSprites = MapPictures();
    if (game) MapSprites.Build(Sprites);
    builtFor = Sprites.Generation;
}

class GameWorldTest : public uitest::UiTest {
protected:
    uitest::TPictureSet Pictures() const override { return uitest::TPictureSet::Game; }
    /// The world and every module it stands on back to their start values.
    void ResetClient() override {
        ResetModules(
            {&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule, &PlayerModule, &WorldModule});
    }

    void SetUp() override {
        UiTest::SetUp();
        UseMapPictures(Pictures() == uitest::TPictureSet::Game);
        WorldSprites.Build();
        WorldObjectList = new LinkedList<Tarn_Object>();
        GroundReady = ObjectsReady = true;
        Input::MouseX = Input::MouseY = -100;
        SoundRequested.Subscribe([this](int n) { Sounds.push_back(n); });
    }

    void TearDown() override {
        LeaveWorld();
        delete CurrentMap;
        CurrentMap = nullptr;
        EXPECT_EQ(WorldObjectList->Count(), 0) << "objects outlived the world";
        UiTest::TearDown();
    }

    /// A width x height map with every tile walkable on ground `ground`, made current.
    Tarn_Map& MakeMap(int width, int height, uint16_t ground = 5) {
        delete CurrentMap;
        CurrentMap = new Tarn_Map(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) CurrentMap->Tile(x, y)->Ground = ground;
        return *CurrentMap;
    }

    /// MainChar standing at (x, y) of the current map.
    Tarn_PC& MakeMainChar(int x, int y, int facing = 3) {
        delete MainChar;
        MainChar = new Tarn_PC();
        MainChar->Name = "Annabel";
        MainChar->SetFacing(facing);
        MainChar->MoveTo(x, y);
        return *MainChar;
    }

    Tarn_NPC& AddNPC(int kind, int x, int y, int direction = 3, const char* name = nullptr) {
        Protocol::Server::EnteringNPC m;
        m.Kind = static_cast<uint8_t>(kind);
        m.X = static_cast<uint16_t>(x);
        m.Y = static_cast<uint16_t>(y);
        m.Direction = static_cast<uint8_t>(direction);
        if (name) m.Name = name;
        return *AddEnteringNPC(m);
    }

    Tarn_PC& AddPC(const char* name, int x, int y, int direction = 3) {
        Protocol::Server::EnteringCharacter m;
        m.Name = name;
        m.X = static_cast<uint16_t>(x);
        m.Y = static_cast<uint16_t>(y);
        m.Direction = static_cast<uint8_t>(direction);
        return *AddEnteringCharacter(m);
    }

    Tarn_Item& AddItem(int item, uint32_t amount, int x, int y) {
        return *AddEnteringItem(
            {static_cast<uint16_t>(item), amount, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    }

public:
    /// One world update, on the fifth pass as the main loop runs it.
    void Update() {
        LoopTick += 5;
        UpdateWorldObjects();
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) Update();
    }

    /// A drawn frame of the game screen as a pass draws it: the tile under the mouse first.
    void DrawFrame() {
        UpdateMouseTile();
        Screen->Clear();
        DrawGameWorld();
    }

    std::vector<int> TakeSounds() {
        std::vector<int> taken;
        taken.swap(Sounds);
        return taken;
    }

    std::vector<int> Sounds;
};

}  // namespace worldtest
