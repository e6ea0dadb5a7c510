// The awareness lists: each player's list is the client's, in the same order, and every message
// that names an object takes its index and widths from the list as it stands at that moment.

#include "server/game/World.h"

#include "server/core/Characters.h"
#include "server/game/detail/Views.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

void Unwatch(TWorldObject& object, TPlayer& viewer) {
    auto& w = object.Watchers;
    auto it = std::find(w.begin(), w.end(), &viewer);
    if (it == w.end()) return;
    *it = w.back();
    w.pop_back();
}

bool Watches(const TWorldObject& object, const TPlayer& viewer) {
    return std::find(object.Watchers.begin(), object.Watchers.end(), &viewer) !=
           object.Watchers.end();
}

}  // namespace

void Show(TPlayer& viewer, TWorldObject& object) {
    S::ObjectEntersView m;
    switch (object.Kind) {
        case ObjectKind::Player: {
            const auto& p = static_cast<const TPlayer&>(object);
            S::EnteringCharacter seen;
            seen.Name = p.Character.Name;
            if (p.Character.Guild) seen.Tag = p.Character.Guild->Tag;
            seen.Look = p.Character.Look;
            seen.Worn = p.Character.Worn();
            seen.X = p.X;
            seen.Y = p.Y;
            seen.Direction = p.Direction;
            seen.Posture = p.Character.Posture;
            m.Object = seen;
            break;
        }
        case ObjectKind::Creature: {
            const auto& c = static_cast<const TCreature&>(object);
            S::EnteringNPC seen;
            seen.Kind = static_cast<uint8_t>(c.Kind->Kind);
            // Without a name of its own the client shows the kind's.
            const std::string& name = c.Spawn ? c.Spawn->Name : c.Name;
            if (!name.empty()) seen.Name = name;
            seen.X = c.X;
            seen.Y = c.Y;
            seen.InstanceId = c.InstanceId;
            seen.Direction = c.Direction;
            m.Object = seen;
            break;
        }
        case ObjectKind::Item: {
            const auto& i = static_cast<const TGroundItem&>(object);
            m.Object = S::EnteringItem{i.Item, i.Amount, i.X, i.Y};
            break;
        }
    }
    Send(viewer, m);
    viewer.Aware.push_back(&object);
    object.Watchers.push_back(&viewer);
}

void Hide(TPlayer& viewer, size_t index) {
    TWorldObject* object = viewer.Aware[index];
    Send(viewer, S::ObjectDisappears{static_cast<uint32_t>(index)});
    Unwatch(*object, viewer);
    viewer.Aware.erase(viewer.Aware.begin() + static_cast<ptrdiff_t>(index));
}

void HideFromWatchers(TWorldObject& object) {
    while (!object.Watchers.empty()) {
        TPlayer& viewer = *object.Watchers.back();
        int index = viewer.IndexOf(&object);
        if (index < 0) {
            object.Watchers.pop_back();  // cannot happen while the two sides agree
            continue;
        }
        Hide(viewer, static_cast<size_t>(index));
    }
}

void TWorld::Appear(TMapWorld& map, TWorldObject& object) {
    map.Place(object);
    if (object.Kind == ObjectKind::Player) {
        auto& player = static_cast<TPlayer&>(object);
        map.Players.push_back(&player);
        // The newcomer learns his view first, then the others learn of him.
        RefreshView(map, player, false, object.X, object.Y);
    }
    std::vector<TPlayer*> viewers;
    map.Grid().ForEachNear(object.X, object.Y, TWorld::kViewEnter, [&](TWorldObject& o) {
        if (o.Kind == ObjectKind::Player && &o != &object)
            viewers.push_back(static_cast<TPlayer*>(&o));
    });
    for (TPlayer* p : viewers)
        if (!Watches(object, *p)) Show(*p, object);
}

void TWorld::Vanish(TMapWorld& map, TWorldObject& object) {
    HideFromWatchers(object);
    map.Remove(object);
    if (object.Kind == ObjectKind::Player) std::erase(map.Players, &object);
}

