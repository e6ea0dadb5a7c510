#pragma once
// A fresh world for each test: a program folder in /tmp, the world and what it stands on at their
// start values, with an empty world object list and map cache.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/graphics/Graphics.h"
#include "client/input/Input.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/ProgramFolder.h"
#include "client/ui/Interface.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_MapCache.h"
#include "client/world/World.h"
#include "mapdata/MapData.h"
#include "support/ModuleReset.h"
#include "support/TempFolder.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldStack();
        ProgramFolder = Folder.Path();
        WorldObjectList = new LinkedList<Tarn_Object>();
        MapCache = new Tarn_MapCache();
        MapSelX = MapSelY = 7;
    }
    void TearDown() override {
        delete MainChar;
        MainChar = nullptr;
        delete CurrentMap;
        CurrentMap = nullptr;
        EXPECT_EQ(WorldObjectList->Count(), 0) << "objects outlived their map";
        ResetWorldStack();
    }

    /// The world and every module it stands on back to their start values.
    static void ResetWorldStack() {
        ResetModules(
            {&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule, &PlayerModule, &WorldModule});
    }

    std::string CachePath() const { return Folder / "mapcache.dat"; }

    /// Compressed data of a width × height map whose tiles are set by fill.
    template <typename Fill>
    static std::vector<uint8_t> MapBytes(uint16_t width, uint16_t height, Fill fill) {
        MapDataContent map;
        map.Resize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) fill(x, y, map.At(x, y));
        std::vector<uint8_t> data;
        EXPECT_TRUE(EncodeMapData(map, data).Ok());
        return data;
    }
    static std::vector<uint8_t> PlainMapBytes(uint16_t width, uint16_t height) {
        return MapBytes(width, height, [](int, int, MapTileData&) {});
    }

    TTempFolder Folder{"world"};
};
