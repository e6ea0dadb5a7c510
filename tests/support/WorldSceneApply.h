#pragma once
// Builds a world scene (WorldScenes.h) with the world's own operations, the way the handlers of
// the world messages do: for tests and benchmarks that draw a scene without a server.

#include <cstdio>
#include <variant>

#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "client/world/WorldObjects.h"
#include "support/WorldScenes.h"

namespace worldscene {

inline void Apply(const TSceneStep& step) {
    using namespace Protocol::Server;
    struct Visitor {
        void operator()(const ObjectEntersView& m) const {
            if (auto* npc = std::get_if<EnteringNPC>(&m.Object)) AddEnteringNPC(*npc);
            if (auto* pc = std::get_if<EnteringCharacter>(&m.Object)) AddEnteringCharacter(*pc);
            if (auto* item = std::get_if<EnteringItem>(&m.Object)) AddEnteringItem(*item);
        }
        void operator()(const ObjectSpeaks& m) const {
            if (Tarn_Object* o = AwarenessList.At(static_cast<int>(m.Index))) o->ShowSpeech(m.Text);
        }
        void operator()(const HitPointsChanged& m) const {
            const int amount = m.Negative ? -static_cast<int>(m.Amount) : static_cast<int>(m.Amount);
            if (Tarn_Object* o = AwarenessList.ByNumber(static_cast<int>(m.Object))) o->Damage(amount, m.HealthLevel);
        }
        void operator()(const SpellEffect& m) const {
            if (Tarn_Object* o = AwarenessList.ByNumber(static_cast<int>(m.Object))) o->StartEffect(m.Value, m.Flag);
        }
        void operator()(const Emote& m) const {
            if (Tarn_Object* o = AwarenessList.ByNumber(static_cast<int>(m.Object))) o->StartEmote(m.Value);
        }
        void operator()(const DoorsOpen& m) const { OpenDoorsAt(CurrentMap, m.X, m.Y); }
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
    if (!report.Ok()) std::fprintf(stderr, "street map: %s\n", report.Summary().c_str());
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
