#pragma once
// Builds a world scene (WorldScenes.h) through the handlers of the world messages, without a
// server: for tests and benchmarks that draw a scene.

#include <variant>

#include "client/runtime/Log.h"
#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldObjects.h"
#include "client/world/WorldUpdates.h"
#include "support/WorldScenes.h"

namespace worldscene {

inline void Apply(const TSceneStep& step) {
    using namespace Protocol::Server;
    struct Visitor {
        void operator()(const ObjectEntersView& m) const { HandleObjectEntersView(m); }
        void operator()(const ObjectSpeaks& m) const { HandleObjectSpeaks(m); }
        void operator()(const HitPointsChanged& m) const { HandleHitPointsChanged(m); }
        void operator()(const SpellEffect& m) const { HandleSpellEffect(m); }
        void operator()(const Emote& m) const { HandleEmote(m); }
        void operator()(const DoorsOpen& m) const { HandleDoorsOpen(m); }
        void operator()(const TUpdates& m) const {
            for (int i = 0; i < m.Count; ++i) UpdateWorldObjects();
        }
    };
    std::visit(Visitor{}, step);
}

inline void Apply(const std::vector<TSceneStep>& steps) {
    for (const TSceneStep& step : steps) Apply(step);
}

/// The street map as the current map (decoded from its map data) with MainChar at its centre.
inline void EnterStreet(int facing = 3) {
    const std::vector<uint8_t> data = StreetMapBytes();
    MapDecodeReport report;
    delete CurrentMap;
    CurrentMap = Tarn_Map::FromMapData(data.data(), data.size(), report).release();
    CurrentMap->MapNumber = kStreetMapNumber;
    if (!report.Ok()) Log("street map: %s", report.Summary().c_str());
    delete MainChar;
    MainChar = new Tarn_PC();
    MainChar->Name = "Annabel";
    MainChar->Look.Gender = 1;
    MainChar->Look.HairStyle = 3;
    MainChar->Look.HairColour = 2;
    MainChar->Look.SetWorn(Tarn_Look::kArmour, 0);
    MainChar->SetFacing(facing);
    MainChar->MoveTo(kCentre, kCentre);
}

}  // namespace worldscene
