#pragma once
// The awareness lists' own steps, private to the world's core (WorldView.cpp): the core's API
// (Appear, Vanish, MoveObject, ShowNewLook, map changes) is built on them and keeps both sides
// of every list in agreement.

#include "server/game/MapWorld.h"
#include "server/game/WorldObjects.h"

#include <cstddef>

namespace TarnelServer {

/// 14 about the object to the viewer, who lists it last from now on.
void Show(TPlayer& viewer, TWorldObject& object);
/// 15 about the viewer's list entry, which leaves his list.
void Hide(TPlayer& viewer, size_t index);
void HideFromWatchers(TWorldObject& object);
/// The player's list follows his place: beyond kViewLeave out, within kViewEnter in. After a step
/// from (oldX, oldY) only the strip that came into view is looked at.
void RefreshView(TMapWorld& map, TPlayer& player, bool step, int oldX, int oldY);
/// Empties the player's list, highest index first.
void ClearView(TPlayer& player);

}  // namespace TarnelServer
