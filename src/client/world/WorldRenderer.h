#pragma once
// The game screen: the isometric view of the current map around MainChar with its objects in
// back-to-front order, the marker and name label of the tile under the mouse (MapSelX, MapSelY,
// worked out before drawing by MouseTile), the mini-map and the screen tints.

#include <string>

#include "client/world/WorldCanvas.h"

class Tarn_Map_Tile;
class Tarn_Object;

/// The projection of this frame; false (and nothing to draw) without MainChar standing on the
/// current map, or with an empty map.
bool CurrentProjection(TWorldProjection& view);
/// The ground, the objects, the final pass and the name label; a black game area when there is
/// nothing to show.
void DrawWorldView();
/// The mini-map around MainChar at (MiniMapX, MiniMapY), blended half over the frame.
void DrawMiniMap();
/// The tints of server message 121 over the game area (rows 10 to 309).
void ApplyScreenTints();
/// Everything the game screen draws before the controls: the view, the mini-map when the server
/// allows it, the tints.
void DrawGameWorld();

/// The object of a tile whose name the label shows, and the text; none when the first object
/// that could have a label shows a health bar.
struct TWorldLabel {
    const Tarn_Object* Object = nullptr;
    std::string Text;
};
TWorldLabel LabelOf(const Tarn_Map_Tile& tile);
