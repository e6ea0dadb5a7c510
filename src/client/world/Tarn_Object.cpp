#include "client/world/Tarn_Object.h"

#include "client/world/Tarn_Map.h"

LinkedList<Tarn_Object>* WorldObjectList = nullptr;

Tarn_Object::Tarn_Object(uint8_t type) : Type(type) {
    Tarn_Object::Initialise();
    if (WorldObjectList) WorldNode = WorldObjectList->Append(this);
}

Tarn_Object::~Tarn_Object() {
    TakeOffMap();
    if (WorldObjectList && WorldNode) WorldObjectList->RemoveNode(WorldNode, kRemoveKeep);
}

void Tarn_Object::Initialise() { Pos = {}; }

bool Tarn_Object::Place(Tarn_Map* map, int x, int y) {
    Tarn_Map_Tile* target = nullptr;
    if (map) {
        target = map->Tile(x, y);
        if (!target) return false;
    }
    if (Pos.Map) {
        if (Tarn_Map_Tile* old = Pos.Map->Tile(Pos.X, Pos.Y)) old->Objects.RemoveItem(this, kRemoveKeep);
    }
    Pos = {};
    if (target) {
        target->Objects.Append(this);
        Pos = {map, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    }
    return true;
}