void TWorld::MoveObject(TMapWorld& map, TWorldObject& object, int x, int y, uint8_t direction,
                        bool step) {
    int oldX = object.X, oldY = object.Y;
    map.Move(object, x, y);
    object.Direction = direction;
    if (object.Kind == ObjectKind::Player) static_cast<TPlayer&>(object).SyncCharacter();

    // Backwards, so that Hide's swap with the last watcher only moves one already told.
    for (size_t i = object.Watchers.size(); i-- > 0;) {
        TPlayer& viewer = *object.Watchers[i];
        int index = viewer.IndexOf(&object);
        if (Distance(viewer, object) > TWorld::kViewLeave)
            Hide(viewer, static_cast<size_t>(index));
        else if (step)
            Send(viewer, S::ObjectMoved{static_cast<uint32_t>(index), true, 0, 0, direction});
        else
            Send(viewer, S::ObjectMoved{static_cast<uint32_t>(index), false, object.X, object.Y,
                                        direction});
    }
    // Everyone within view of the old tile already watches (the lists never miss an object in
    // view), so after a step only those farther from it can be new.
    std::vector<TPlayer*> viewers;
    map.Grid().ForEachNear(x, y, TWorld::kViewEnter, [&](TWorldObject& o) {
        if (o.Kind != ObjectKind::Player || &o == &object) return;
        if (step && Distance(o.X, o.Y, oldX, oldY) <= TWorld::kViewEnter) return;
        viewers.push_back(static_cast<TPlayer*>(&o));
    });
    for (TPlayer* p : viewers)
        if (!Watches(object, *p)) Show(*p, object);

    if (object.Kind == ObjectKind::Player)
        RefreshView(map, static_cast<TPlayer&>(object), step, oldX, oldY);
}

void RefreshView(TMapWorld& map, TPlayer& player, bool step, int oldX, int oldY) {
    for (size_t i = player.Aware.size(); i-- > 0;) {
        TWorldObject* o = player.Aware[i];
        if (!o->OnMap || Distance(player, *o) > TWorld::kViewLeave) Hide(player, i);
    }
    std::vector<TWorldObject*> seen;
    map.Grid().ForEachNear(player.X, player.Y, TWorld::kViewEnter, [&](TWorldObject& o) {
        if (&o == &player) return;
        // As for the watchers: after a step only objects far from the old tile can be new.
        if (step && Distance(o.X, o.Y, oldX, oldY) <= TWorld::kViewEnter) return;
        if (!Watches(o, player)) seen.push_back(&o);
    });
    // In reading order of the tiles, so the list's order never depends on the grid's cells.
    std::sort(seen.begin(), seen.end(), [](const TWorldObject* a, const TWorldObject* b) {
        return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
    });
    for (TWorldObject* o : seen) Show(player, *o);
}

void TWorld::ShowNewLook(TPlayer& player) {
    std::vector<TPlayer*> viewers = player.Watchers;
    for (TPlayer* viewer : viewers) {
        int index = viewer->IndexOf(&player);
        if (index < 0) continue;
        Hide(*viewer, static_cast<size_t>(index));
        Show(*viewer, player);
    }
}

void ClearView(TPlayer& player) {
    for (size_t i = player.Aware.size(); i-- > 0;) Hide(player, i);
}

void ShowCurrentArea(TPlayer& player, const TMapWorld& map, bool always, int oldX, int oldY) {
    const ServerMap& m = map.Map();
    const AreaDef* area = m.AreaAt(player.X, player.Y);
    if (area && (always || area != m.AreaAt(oldX, oldY)))
        Send(player, S::AreaEntered{area->Prefix, area->Name});
    // A step or a warp on the map tells the music only where the place's piece changes, so a
    // piece a staff member asked for plays on until then.
    std::optional<MapMusic> music = m.MusicAt(player.X, player.Y);
    if (always || music != m.MusicAt(oldX, oldY)) TellMusic(player, music.value_or(MapMusic{}));
}

void TellMusic(TPlayer& player, MapMusic music) {
    // Number 0 stops whatever the kind: one value for "no music", so a stop is never repeated.
    if (music.Number == 0) music = MapMusic{};
    if (player.MusicSent == music) return;
    player.MusicSent = music;
    Send(player, S::Music{music.Kind, music.Number});
}

}  // namespace TarnelServer
