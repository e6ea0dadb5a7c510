#pragma once
// A fresh world for each test: a program folder in /tmp, an empty world object list and map
// cache, no current map, the map flags at their start values.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/app/ProgramFolder.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_MapCache.h"
#include "client/world/World.h"
#include "mapdata/MapData.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarnel-world-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        ProgramFolder = Folder;
        WorldObjectList = new LinkedList<Tarn_Object>();
        MapCache = new Tarn_MapCache();
        CurrentMap = nullptr;
        MainChar = nullptr;
        MapSelX = MapSelY = 7;
        GroundReady = ObjectsReady = false;
        ArrivalPending = false;
    }
    void TearDown() override {
        delete MainChar;
        MainChar = nullptr;
        delete CurrentMap;
        CurrentMap = nullptr;
        delete MapCache;
        MapCache = nullptr;
        EXPECT_EQ(WorldObjectList->Count(), 0) << "objects outlived their map";
        delete WorldObjectList;
        WorldObjectList = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    std::string CachePath() const { return Folder + "/mapcache.dat"; }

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

    std::string Folder;
};
